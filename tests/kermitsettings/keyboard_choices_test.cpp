// Choices made with the keyboard are taken at once: each row types its keys
// in one burst, with no pause and no event handled in between, into the
// control that has the focus, as a fast typist does, and then looks at what
// the dialog did: the command the cancel dialog posted, the settings the
// protocol dialog stored, the answer of a message box.
#include <QApplication>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/window.h"
#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "shell/state.h"

namespace {

// Runs a table of key sequences against one running program and compares a string that describes
// the outcome of each. For every row the test resets the settings, installs a dialog hook and
// opens the dialog; the hook types the keys through Burst while the opening call is still waiting.
// Once that call returns, the outcome is taken from CommandsPosted, from Protocol or from the
// message box's return value. The globals commands and openDialog carry state between the
// callbacks and the loop, so each row has to reset them. A timer ends a dialog that the keys left
// open, or the loop would never go on.
struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  char text = 0;  // a plain letter typed: its character
};
Key Alt(Qt::Key k) { return {k, Qt::AltModifier}; }
// Takes lower-case letters only, since the key is counted from 'a': 'n' is 13 further on and gives
// Key_A + 13, which is Key_N.
Key Letter(char c) { return {static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), Qt::NoModifier, c}; }
// Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
const Key kEnter{Qt::Key_Return}, kTab{Qt::Key_Tab}, kBackTab{Qt::Key_Backtab, Qt::ShiftModifier},
    kSpace{Qt::Key_Space}, kDown{Qt::Key_Down}, kRight{Qt::Key_Right}, kEscape{Qt::Key_Escape};

// The target is looked up again for every key, because the key before it may have moved the focus.
// The assertion leaves only this function: the remaining keys are not typed, and a dialog still
// open is left to the timer.
void Burst(const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    // A non-zero text selects the keyClick overload that takes a character; the key code in the
    // same entry is then not used.
    if (k.text)
      QTest::keyClick(target, k.text, k.modifiers);
    else
      QTest::keyClick(target, k.key, k.modifiers);
  }
}

enum Where { kCancelDialog, kProtocolDialog, kYesNoBox, kYesNoCancelBox, kOkBox };

// What the dialog left: the cancel commands it posted (to a window that
// stands in for the main window, whose procedure ignores them without a
// transfer), the protocol settings, the box's answer.
std::string commands;

