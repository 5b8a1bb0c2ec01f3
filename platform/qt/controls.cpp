// What the controls share: the widget factory the window code calls, the
// state record, focus reporting, notifications, text conversion, the
// dialog base units, and the test helper that clicks a control.
#include "qt/charset.h"
#include "qt/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <cstring>

#include "core/backend.h"
#include "plat/testing.h"
#include "qt/app.h"
#include "qt/native.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

// Links native widgets and Window records in both directions: the record's ControlState points at
// the widget, and the widget carries the window's handle in a dynamic property. attachControl
// makes both links, the focus filter follows the property back to the record, and commonMessage
// cuts both at WM_DESTROY, while the widget may still exist. Notifications go up through
// notifyParent, which the quiet counter and the destroying flag silence. Mnemonic search and label
// buddies both depend on the order of the parent's children.
const char* kControlProperty = "platControl";

// A property that was never set, or was cleared at WM_DESTROY, reads as an invalid QVariant and
// gives null.
plat::Window* controlOfWidget(const QObject* o) {
  QVariant v = o->property(kControlProperty);
  return v.isValid() ? plat::fromHandle(HWND_FROM_WORD(v.toUInt())) : nullptr;
}

// Reports the native focus of controls as the platform's focus.
class FocusReporter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      plat::Window* w = controlOfWidget(o);
      if (w && w->control && !w->destroying) backend::focusChanged(w);
    }
    // False lets the widget handle the event as well; the filter only watches.
    return false;
  }
};

// One filter serves all controls and is never deleted, so it outlives the widgets it is installed
// on.
FocusReporter* focusReporter() {
  static FocusReporter* r = new FocusReporter();
  return r;
}

}  // namespace

QString withoutMnemonics(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Steps over the mark so that the character after it is appended: "&Open" gives "Open" and
    // "A&&B" gives "A&B". A single "&" at the very end has nothing to mark and is dropped.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out.append(text[i]);
  }
  return out;
}

plat::Window* liveControl(HWND h) {
  plat::Window* w = plat::fromHandle(h);
  // The QPointer becomes null when Qt deletes the widget, which can happen while the record still
  // exists.
  return w && w->control && w->control->widget ? w : nullptr;
}

void notifyParent(plat::Window* w, WORD code) {
  if (!w || !w->parent || !w->control || w->control->quiet || w->destroying) return;
  // The id travels alone in wParam; lParam holds the control's handle in its low word and the code
  // in its high word. SendMessage returns only after the parent has handled it, and the parent may
  // destroy the control meanwhile, so don't use `w` after this.
  SendMessage(w->parent->handle, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(w->id)),
              MAKELPARAM(WORD_FROM_HWND(w->handle), code));
}

// The ControlState made here belongs to the window until commonMessage deletes it at WM_DESTROY.
// Call this once per window, since a second call would overwrite the pointer.
void attachControl(plat::Window* w, QWidget* widget, ControlState::Kind kind, bool clickFocus) {
  auto* s = new ControlState();
  s->kind = kind;
  s->widget = widget;
  w->control = s;
  reportFocusOf(widget, w);
  if (w->style & WS_TABSTOP)
    widget->setFocusPolicy(Qt::StrongFocus);
  else
    widget->setFocusPolicy(clickFocus ? Qt::ClickFocus : Qt::NoFocus);
  widget->setEnabled(w->enabled);
}

void reportFocusOf(QWidget* part, plat::Window* w) {
  part->setProperty(kControlProperty, QVariant::fromValue<uint>(WORD_FROM_HWND(w->handle)));
  part->installEventFilter(focusReporter());
}

// Needs a non-null w->control. When this returns true the caller must return at once, because
// after WM_DESTROY the state is deleted.
bool commonMessage(plat::Window* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ControlState* s = w->control;
  switch (msg) {
    case WM_DESTROY:
      if (s->widget) {
        // The widget goes later, with its window; it must not speak again.
        s->widget->blockSignals(true);
        // Blocked signals don't stop event filters, so the handle is cleared too; a late FocusIn
        // then finds no control.
        s->widget->setProperty(kControlProperty, QVariant());
      }
      w->control = nullptr;
      delete s;
      *result = 0;
      return true;
    case WM_SETFOCUS:
      ctl::rememberFocus(w);
      // A widget that already has the focus is left alone, so no second native focus change
      // starts.
      if (QWidget* wd = s->widget; wd && !wd->hasFocus()) {
        // Focus in another window brings that window forward, as on Windows.
        QWidget* top = wd->window();
        if (top->isVisible() && !top->isActiveWindow()) top->activateWindow();
        wd->setFocus(Qt::OtherFocusReason);
      }
      *result = 0;
      return true;
    case WM_SETREDRAW:
      if (s->widget) s->widget->setUpdatesEnabled(wParam != 0);
      *result = DefWindowProc(w->handle, msg, wParam, lParam);
      return true;
    default:
      return false;
  }
}

LRESULT copyOut(const std::string& s, WPARAM size, LPARAM buf) {
  if (!buf || size == 0) return 0;
  // `size` counts the closing null: "hello" with a size of 4 is copied as "hel" and 3 is returned.
  // The test for zero above keeps size - 1 from wrapping around.
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(reinterpret_cast<char*>(buf), s.data(), n);
  reinterpret_cast<char*>(buf)[n] = 0;
  return static_cast<LRESULT>(n);
}

