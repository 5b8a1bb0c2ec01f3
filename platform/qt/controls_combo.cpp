// COMBOBOX: a drop-down list (CBS_DROPDOWNLIST), or a field with a list
// (CBS_DROPDOWN, CBS_SIMPLE). Nothing is selected until the program or the
// user selects it; a selection the user makes is reported as CBN_SELCHANGE,
// typing in the field as CBN_EDITCHANGE. The template's height includes the
// dropped list; the closed box keeps its natural height.
#include <QComboBox>
#include <QLineEdit>

#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

// Keeps three things in step: the program's byte strings in ControlState::items, the rows of the
// QComboBox, and the window's text. Row i stands for items[i], so whatever adds or removes an
// entry must change both. comboBoxProc hands messages to helpers that hold a Quiet while they
// change rows, selection or text. The handlers connected in createComboBox serve the user's
// changes, updating the window's text before the parent is told.
class ComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  ~ComboBox() override { blockSignals(true); }
};

QComboBox* comboOf(plat::Window* w) { return qobject_cast<QComboBox*>(w->control->widget.data()); }

int count(plat::Window* w) { return static_cast<int>(w->control->items.size()); }

// An index of -1 sent as a WPARAM becomes negative in the cast and is refused.
bool valid(plat::Window* w, WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count(w); }

// The low two bits are one number, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
// 3.
bool editable(const plat::Window* w) { return (w->style & 0x3) != CBS_DROPDOWNLIST; }

// The window's text is the field's, or the selected entry's.
void syncText(plat::Window* w) {
  QComboBox* c = comboOf(w);
  // A drop-down list takes its text from `items`, so the program gets back the exact bytes it
  // gave; only the field's text has to be converted from Qt's.
  w->text = editable(w) ? toBytes(c->currentText())
            : c->currentIndex() >= 0 ? w->control->items[static_cast<size_t>(c->currentIndex())]
                                     : std::string();
}

// Needs `at` between 0 and the count, which both callers ensure.
LRESULT insertAt(plat::Window* w, int at, const std::string& s) {
  QComboBox* c = comboOf(w);
  auto& items = w->control->items;
  items.insert(items.begin() + at, s);
  Quiet q(w->control);
  int cur = c->currentIndex();
  // Saved before the insertion because selecting an entry, or none, rewrites the field; without
  // it, text typed by the user would be lost when the program adds a string.
  QString text = c->currentText();
  c->insertItem(at, fromBytes(s));
  // Qt selects the first entry of an empty box; a Windows combo box does not.
  if (cur < 0) {
    c->setCurrentIndex(-1);
    if (editable(w)) c->setEditText(text);
  }
  return at;
}

LRESULT addString(plat::Window* w, LPARAM lParam) {
  std::string s = stringArg(lParam);
  size_t at = (w->style & CBS_SORT) ? ctl::sortedInsertPos(w->control->items, s) : w->control->items.size();
  return insertAt(w, static_cast<int>(at), s);
}

LRESULT insertString(plat::Window* w, WPARAM wParam, LPARAM lParam) {
  int at = static_cast<int>(wParam);
  if (at == -1) at = count(w);
  // An index equal to the count is allowed and appends. CBS_SORT plays no part here, unlike in
  // addString.
  if (at < 0 || at > count(w)) return CB_ERR;
  return insertAt(w, at, stringArg(lParam));
}

LRESULT deleteString(plat::Window* w, WPARAM i) {
  if (!valid(w, i)) return CB_ERR;
  auto& items = w->control->items;
  items.erase(items.begin() + static_cast<int>(i));
  Quiet q(w->control);
  comboOf(w)->removeItem(static_cast<int>(i));
  // Qt may select another entry when the selected one is removed. The handler stays quiet then, so
  // the window's text is updated here.
  syncText(w);
  return count(w);
}

void resetContent(plat::Window* w) {
  w->control->items.clear();
  Quiet q(w->control);
  comboOf(w)->clear();
  syncText(w);
}

LRESULT setCurSel(plat::Window* w, WPARAM i) {
  Quiet q(w->control);
  QComboBox* c = comboOf(w);
  // An index out of range clears the selection and answers CB_ERR, so clearing it on purpose with
  // -1 answers CB_ERR too.
  int row = valid(w, i) ? static_cast<int>(i) : -1;
  c->setCurrentIndex(row);
  syncText(w);
  return row < 0 ? CB_ERR : row;
}