LRESULT RecordCommands(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Ids are joined with a space, so a dialog that posted twice would give "10004 10005" and fail
  // to match a row that expects a single command.
  if (msg == WM_COMMAND) commands += (commands.empty() ? "" : " ") + std::to_string(LOWORD(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND Recorder() { return testsupport::ListeningWindow("CommandRecorder", RecordCommands); }

// Posted commands wait in the queue after the dialog has closed, so they are dispatched here
// before the text is read. PeekMessage does not block, and the loop ends when nothing is left for
// this window. The text is emptied for the next caller.
std::string CommandsPosted(HWND recorder) {
  MSG m;
  while (PeekMessage(&m, recorder, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  std::string out = commands.empty() ? "none" : commands;
  commands.clear();
  return out;
}

// The wording and the order of the fields must match the expected strings in the table.
std::string Protocol() {
  const KRMSETTINGS& s = krmSettings;
  return "check " + std::to_string(s.blockCheck) + " timer " + std::to_string(s.timer) + " bell " +
         std::to_string(s.bell) + " verbose " + std::to_string(s.verbose) + " discard " + std::to_string(s.discard);
}

// A dialog that the keys did not end is ended, as a failure, a moment later.
HWND openDialog = nullptr;
void EndForgottenDialog(HWND, UINT, UINT id, DWORD) {
  // A timer goes on firing until it is killed, and one failure per dialog is enough.
  KillTimer(nullptr, id);
  if (!openDialog || !IsWindow(openDialog)) return;
  ADD_FAILURE() << "the keys left the dialog open";
  // The result -2 is none of the answers the message box rows expect, so such a row also fails its
  // comparison.
  EndDialog(openDialog, -2);
}

class KeyboardChoices : public e2e::ProgramTest {};

TEST_F(KeyboardChoices, AreTakenAtOnceWhateverComesNext) {
  // Protocol rows start from check 1, timer 0, bell 0, verbose 1 and discard 0. Alt+T, W, V and P
  // each flip one box, which gives timer 1, bell 1, verbose 0 and discard 1, with the check still
  // 1.
  const struct {
    const char* what;
    Where where;
    std::vector<Key> keys;
    std::string expected;
  } rows[] = {
      {"Alt+B then Enter cancels the batch", kCancelDialog, {Alt(Qt::Key_B), kEnter}, "10004"},
      {"Alt+N then Enter cancels nicely", kCancelDialog, {Alt(Qt::Key_N), kEnter}, "10005"},
      {"Alt+A then Enter cancels abruptly", kCancelDialog, {Alt(Qt::Key_A), kEnter}, "10002"},
      {"a plain letter on a radio button acts", kCancelDialog, {Letter('b'), kEnter}, "10004"},
      {"a plain letter after a mnemonic", kCancelDialog, {Alt(Qt::Key_B), Letter('n'), kEnter}, "10005"},
      {"arrows move through the group", kCancelDialog, {kDown, kDown, kEnter}, "10005"},
      {"Tab back into the group lands on the checked button",
       kCancelDialog,
       {Alt(Qt::Key_B), kTab, kBackTab, kSpace, kEnter},
       "10004"},
      {"Enter on the focused NO posts nothing", kCancelDialog, {Alt(Qt::Key_B), kTab, kTab, kEnter}, "none"},
      {"Escape posts nothing", kCancelDialog, {Alt(Qt::Key_A), kEscape}, "none"},

      {"Alt+2 then Enter keeps the 2-byte check", kProtocolDialog, {Alt(Qt::Key_2), kEnter},
       "check 2 timer 0 bell 0 verbose 1 discard 0"},
      {"Alt+3 then Enter", kProtocolDialog, {Alt(Qt::Key_3), kEnter}, "check 3 timer 0 bell 0 verbose 1 discard 0"},
      {"a plain digit on a check box acts", kProtocolDialog, {{Qt::Key_2, Qt::NoModifier, '2'}, kEnter},
       "check 2 timer 0 bell 0 verbose 1 discard 0"},
      {"check boxes by their mnemonics", kProtocolDialog,
       {Alt(Qt::Key_T), Alt(Qt::Key_W), Alt(Qt::Key_V), Alt(Qt::Key_P), kEnter},
       "check 1 timer 1 bell 1 verbose 0 discard 1"},
      {"Tab back into the checksum group lands on its checked button", kProtocolDialog,
       {Alt(Qt::Key_3), kTab, kBackTab, kSpace, kEnter}, "check 3 timer 0 bell 0 verbose 1 discard 0"},

      {"a plain N answers No", kYesNoBox, {Letter('n')}, std::to_string(IDNO)},
      {"a plain Y answers Yes", kYesNoBox, {Letter('y')}, std::to_string(IDYES)},
      {"Alt+N answers No", kYesNoBox, {Alt(Qt::Key_N)}, std::to_string(IDNO)},
      {"Enter takes the default", kYesNoBox, {kEnter}, std::to_string(IDYES)},
      {"Right then Enter takes No", kYesNoBox, {kRight, kEnter}, std::to_string(IDNO)},
      {"Tab then Enter takes No", kYesNoBox, {kTab, kEnter}, std::to_string(IDNO)},
      {"Escape answers Cancel", kYesNoCancelBox, {kEscape}, std::to_string(IDCANCEL)},
      {"a letter no button has does nothing", kOkBox, {Letter('n'), kEnter}, std::to_string(IDOK)},
  };
  InChild([&] {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host));
    RunTarvek([&] {
      HWND recorder = Recorder();
      for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this reset, the choices stored by one protocol row would be the starting point
        // of the next.
        krmSettings.blockCheck = 1;
        krmSettings.timer = krmSettings.bell = krmSettings.discard = 0;
        krmSettings.verbose = 1;
        commands.clear();
        bool opened = false;
        UINT watchdog = 0;
        // The hook has to be in place before the dialog opens, because the call that opens it
        // returns only when the dialog has ended.
        plat::testing::SetDialogHook([&](HWND dialog) {
          // The hook removes itself first, so a second dialog opened by the keys would not have
          // them typed into it again.
          plat::testing::SetDialogHook(nullptr);
          opened = true;
          openDialog = dialog;
          watchdog = SetTimer(nullptr, 0, 2000, EndForgottenDialog);
          Burst(row.keys);
        });
        std::string got;
        switch (row.where) {
          case kCancelDialog:
            // The commands go to the recorder only while this dialog runs; the real main window is
            // put back straight after it. The dialog's owner remains the real window.
            krmShell.hwndMain = recorder;
            DialogBox(shell.hInst, MAKEINTRESOURCE(IDD_KRMCANCEL), shell.hwndMain, KRMCANCELBOXPROC);
            krmShell.hwndMain = shell.hwndMain;
            got = CommandsPosted(recorder);
            break;
          case kProtocolDialog:
            // SendMessage returns only after the command has been handled, so the settings are
            // read after that.
            SendMessage(shell.hwndMain, WM_COMMAND, KRM_SET_PROTOCOL, 0);
            got = Protocol();
            break;
          case kYesNoBox:
          case kYesNoCancelBox:
          case kOkBox: {
            UINT type = row.where == kYesNoBox ? MB_YESNO | MB_ICONQUESTION
                        : row.where == kOkBox  ? MB_OK
                                               : MB_YESNOCANCEL;
            got = std::to_string(MessageBox(shell.hwndMain, "Go on?", "Tarvek", type));
            break;
          }
        }
        // If no dialog opened, the hook is still installed and refers to locals of this row that
        // are about to go out of scope.
        plat::testing::SetDialogHook(nullptr);
        // A timer left running would fire during a later row and end that row's dialog, since it
        // acts on whatever openDialog holds by then.
        if (watchdog) KillTimer(nullptr, watchdog);
        openDialog = nullptr;
        // A cancel dialog that never opened would also give "none", so the rows that expect it
        // need this check as well.
        EXPECT_TRUE(opened);
        EXPECT_EQ(got, row.expected);
      }
      Close();
    });
  });
}

}  // namespace
