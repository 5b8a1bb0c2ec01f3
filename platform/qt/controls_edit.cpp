// EDIT: a one-line edit field. The window's text follows every change, so
// that WM_GETTEXT reads what is shown. EN_CHANGE reaches the parent after
// each change the user makes and after every WM_SETTEXT, as Windows sends
// it. Multi-line fields are not offered (the program has none).
#include <QLineEdit>

#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

// Windows' default limit of a field's text.
constexpr int kDefaultLimit = 30000;

class EditField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Runs before the base destructor, so tearing down the line edit cannot emit textEdited into the
  // handler connected in createEdit.
  ~EditField() override { blockSignals(true); }
};

QLineEdit* editOf(plat::Window* w) { return qobject_cast<QLineEdit*>(w->control->widget.data()); }

// Applies ES_UPPERCASE / ES_LOWERCASE to what the user typed.
void applyCase(plat::Window* w, QLineEdit* e) {
  if (!(w->style & (ES_UPPERCASE | ES_LOWERCASE))) return;
  // Uppercase wins when both styles are set.
  QString t = (w->style & ES_UPPERCASE) ? e->text().toUpper() : e->text().toLower();
  // QLineEdit's setText clears the undo history and moves the cursor to the end, so text already
  // in the right case is left alone.
  if (t == e->text()) return;
  // Typing "b" after the A of "AC" gives "AbC" with the cursor at 2; it is put back to 2 in "ABC".
  int pos = e->cursorPosition();
  Quiet q(w->control);
  e->setText(t);
  e->setCursorPosition(pos);
}

// The case is settled before the text is copied, and the copy is made before EN_CHANGE, so a
// parent that reads the field in its handler gets the final text.
void userEdited(HWND h) {
  plat::Window* w = liveControl(h);
  if (!w) return;
  QLineEdit* e = editOf(w);
  applyCase(w, e);
  w->text = toBytes(e->text());
  notifyParent(w, EN_CHANGE);
}

LRESULT setText(plat::Window* w, LPARAM lParam) {
  QLineEdit* e = editOf(w);
  {
    Quiet q(w->control);
    e->setText(fromBytes(stringArg(lParam)));
    e->setCursorPosition(0);
    e->setModified(false);
  }
  // Read back from the widget, since the length limit may have cut the string. QLineEdit does not
  // emit textEdited for setText, so EN_CHANGE is sent by hand.
  w->text = toBytes(e->text());
  notifyParent(w, EN_CHANGE);
  return TRUE;
}

LRESULT setSel(QLineEdit* e, LPARAM lParam) {
  // In "hello", the pair (0, 0xFFFF) selects everything from 0 to 5, while (4, 1) is swapped and
  // selects three characters from 1.
  int start = LOWORD(lParam), end = HIWORD(lParam);
  int len = static_cast<int>(e->text().size());
  if (start == 0xFFFF) {
    e->deselect();
    return TRUE;
  }
  if (end == 0xFFFF || end > len) end = len;
  if (start > len) start = len;
  if (end < start) std::swap(start, end);
  e->setSelection(start, end - start);
  return TRUE;
}

LRESULT getSel(QLineEdit* e) {
  int start = e->hasSelectedText() ? static_cast<int>(e->selectionStart()) : e->cursorPosition();
  int end = e->hasSelectedText() ? start + static_cast<int>(e->selectedText().size()) : start;
  // Without a selection both halves are the cursor position. The limits set on the field stay
  // within 32767, so each half fits its 16 bits.
  return MAKELRESULT(start, end);
}

}  // namespace

QWidget* createEdit(plat::Window* w, QWidget* parent) {
  auto* e = new EditField(parent);
  e->setMaxLength(kDefaultLimit);
  DWORD align = w->style & 0x3;
  e->setAlignment((align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                  Qt::AlignVCenter);
  if (w->style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  e->setText(fromBytes(w->text));
  e->setCursorPosition(0);
  attachControl(w, e, ControlState::Edit, true);
  HWND h = w->handle;
  QObject::connect(e, &QLineEdit::textEdited, e, [h] { userEdited(h); });
  return e;
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT editProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  if (!w || !w->control || !w->control->widget) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  QLineEdit* e = qt::editOf(w);
  switch (msg) {
    case WM_SETTEXT:
      return qt::setText(w, lParam);
    case EM_LIMITTEXT: {
      int limit = wParam == 0 || wParam > 32767 ? 32767 : static_cast<int>(wParam);
      qt::Quiet q(w->control);
      e->setMaxLength(limit);
      // A lower limit cuts text already in the field, so the stored copy is refreshed.
      w->text = qt::toBytes(e->text());
      return 0;
    }
    case EM_SETSEL:
      return qt::setSel(e, lParam);
    case EM_GETSEL:
      return qt::getSel(e);
    case EM_GETMODIFY:
      return e->isModified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      e->setModified(wParam != 0);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace plat::ctl
