/*
 * Drives the running program as a user would, and reads back what its dialogs, menus, clipboard
 * and screen show. RunProgram starts it in a child with a script; inside that script RunDriven
 * opens a modal dialog and hands it to a callback. The input helpers turn a window handle or
 * control number into its Qt widget and send it mouse or key events, while the readers mostly use
 * the program's own window calls.
 */
#include "support/dialog_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <cstring>
#include <fstream>
#include <sstream>

#include "plat/testing.h"
#include "platform/qt/native.h"
#include "screen/screen.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace screendlg {

// The body runs in the child, so what it records in boxes_ must be checked inside `script`. The
// hook is set before the program starts, so boxes shown during startup are caught too.
void ScreenDialogTest::RunProgram(const std::string& tarvek, const std::function<void(e2e::Pty&)>& script) {
  InChild([&] {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host), tarvek);
    size_t next = 0;
    plat::testing::SetMessageBoxHook([&](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes_.push_back(e2e::Box{text, caption, type});
      // With answers_ = {IDNO}, the first box gets IDNO and later ones IDOK.
      return next < answers_.size() ? answers_[next++] : IDOK;
    });
    RunTarvek([&] {
      script(host);
      Close();
    });
    plat::testing::SetMessageBoxHook(nullptr);
  });
}

int RunDriven(DLGPROC proc, int templateNumber, const std::function<void(HWND)>& drive) {
  plat::testing::SetDialogHook([&](HWND dialog) {
    plat::testing::SetDialogHook(nullptr);  // boxes it opens are the test's own business
    drive(dialog);
    // A failed ASSERT only leaves the function it is in, so `drive` may return with the dialog
    // still open; without this the modal loop would go on waiting.
    if (::testing::Test::HasFatalFailure()) EndDialog(dialog, -2);
  });
  int result = RunDialog(shell.hwndMain, proc, templateNumber);
  // Needed when the dialog never came up: the hook refers to locals of this function and must not
  // outlive it.
  plat::testing::SetDialogHook(nullptr);
  return result;
}

QWidget* WidgetOf(HWND hwnd) { return plat::qt::widgetOfHandle(hwnd); }

void Click(HWND dialog, int id) { plat::testing::ClickControl(GetDlgItem(dialog, id)); }

void Type(HWND dialog, int id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(WidgetOf(GetDlgItem(dialog, id)));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // With everything selected, the first typed character replaces the old text. Empty text has no
  // such character, so Backspace deletes the selection instead.
  edit->selectAll();
  if (text.empty()) QTest::keyClick(edit, Qt::Key_Backspace);
  else QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
}

void ClickRow(HWND dialog, int id, int row) {
  auto* list = qobject_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, id)));
  ASSERT_NE(list, nullptr);
  ASSERT_LT(row, list->count());
  // The row's rectangle is relative to the visible part of the list, so a row further down must be
  // scrolled into view before it can be clicked.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void ClickArrow(HWND dialog, int id, bool up) {
  QWidget* bar = WidgetOf(GetDlgItem(dialog, id));
  ASSERT_NE(bar, nullptr);
  // Aims just inside the top or bottom edge: in a bar 20 pixels high, y is 2 or 17, with 19 the
  // last row.
  QPoint at(bar->width() / 2, up ? 2 : bar->height() - 3);
  QTest::mouseClick(bar, Qt::LeftButton, {}, at);
}

bool ChooseFromMenuBar(char popupLetter, char itemLetter) {
  // Keys go to the active window, which a window manager makes the main
  // window again when a dialog or popup closes; offscreen, this does it.
  QWidget* top = WidgetOf(shell.hwndMain)->window();
  if (QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
  QTest::keyClick(top, popupLetter, Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // Without a popup the second key has nowhere to go, so the caller is told and no item is chosen.
  if (!popup) return false;
  QTest::keyClick(popup, itemLetter);
  return true;
}

std::vector<std::string> MenuBarItems(int popup) {
  std::vector<std::string> out;
  auto* bar = WidgetOf(shell.hwndMain)->window()->findChild<QMenuBar*>();
  if (!bar || popup >= bar->actions().size()) return out;
  QMenu* menu = bar->actions()[popup]->menu();
  if (!menu) return out;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) out.push_back((a->isEnabled() ? "" : "!") + a->text().toStdString());
  return out;
}

std::vector<std::string> ListEntries(HWND dialog, int id) {
  std::vector<std::string> out;
  // A failed call returns LB_ERR, which is -1, so the loop does not run and the list comes back
  // empty.
  int n = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[64] = {};
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

int ListSelection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0)); }

std::string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // GetWindowText also writes a closing zero, hence the extra byte; the resize then cuts the
  // string to the characters really copied.
  std::string text(static_cast<size_t>(GetWindowTextLength(item)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(shell.hwndMain)) return "<busy>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) {
      // The block can be larger than its text, or lack a closing zero, so the search for the end
      // stops at the block's size.
      text.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

void PutClipboardText(const std::string& text) {
  // GHND clears the block, so the byte after the copied text is already the closing zero.
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(text.size() + 1));
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), text.data(), text.size());
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(shell.hwndMain));
  EmptyClipboard();
  // From here the clipboard owns the block, so it is not freed.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

std::string Highlight() {
  const SCREENINFO& s = shell.screen;
  std::string out;
  for (int r = 0; r < s.nRows; ++r) {
    int marked = 0;
    // A cell keeps its attributes above the low 8 bits; the shift binds tighter than the &, so the
    // selection bit is tested in the shifted value. In a row of 80 cells, 80 marked give '#' and 3
    // give '?'.
    for (int c = 0; c < s.nCols; ++c) marked += (s.rowTable[r][c] >> 8 & ATTR_SELECTED) != 0;
    out += marked == 0 ? '.' : marked == s.nCols ? '#' : '?';
  }
  return out;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace screendlg
