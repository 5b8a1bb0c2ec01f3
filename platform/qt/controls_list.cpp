// LISTBOX: a list of strings, sorted without regard to case (LBS_SORT), with
// one selection or several (LBS_MULTIPLESEL, LBS_EXTENDEDSEL). With
// LBS_NOTIFY, a selection the user makes is reported as LBN_SELCHANGE and a
// double click as LBN_DBLCLK; what the program selects is not reported.
#include <QListWidget>

#include <algorithm>

#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

class ListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // Blocks signals before the base destructor runs, so clearing the rows cannot report a selection
  // change from a list that is going away.
  ~ListBox() override { blockSignals(true); }
};

QListWidget* listOf(plat::Window* w) { return qobject_cast<QListWidget*>(w->control->widget.data()); }

bool multiple(const plat::Window* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int count(plat::Window* w) { return static_cast<int>(w->control->items.size()); }

// The cast turns a -1 passed as WPARAM back into a negative number, which is refused like an index
// past the end.
bool valid(plat::Window* w, WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count(w); }

// Keeps the rule the other functions rely on: row i of the widget shows items[i]. The stored
// strings stay as bytes and are converted only for display. `at` must lie between 0 and the count;
// the callers see to that.
LRESULT insertAt(plat::Window* w, int at, const std::string& s) {
  auto& items = w->control->items;
  items.insert(items.begin() + at, s);
  Quiet q(w->control);
  listOf(w)->insertItem(at, fromBytes(s));
  return at;
}

LRESULT addString(plat::Window* w, LPARAM lParam) {
  std::string s = stringArg(lParam);
  // Only this path sorts; insertString puts the string where it is told, even in a sorted list.
  size_t at = (w->style & LBS_SORT) ? ctl::sortedInsertPos(w->control->items, s) : w->control->items.size();
  return insertAt(w, static_cast<int>(at), s);
}

LRESULT insertString(plat::Window* w, WPARAM wParam, LPARAM lParam) {
  int at = static_cast<int>(wParam);
  // -1 appends. With three strings, positions 0 to 3 are accepted, 3 being the place after the
  // last.
  if (at == -1) at = count(w);
  if (at < 0 || at > count(w)) return LB_ERR;
  return insertAt(w, at, stringArg(lParam));
}

LRESULT deleteString(plat::Window* w, WPARAM i) {
  if (!valid(w, i)) return LB_ERR;
  auto& items = w->control->items;
  items.erase(items.begin() + static_cast<int>(i));
  Quiet q(w->control);
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete listOf(w)->takeItem(static_cast<int>(i));
  return count(w);
}

void resetContent(plat::Window* w) {
  w->control->items.clear();
  Quiet q(w->control);
  listOf(w)->clear();
}

// The selection of a one-selection list is its current item.
LRESULT setCurSel(plat::Window* w, WPARAM i) {
  QListWidget* l = listOf(w);
  Quiet q(w->control);
  // An index outside the list, such as -1, clears the selection. The answer is then LB_ERR even
  // though the clearing worked.
  if (!valid(w, i)) {
    l->clearSelection();
    l->setCurrentRow(-1, QItemSelectionModel::Clear);
    return LB_ERR;
  }
  int row = static_cast<int>(i);
  // With several selections allowed, only the current row moves and the selected rows stay as they
  // are; getCurSel reads that row back through currentRow.
  if (multiple(w))
    l->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  else
    l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  l->scrollToItem(l->item(row));
  return row;
}

LRESULT getCurSel(plat::Window* w) {
  QListWidget* l = listOf(w);
  if (multiple(w)) return l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
  // Qt can have a current row that is not selected, so a one-selection list is asked for its
  // selected item instead.
  QList<QListWidgetItem*> sel = l->selectedItems();
  return sel.isEmpty() ? LB_ERR : l->row(sel.front());
}

LRESULT setSel(plat::Window* w, WPARAM select, LPARAM index) {
  if (!multiple(w)) return LB_ERR;
  QListWidget* l = listOf(w);
  int i = static_cast<int>(index);
  // -1 stands for every row, so it has to pass before the range check; with it the loop below
  // selects or clears the whole list.
  if (i != -1 && !valid(w, static_cast<WPARAM>(i))) return LB_ERR;
  Quiet q(w->control);
  for (int row = 0; row < count(w); ++row)
    if (i == -1 || row == i) l->item(row)->setSelected(select != 0);
  return 0;
}

// Goes by row number rather than by selectedItems, so the result is in ascending order.
std::vector<int> selectedRows(plat::Window* w) {
  std::vector<int> rows;
  QListWidget* l = listOf(w);
  for (int row = 0; row < count(w); ++row)
    if (l->item(row)->isSelected()) rows.push_back(row);
  return rows;
}

LRESULT getSelItems(plat::Window* w, WPARAM max, LPARAM buf) {
  if (!multiple(w)) return LB_ERR;
  std::vector<int> rows = selectedRows(w);
  // The caller's buffer holds `max` numbers: with five rows selected and room for three, the first
  // three are copied and 3 is returned. A null buffer gets nothing and the answer is 0.
  size_t n = std::min(rows.size(), static_cast<size_t>(max));
  int* out = reinterpret_cast<int*>(buf);
  if (out) std::copy(rows.begin(), rows.begin() + static_cast<long>(n), out);
  return static_cast<LRESULT>(out ? n : 0);
}

LRESULT selectString(plat::Window* w, WPARAM start, LPARAM lParam) {
  if (multiple(w)) return LB_ERR;
  int i = ctl::findString(w->control->items, static_cast<int>(start), stringArg(lParam), false);
  if (i < 0) return LB_ERR;
  // Going through setCurSel also scrolls the found row into view and gives its index as the
  // answer.
  return setCurSel(w, static_cast<WPARAM>(i));
}

// LB_DIR: the entries of a search pattern's directory, added as strings.
LRESULT addDirectory(plat::Window* w, WPARAM attrs, LPARAM lParam) {
  std::string dir, pattern;
  ctl::splitSearchText(stringArg(lParam), dir, pattern);
  // Stays LB_ERR when no entry matches. Otherwise it is the row of the entry added last, which in
  // a sorted list need not be the bottom one.
  LRESULT last = LB_ERR;
  for (const std::string& e : ctl::directoryEntries(dir, pattern, static_cast<UINT>(attrs)))
    last = addString(w, reinterpret_cast<LPARAM>(e.c_str()));
  return last;
}

LRESULT topIndex(plat::Window* w) {
  QListWidget* l = listOf(w);
  // Finds the top row by asking which item lies just inside the upper left corner; an empty list
  // has none there and answers 0.
  QListWidgetItem* it = l->itemAt(2, 2);
  return it ? l->row(it) : 0;
}

}  // namespace