std::string stringArg(LPARAM lParam) {
  const char* p = reinterpret_cast<const char*>(lParam);
  return p ? std::string(p) : std::string();
}

namespace {

// The character after the text's single "&", or a null character.
QChar mnemonicOf(const std::string& text) {
  // A doubled "&&" is skipped as a pair, so "A&&B&C" gives C. The bound ends the search before a
  // trailing "&", which has no character to name.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return fromBytes(text.substr(i + 1, 1)).at(0);
    ++i;
  }
  return QChar();
}

}  // namespace

void actOnMnemonic(plat::Window* w) {
  if (!w || !w->control || !w->control->widget || !w->parent) return;
  QWidget* widget = w->control->widget;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // TRUE says that wParam is the handle of the control to focus, not a direction.
    if (plat::Window* buddy = label->buddy() ? windowOfWidget(label->buddy()) : nullptr)
      SendMessage(w->parent->handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(buddy->handle), TRUE);
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(widget);
  if (!b || !b->isEnabled()) return;
  // The focus moves before the click, so the parent already sees it on the check box or radio
  // button when BN_CLICKED arrives.
  if (!ctl::isPushButton(w)) SetFocus(w->handle);
  b->click();
}

plat::Window* mnemonicControl(plat::Window* dialog, plat::Window* from, QChar c) {
  const auto& kids = dialog->children;
  // If `from` is not among the children, `at` stays on the last one and the search begins with the
  // first. Without children n - 1 wraps around, but the loop below then never runs.
  size_t n = kids.size(), at = n - 1;
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == from) at = i;
  // Running k up to n tries `from` itself last: with 4 children and `from` at 2 the order is 3, 0,
  // 1, 2.
  for (size_t k = 1; k <= n; ++k) {
    plat::Window* w = kids[(at + k) % n];
    if (!w->visible || !w->enabled || !w->control || !w->control->widget) continue;
    if (w->cls->name != "BUTTON" && w->cls->name != "STATIC") continue;
    if (w->cls->name == "STATIC" && (w->style & SS_NOPREFIX)) continue;
    QChar m = mnemonicOf(w->text);
    if (!m.isNull() && m.toCaseFolded() == c.toCaseFolded()) return w;
  }
  return nullptr;
}

QWidget* createControlWidget(plat::Window* w, QWidget* parentWidget) {
  // Qt needs its application object before the first widget is made.
  ensureApp();
  const std::string& cls = w->cls->name;
  if (ctl::isDialog(w)) return createDialogFrame(w, parentWidget);
  if (cls == "STATIC") return createStatic(w, parentWidget);
  if (cls == "BUTTON") return createButton(w, parentWidget);
  if (cls == "EDIT") return createEdit(w, parentWidget);
  if (cls == "LISTBOX") return createListBox(w, parentWidget);
  if (cls == "COMBOBOX") return createComboBox(w, parentWidget);
  if (cls == "SCROLLBAR") return createScrollBar(w, parentWidget);
  return nullptr;
}

}  // namespace plat::qt

namespace plat::ctl {

// The application's font is the dialog font. Its average width is taken
// over the alphabet, as Windows measures its system font, so that dialog
// units size controls to fit their texts.
BaseUnits dialogBaseUnits() {
  // Measured once and kept; zero means not measured yet, which is why both units are held to at
  // least 1.
  static BaseUnits units{0, 0};
  if (units.cx == 0) {
    qt::ensureApp();
    QFontMetrics fm(QApplication::font());
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding 26, half of the 52 letters, rounds to the nearest pixel: a width of 390 gives 416 /
    // 52 = 8, where plain division would give 7.
    units.cx = std::max(1, (width + 26) / 52);
    units.cy = std::max(1, fm.height());
  }
  return units;
}

// A static label with a mnemonic hands the focus to the next control that
// can take it, as Windows' dialog manager does.
void dialogControlsCreated(Window* dialog) {
  const auto& kids = dialog->children;
  for (size_t i = 0; i < kids.size(); ++i) {
    Window* label = kids[i];
    if (label->cls->name != "STATIC" || !label->control) continue;
    for (size_t j = i + 1; j < kids.size(); ++j) {
      Window* next = kids[j];
      // Reads the focus policy that attachControl sets, so the controls must have their widgets by
      // now. A label with no such control after it gets no buddy.
      bool takesFocus = next->control && next->control->widget &&
                        next->control->widget->focusPolicy() != Qt::NoFocus;
      if (takesFocus) {
        qt::setStaticBuddy(label, next->control->widget);
        break;
      }
    }
  }
}

}  // namespace plat::ctl

void plat::testing::ClickControl(HWND control) {
  plat::Window* w = plat::qt::liveControl(control);
  if (!w) return;
  QWidget* widget = w->control->widget;
  if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
    // click() does nothing on a disabled button, just as a user's click would.
    b->click();
    return;
  }
  // Anything else gets a left click in its middle.
  QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The buttons still held are listed apart from the one that changed: left during the press, none
  // once it is released.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}