LRESULT selectString(plat::Window* w, WPARAM start, LPARAM lParam, bool exact) {
  int i = ctl::findString(w->control->items, static_cast<int>(start), stringArg(lParam), exact);
  // Without a match the present selection stays.
  if (i < 0) return CB_ERR;
  return setCurSel(w, static_cast<WPARAM>(i));
}

LRESULT setText(plat::Window* w, LPARAM lParam) {
  QComboBox* c = comboOf(w);
  // A drop-down list can only show one of its entries, so setting its text means selecting the
  // entry that matches exactly; if there is none, nothing changes.
  if (!editable(w)) return selectString(w, static_cast<WPARAM>(-1), lParam, true) == CB_ERR ? CB_ERR : TRUE;
  Quiet q(w->control);
  c->setEditText(fromBytes(stringArg(lParam)));
  syncText(w);
  return TRUE;
}

}  // namespace

QWidget* createComboBox(plat::Window* w, QWidget* parent) {
  auto* c = new ComboBox(parent);
  c->setEditable(editable(w));
  // Otherwise Enter in the field would add the typed text as a row that has no string in `items`.
  if (editable(w)) c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(10);
  c->setFixedHeight(c->sizeHint().height());
  attachControl(w, c, ControlState::ComboBox, true);
  HWND h = w->handle;
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [h] {
    plat::Window* cw = liveControl(h);
    // The quiet test must come before syncText too: insertAt can raise this signal for a selection
    // that Qt makes and insertAt then takes back.
    if (!cw || cw->control->quiet) return;
    syncText(cw);
    notifyParent(cw, CBN_SELCHANGE);
  });
  if (QLineEdit* e = c->lineEdit()) {
    reportFocusOf(e, w);  // the field's focus is the box's
    // textEdited is emitted for the user's edits only, not for setEditText, so this handler needs
    // no quiet test before syncText.
    QObject::connect(e, &QLineEdit::textEdited, c, [h] {
      plat::Window* cw = liveControl(h);
      if (!cw) return;
      syncText(cw);
      notifyParent(cw, CBN_EDITCHANGE);
    });
  }
  return c;
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT comboBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  if (!w || !w->control || !w->control->widget) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  // Must run before `items` is bound below, since WM_DESTROY deletes the state that holds it.
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  const auto& items = w->control->items;
  switch (msg) {
    case CB_ADDSTRING: return qt::addString(w, lParam);
    case CB_INSERTSTRING: return qt::insertString(w, wParam, lParam);
    case CB_DELETESTRING: return qt::deleteString(w, wParam);
    case CB_RESETCONTENT: qt::resetContent(w); return 0;
    case CB_GETCOUNT: return qt::count(w);
    case CB_SETCURSEL: return qt::setCurSel(w, wParam);
    case CB_GETCURSEL: {
      int i = qt::comboOf(w)->currentIndex();
      return i < 0 ? CB_ERR : i;
    }
    case CB_GETLBTEXT:
      if (!qt::valid(w, wParam)) return CB_ERR;
      // The message carries no buffer size, so the full length plus the null is passed. The
      // caller's buffer must hold one byte more than CB_GETLBTEXTLEN reports.
      return qt::copyOut(items[wParam], items[wParam].size() + 1, lParam);
    case CB_GETLBTEXTLEN:
      return qt::valid(w, wParam) ? static_cast<LRESULT>(items[wParam].size()) : CB_ERR;
    case CB_FINDSTRING: {
      int i = findString(items, static_cast<int>(wParam), qt::stringArg(lParam), false);
      return i < 0 ? CB_ERR : i;
    }
    case CB_SELECTSTRING: return qt::selectString(w, wParam, lParam, false);
    case CB_LIMITTEXT:
      // Zero asks for the largest limit, 32767, which is also QLineEdit's default. A drop-down
      // list has no field, so nothing is limited, yet the answer is still TRUE.
      if (QLineEdit* e = qt::comboOf(w)->lineEdit()) e->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
      return TRUE;
    case WM_SETTEXT: return qt::setText(w, lParam);
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace plat::ctl