QWidget* createListBox(plat::Window* w, QWidget* parent) {
  auto* l = new ListBox(parent);
  // LBS_EXTENDEDSEL is tested first, so it decides when both styles are set.
  l->setSelectionMode((w->style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                      : (w->style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
  l->setHorizontalScrollBarPolicy((w->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Lets Qt lay out the rows without measuring each one, which holds only while all rows have the
  // same size.
  l->setUniformItemSizes(true);
  attachControl(w, l, ControlState::ListBox, true);
  if (w->style & LBS_NOTIFY) {
    // The handlers keep the handle, not the window pointer, and look the window up at each signal,
    // so one that is gone by then is skipped.
    HWND h = w->handle;
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h] {
      if (plat::Window* c = liveControl(h)) notifyParent(c, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h] {
      if (plat::Window* c = liveControl(h)) notifyParent(c, LBN_DBLCLK);
    });
  }
  return l;
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT listBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  // The helpers use w->control and its widget without checking them, so this test has to come
  // before any of them is called.
  if (!w || !w->control || !w->control->widget) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  const auto& items = w->control->items;
  switch (msg) {
    case LB_ADDSTRING: return qt::addString(w, lParam);
    case LB_INSERTSTRING: return qt::insertString(w, wParam, lParam);
    case LB_DELETESTRING: return qt::deleteString(w, wParam);
    case LB_RESETCONTENT: qt::resetContent(w); return 0;
    case LB_GETCOUNT: return qt::count(w);
    case LB_SETCURSEL: return qt::setCurSel(w, wParam);
    case LB_GETCURSEL: return qt::getCurSel(w);
    case LB_SETSEL: return qt::setSel(w, wParam, lParam);
    case LB_GETSEL:
      // QListWidget::item returns null for a row outside the list, so the index is checked before
      // the result is used.
      if (!qt::valid(w, wParam)) return LB_ERR;
      return qt::listOf(w)->item(static_cast<int>(wParam))->isSelected() ? 1 : 0;
    case LB_GETSELCOUNT:
      return qt::multiple(w) ? static_cast<LRESULT>(qt::selectedRows(w).size()) : LB_ERR;
    case LB_GETSELITEMS: return qt::getSelItems(w, wParam, lParam);
    case LB_GETTEXT:
      if (!qt::valid(w, wParam)) return LB_ERR;
      // The extra one is for the terminating zero, which LB_GETTEXTLEN leaves out: "abc" counts 4
      // here and 3 there.
      return qt::copyOut(items[wParam], items[wParam].size() + 1, lParam);
    case LB_GETTEXTLEN:
      return qt::valid(w, wParam) ? static_cast<LRESULT>(items[wParam].size()) : LB_ERR;
    case LB_FINDSTRING: {
      int i = findString(items, static_cast<int>(wParam), qt::stringArg(lParam), false);
      return i < 0 ? LB_ERR : i;
    }
    case LB_SELECTSTRING: return qt::selectString(w, wParam, lParam);
    case LB_DIR: return qt::addDirectory(w, wParam, lParam);
    case LB_GETTOPINDEX: return qt::topIndex(w);
    case LB_SETTOPINDEX:
      if (!qt::valid(w, wParam)) return LB_ERR;
      // Scrolling stops at the end of the list, so a row near the bottom may not reach the top,
      // and LB_GETTOPINDEX then gives a smaller index.
      qt::listOf(w)->scrollToItem(qt::listOf(w)->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace plat::ctl
