/*
 * Sends mouse and key events to the Qt widgets behind window handles and reads the state back
 * through Windows-style calls on the same handles. OnNextDialog installs a one-shot hook in which
 * a test drives a modal dialog with Click, TypeAndEnter and ClickEntry. WatchBoxes installs the
 * message box hook that fills seen_ and kermitBoxes_. It must run before ClosingMessage, which
 * waits for kermitBoxes_ to grow and then looks the box up in seen_.
 */
#include "windows_driver.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "platform/qt/native.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace krmwin {

View Look() {
  View v;
  HWND box = KrmStatusBox();
  // The texts below are read even from a hidden box; they stay empty only when there is no box at
  // all.
  v.box = box && IsWindowVisible(box);
  if (box) {
    v.label = Text(box, KRMF_LABEL);
    v.file = Text(box, KRMF_FILE);
    v.savedAs = Text(box, KRMF_SAVEDAS);
    v.bytes = Text(box, KRMF_BYTES);
    v.packets = Text(box, KRMF_PACKETS);
    v.retries = Text(box, KRMF_RETRIES);
    v.percent = Text(box, KRMF_PERCENT);
  }
  v.screenVisible = IsWindowVisible(shell.hwndScreen) != 0;
  v.frameVisible = IsWindowVisible(GetParent(shell.hwndScreen)) != 0;
  return v;
}

namespace {
// The item of the menu bar as it is on the screen, found by the command it
// sends when chosen.
QAction* MenuBarItem(int id) {
  // Goes from the main window's handle to its top-level Qt window and searches one level of
  // popups, so an item inside a submenu is not found.
  auto* bar = plat::qt::widgetOfHandle(shell.hwndMain)->window()->findChild<QMenuBar*>();
  if (!bar) return nullptr;
  for (QAction* popup : bar->actions())
    if (QMenu* menu = popup->menu())
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toInt() == id) return a;
  return nullptr;
}
}  // namespace

// As the menu bar shows it, which must agree with the menu itself.
bool Grayed(int id) {
  bool grayed = (GetMenuState(GetMenu(shell.hwndMain), static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
  QAction* item = MenuBarItem(id);
  EXPECT_NE(item, nullptr) << "no item " << id << " on the menu bar";
  if (item) {
    EXPECT_EQ(!item->isEnabled(), grayed) << "the menu bar shows item " << id << " otherwise";
  }
  // The expectations above do not stop the test, so a value is still needed: the menu bar's state
  // wins, and the menu's own serves when the item is missing.
  return item ? !item->isEnabled() : grayed;
}

void OnNextDialog(const std::function<void(HWND)>& drive) {
  plat::testing::SetDialogHook([drive](HWND dialog) {
    // Cleared before drive runs, so that drive can arm a hook for a further dialog; clearing it
    // afterwards would wipe that one out.
    plat::testing::SetDialogHook(nullptr);
    drive(dialog);
    // A failed ASSERT only returns from drive, and the modal loop would go on waiting. IsWindow
    // covers a dialog that drive had already ended.
    if (::testing::Test::HasFatalFailure() && IsWindow(dialog)) EndDialog(dialog, -2);
  });
}

void Click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  ASSERT_NE(control, nullptr) << id;
  plat::testing::ClickControl(control);
}

void TypeAndEnter(HWND dialog, int id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(plat::qt::widgetOfHandle(GetDlgItem(dialog, id)));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  // Deletes the selection explicitly, because typing an empty text would otherwise leave the old
  // one in place.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
  QTest::keyClick(edit, Qt::Key_Return);
}

void ClickEntry(HWND dialog, int id, const std::string& entry, Qt::KeyboardModifiers modifiers, bool twice) {
  auto* list = qobject_cast<QListWidget*>(plat::qt::widgetOfHandle(GetDlgItem(dialog, id)));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> entries = Entries(dialog, id);
  // Stays -1 when nothing matches; among equal entries the last one is taken.
  int row = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == entry) row = static_cast<int>(i);
  ASSERT_GE(row, 0) << entry << " is not listed";
  // The click goes to a point in the viewport, so the row must be scrolled into view before its
  // rectangle is taken.
  list->scrollToItem(list->item(row));
  QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

std::vector<std::string> Entries(HWND dialog, int id) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // One byte more than the text for the closing NUL: "a.txt" has length 5 and gets 6 bytes.
    // Pushing c_str() below drops the extra byte again.
    std::string text(static_cast<size_t>(SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    out.push_back(text.c_str());
  }
  return out;
}

std::vector<std::string> Chosen(HWND dialog, int id) {
  std::vector<std::string> all = Entries(dialog, id), out;
  for (size_t i = 0; i < all.size(); ++i)
    if (SendDlgItemMessage(dialog, id, LB_GETSEL, i, 0) > 0) out.push_back(all[i]);
  return out;
}

std::string Text(HWND dialog, int id) { return DialogItemText(dialog, id); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

void Shot(HWND hwnd, const std::string& name) {
  const char* dir = std::getenv("TARVEK_DIALOG_SHOTS");
  if (!dir) return;
  EXPECT_TRUE(plat::testing::SaveWindowPng(hwnd, (std::string(dir) + "/" + name + ".png").c_str())) << name;
}

void KermitWindowsTest::WatchBoxes() {
  plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
    seen_.push_back(Seen{text, caption, type, Look()});
    // The low four bits of the type hold the button set, the icon flags lie above them: MB_YESNO
    // with MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, MB_YESNO.
    bool question = (type & 0xF) == MB_YESNO;
    if (caption == "Kermit" && !question) kermitBoxes_.push_back(text);
    if (!question) return IDOK;
    if (questions_.empty()) return IDYES;
    int answer = questions_.front();
    questions_.erase(questions_.begin());
    return answer;
  });
}

const Seen* KermitWindowsTest::ClosingMessage(int ms) {
  // Only boxes that come up after this call count; one already shown does not end the wait.
  size_t before = kermitBoxes_.size();
  // The backward search finds the newest match. The pointer refers into seen_, so it holds only
  // until the next box is recorded there.
  if (PumpUntil([&] { return kermitBoxes_.size() > before; }, ms))
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
      if (it->caption == "Kermit" && (it->type & 0xF) != MB_YESNO) return &*it;
  ADD_FAILURE() << "no closing message";
  return nullptr;
}

bool KermitWindowsTest::PeerLogged(const std::string& text, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The log is read before the time is checked, so ms = 0 still looks once. Each round opens the
  // file afresh to see what the peer has added.
  do {
    std::ifstream in(dir_ + "/peer/debug.log", std::ios::binary);
    std::ostringstream log;
    log << in.rdbuf();
    if (log.str().find(text) != std::string::npos) return true;
    usleep(50000);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace krmwin
