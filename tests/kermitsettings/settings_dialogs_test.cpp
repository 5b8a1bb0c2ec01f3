// The Kermit protocol-settings and packet-parameters dialogs in the running
// program, opened as the Kermit menu opens them and driven with real clicks
// and keys: what they show, what OK, Cancel and "Save Settings" leave in the
// settings and in WIN.INI, and what the next start reads back.
#include <strings.h>

#include <QComboBox>
#include <QtTest/QTest>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/kernel.h"
#include "plat/testing.h"
#include "platform/qt/native.h"
#include "shell/state.h"
#include "support/child.h"
#include "support/dialog_driver.h"
#include "support/smallfs.h"

namespace {

// RunProgram sets this back to 0 once the program is up, so a test counts just what its own script
// caused.
int kermitIniChanges = 0;  // WM_WININICHANGE naming [Kermit]

// The text pointer is tested before the compare because the message may come without a section
// name, and case is ignored as it is in profile section names. Every message, counted or not, goes
// on to DefWindowProc, which the window needs in order to be created at all.
LRESULT CountIniChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WININICHANGE && lParam && strcasecmp(reinterpret_cast<const char*>(lParam), "Kermit") == 0)
    ++kermitIniChanges;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The listener has no parent, since a message broadcast to all windows reaches top-level ones
// only. It is created without WS_VISIBLE and never shown, so it does not cover the program's own
// windows.
void ListenForIniChanges() {
  WNDCLASS wc{};
  wc.lpfnWndProc = CountIniChanges;
  wc.hInstance = GetProgramInstance();
  wc.lpszClassName = "KermitIniListener";
  RegisterClass(&wc);
  CreateWindow("KermitIniListener", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetProgramInstance(),
               nullptr);
}

// The settings in the order of their keys, KRMK_TIMER .. KRMK_WINDOWSIZE.
std::vector<int> Settings() {
  const KRMSETTINGS& s = krmSettings;
  // Tests rely on these positions as well as on equality: the save test patches index 6, the send
  // delay. A field inserted before it shifts that index.
  return {s.timer,      s.filewarn,   s.verbose,  s.discard,  s.bell,      s.blockCheck, s.sendDelay, s.retryLimit,
          s.sMark,      s.rMark,      s.sMaxpktlen, s.rMaxpktlen, s.sTimeOut, s.rTimeOut, s.sPadCount, s.rPadCount,
          s.sPadChar,   s.rPadChar,   s.sEol,     s.rEol,     s.sQuote,    s.rQuote,     s.longPackets,
          s.longPktlen, s.windowSize};
}

QWidget* WidgetOf(HWND dialog, int id) { return plat::qt::widgetOfHandle(GetDlgItem(dialog, id)); }

void Click(HWND dialog, int id) { plat::testing::ClickControl(GetDlgItem(dialog, id)); }

std::vector<std::string> Entries(HWND dialog, int id) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // CB_GETLBTEXT takes no buffer size, so an entry must fit in 32 bytes with its terminator. The
    // longest expected here are short names such as "CTRL-@".
    char text[32] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// The text of the selected entry; "" when none is selected.
std::string Shown(HWND dialog, int id) {
  // With nothing selected the index is CB_ERR, which is negative, so it must be tested before it
  // is cast to size_t and used as a subscript.
  int i = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
  return i < 0 ? "" : Entries(dialog, id)[static_cast<size_t>(i)];
}

// Chooses the entry `text` from the keyboard, as a user does: the list gets
// the focus, Home goes to its first entry, Down to the next ones.
void Choose(HWND dialog, int id, const std::string& text) {
  // The position in the list gives the number of Down keys: "5" in the retry list, which starts at
  // "1", is found at 4, so Home and four Downs reach it.
  std::vector<std::string> entries = Entries(dialog, id);
  size_t at = 0;
  while (at < entries.size() && entries[at] != text) ++at;
  // A failed ASSERT leaves Choose only. The calling script goes on and still clicks its button, so
  // the dialog gets closed.
  ASSERT_LT(at, entries.size()) << "list " << id << " has no entry " << text;
  auto* box = qobject_cast<QComboBox*>(WidgetOf(dialog, id));
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (size_t i = 0; i < at; ++i) QTest::keyClick(box, Qt::Key_Down);
  // Reading the selection back shows that the keys really arrived, so a later mismatch in the
  // settings is not blamed on the dialog when the choice itself failed.
  ASSERT_EQ(Shown(dialog, id), text);
}

// A dialog that the test left open is ended, as a failure, a moment later.
HWND openDialog = nullptr;
// Id of the running timer, 0 when there is none. Open and EndForgottenDialog both clear it, so
// neither kills a timer the other has already ended.
UINT watchdog = 0;
void EndForgottenDialog(HWND, UINT, UINT id, DWORD) {
  // A timer repeats until it is killed, so this comes first; otherwise the failure could be
  // reported again and again.
  KillTimer(nullptr, id);
  watchdog = 0;
  if (!openDialog || !IsWindow(openDialog)) return;
  ADD_FAILURE() << "the test left the dialog open";
  // Ending the dialog lets the SendMessage in Open return, so a forgotten dialog costs one failed
  // test and not a hang.
  EndDialog(openDialog, -2);
}

// Each test calls RunProgram once and does its work in the script: it opens dialogs with Open,
// then compares krmSettings, the text of WIN.INI and the count of change messages. The script runs
// in the child process beside the program, which is why it can read the program's globals
// directly.
class KermitSettingsDialogs : public e2e::ProgramTest {
 protected:
  // Runs the program with section [Kermit] from `kermit`; `script` runs
  // inside it, and the program is closed afterwards.
  void RunProgram(const std::string& kermit, const std::function<void()>& script) {
    InChild([&] {
      // Declared outside the RunTarvek call so that the terminal behind COM1 outlives the program
      // that uses it.
      e2e::Pty host;
      WriteProfile(e2e::Com1(host));
      // Appending keeps what WriteProfile has just written. The temporary stream closes at the end
      // of the statement, so the section is on disk before the program starts. An empty `kermit`
      // leaves a section without keys, and the settings are then the defaults.
      std::ofstream(dir_ + "/WIN.INI", std::ios::app) << "[Kermit]\n" << kermit;
      AnswerBoxes(IDOK);
      RunTarvek([&] {
        ListenForIniChanges();
        kermitIniChanges = 0;
        // An ASSERT that fails in the script returns from the script alone, so the program is
        // still closed below.
        script();
        Close();
      });
    });
  }

  // Opens the dialog of menu command `command` (10006 or 10007) as the menu
  // does and calls `drive` once it is up; `drive` must end it.
  static void Open(int command, const std::function<void(HWND)>& drive) {
    bool opened = false;
    plat::testing::SetDialogHook([&](HWND dialog) {
      // The hook is for one dialog: it is taken out before `drive` runs, so another dialog or a
      // second opening does not run the same script.
      plat::testing::SetDialogHook(nullptr);
      opened = true;
      if (const char* shots = std::getenv("TARVEK_DIALOG_SHOTS"))
        plat::testing::SaveWindowPng(dialog,
                                     (std::string(shots) + "/dialog" + std::to_string(command - 3) + ".png").c_str());
      openDialog = dialog;
      // The timer has no window, so the system picks its id, and that id is what must be killed
      // later. It fires from the dialog's own message loop once `drive` has returned without
      // ending the dialog.
      watchdog = SetTimer(nullptr, 0, 2000, EndForgottenDialog);
      drive(dialog);
    });
    // The dialog is modal, so this returns only after it has ended. That is why the hook may hold
    // references to `opened` and `drive`, and why callers can check the settings right after Open.
    SendMessage(shell.hwndMain, WM_COMMAND, static_cast<WPARAM>(command), 0);
    // If the command opened no dialog, the hook is still installed and refers to locals that are
    // about to go, so it is removed here too.
    plat::testing::SetDialogHook(nullptr);
    if (watchdog) KillTimer(nullptr, watchdog);
    watchdog = 0;
    openDialog = nullptr;
    EXPECT_TRUE(opened) << "command " << command << " opened no dialog";
  }

  std::string Ini() const {
    // Binary mode keeps the line ends as they are, so comparing two results compares the file byte
    // for byte.
    std::ifstream in(dir_ + "/WIN.INI", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // "key=value" for every key of [Kermit], in the order of the file.
  static std::vector<std::string> KermitSection() {
    char keys[4096] = {};
    // A null key asks for the names of all keys, each ended by a zero byte, with one more zero
    // after the last.
    int n = GetProfileString("Kermit", nullptr, "", keys, sizeof keys);
    std::vector<std::string> out;
    // Steps from name to name: after "Timer" at 0 the next one starts at 6, its five letters and
    // the zero byte. An empty name marks the end of the list.
    for (int i = 0; i < n && keys[i]; i += static_cast<int>(std::strlen(keys + i)) + 1) {
      char value[64];
      GetProfileString("Kermit", keys + i, "", value, sizeof value);
      out.push_back(std::string(keys + i) + "=" + value);
    }
    return out;
  }
};

TEST_F(KermitSettingsDialogs, EveryListOffersItsEntriesInOrder) {
  struct {
    int id;
    // The counts follow from the ranges: 10 to 94 gives 85 lengths, 2 to 60 gives 59 timeouts. The
    // pad lists have the 32 control characters and DEL, 33 in all. The quote lists have 33 to 62
    // and 96 to 126, 30 + 31 = 61.
    size_t count;
    std::string first, second, last;
  } lists[] = {
      {IDC_KRM_SENDDELAY, 64, "0", "1", "63"},       {IDC_KRM_RETRYLIMIT, 63, "1", "2", "63"},
      {IDC_KRM_SMARK, 32, "CTRL-@", "CTRL-A", "CTRL-_"}, {IDC_KRM_RMARK, 32, "CTRL-@", "CTRL-A", "CTRL-_"},
      {IDC_KRM_STIMEOUT, 59, "2", "3", "60"},        {IDC_KRM_RTIMEOUT, 59, "2", "3", "60"},
      {IDC_KRM_SPADCOUNT, 95, "0", "1", "94"},       {IDC_KRM_RPADCOUNT, 95, "0", "1", "94"},
      {IDC_KRM_SPADCHAR, 33, "CTRL-@", "CTRL-A", "CTRL ?"}, {IDC_KRM_RPADCHAR, 33, "CTRL-@", "CTRL-A", "CTRL ?"},
      {IDC_KRM_SEOL, 32, "CTRL-@", "CTRL-A", "CTRL-_"},  {IDC_KRM_REOL, 32, "CTRL-@", "CTRL-A", "CTRL-_"},
      {IDC_KRM_SQUOTE, 61, "!", "\"", "~"},          {IDC_KRM_RQUOTE, 61, "!", "\"", "~"},
      {IDC_KRM_SMAXPKTLEN, 85, "10", "11", "94"},    {IDC_KRM_RMAXPKTLEN, 85, "10", "11", "94"},
  };
  RunProgram("", [&] {
    auto check = [&](HWND d) {
      char caption[64] = {};
      GetWindowText(d, caption, sizeof caption);
      // One check serves both dialogs: the timer box exists in the protocol dialog alone and so
      // tells which one is open. Lists that belong to the other dialog are passed over below.
      EXPECT_STREQ(caption, GetDlgItem(d, IDC_KRM_TIMER) ? "Kermit Protocol Settings" : "Kermit Packet Parameters");
      for (const auto& l : lists) {
        if (!GetDlgItem(d, l.id)) continue;
        std::vector<std::string> e = Entries(d, l.id);
        // Must stop here on a wrong count, since the next line reads the first, second and last
        // entries. Only `check` is left, so the caller still cancels the dialog.
        ASSERT_EQ(e.size(), l.count) << "list " << l.id;
        EXPECT_EQ(e[0] + " " + e[1] + " " + e.back(), l.first + " " + l.second + " " + l.last) << "list " << l.id;
      }
    };
    Open(KRM_SET_PROTOCOL, [&](HWND d) {
      check(d);
      Click(d, IDCANCEL);
    });
    Open(KRM_SET_PACKETS, [&](HWND d) {
      check(d);
      std::vector<std::string> q = Entries(d, IDC_KRM_SQUOTE);
      // The list starts at '!' (33), so index 29 is 62, '>', and index 30 is already 96.
      EXPECT_EQ(q[29] + q[30], ">`") << "62 is followed by 96";
      Click(d, IDCANCEL);
    });
  });
}

TEST_F(KermitSettingsDialogs, TheDialogsShowTheSettingsAndOkWithoutChangesKeepsThem) {
  // Odd but valid values; sPadChar 200 is accepted by start-up yet has no
  // entry, Bell 7 shows as a checked box.
  const std::string kermit =
      "Timer=0\nFilewarn=1\nVerbose=0\nDiscard=1\nBell=7\nBlockCheck=3\nSendDelay=60\nRetryLimit=63\n"
      "sMark=2\nrMark=31\nsMaxpktlen=94\nrMaxpktlen=10\nsTimeOut=60\nrTimeOut=2\nsPadCount=94\nrPadCount=3\n"
      "sPadChar=200\nrPadChar=127\nsEol=10\nrEol=0\nsQuote=126\nrQuote=96\n";
  RunProgram(kermit, [&] {
    std::vector<int> before = Settings();
    std::string ini = Ini();
    Open(KRM_SET_PROTOCOL, [&](HWND d) {
      for (int id : {IDC_KRM_TIMER, IDC_KRM_FILEWARN, IDC_KRM_VERBOSE, IDC_KRM_DISCARD, IDC_KRM_BELL})
        EXPECT_EQ(IsDlgButtonChecked(d, id), id == IDC_KRM_TIMER || id == IDC_KRM_VERBOSE ? 0u : 1u) << id;
      EXPECT_EQ(IsDlgButtonChecked(d, IDC_KRM_CHECK3), 1u);
      EXPECT_EQ(IsDlgButtonChecked(d, IDC_KRM_CHECK1) + IsDlgButtonChecked(d, IDC_KRM_CHECK1 + 1), 0u);
      EXPECT_EQ(Shown(d, IDC_KRM_SENDDELAY), "60");
      EXPECT_EQ(Shown(d, IDC_KRM_RETRYLIMIT), "63");
      EXPECT_EQ(IsDlgButtonChecked(d, IDC_KRM_SAVESETTINGS), 0u);
      Click(d, IDOK);
    });
    Open(KRM_SET_PACKETS, [&](HWND d) {
      struct {
        int id;
        std::string shown;
      } lists[] = {
          {IDC_KRM_SMARK, "CTRL-B"},      {IDC_KRM_RMARK, "CTRL-_"},     {IDC_KRM_SMAXPKTLEN, "94"},
          {IDC_KRM_RMAXPKTLEN, "10"},     {IDC_KRM_STIMEOUT, "60"},      {IDC_KRM_RTIMEOUT, "2"},
          {IDC_KRM_SPADCOUNT, "94"},      {IDC_KRM_RPADCOUNT, "3"},      {IDC_KRM_SPADCHAR, ""},
          {IDC_KRM_RPADCHAR, "CTRL ?"},   {IDC_KRM_SEOL, "CTRL-J"},      {IDC_KRM_REOL, "CTRL-@"},
          {IDC_KRM_SQUOTE, "~"},          {IDC_KRM_RQUOTE, "`"},
      };
      // A control character n shows as "CTRL-" and the character 64 + n: 2 is B, 10 is J, 31 is
      // "_". DEL, 127, has the separate form "CTRL ?", and 200 matches no entry, so nothing is
      // selected.
      for (const auto& l : lists) EXPECT_EQ(Shown(d, l.id), l.shown) << "list " << l.id;
      Click(d, IDOK);
    });
    EXPECT_EQ(Settings(), before);
    // Comparing with `before` would also pass if start-up had replaced the odd values. These two
    // lines show that 7 and 200 were read as given, and that an untouched checked box does not
    // turn 7 into 1.
    EXPECT_EQ(krmSettings.bell, 7);
    EXPECT_EQ(krmSettings.sPadChar, 200) << "a value without an entry is kept";
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(kermitIniChanges, 0);
  });
}

TEST_F(KermitSettingsDialogs, DelAndTheQuoteEdgesAreStoredForThisRunOnly) {
  RunProgram("", [&] {
    std::string ini = Ini();
    Open(KRM_SET_PACKETS, [&](HWND d) {
      Choose(d, IDC_KRM_RPADCHAR, "CTRL ?");
      Choose(d, IDC_KRM_SPADCHAR, "CTRL ?");
      Choose(d, IDC_KRM_SQUOTE, "`");
      Choose(d, IDC_KRM_RQUOTE, "~");
      EXPECT_EQ(SendDlgItemMessage(d, IDC_KRM_RQUOTE, CB_GETCURSEL, 0, 0), 60) << "'~' is the last entry";
      Choose(d, IDC_KRM_SMARK, "CTRL-_");
      Click(d, IDOK);
    });
    // The stored value is the character, not the place in the list: "CTRL ?" is entry 32 but
    // stores 127, and "`" is entry 30 but stores 96.
    EXPECT_EQ(krmSettings.rPadChar, 127);
    EXPECT_EQ(krmSettings.sPadChar, 127);
    EXPECT_EQ(krmSettings.sQuote, 96);
    EXPECT_EQ(krmSettings.rQuote, 126);
    EXPECT_EQ(krmSettings.sMark, 31);
    EXPECT_EQ(Ini(), ini) << "without Save Settings the profile is untouched";
    EXPECT_EQ(kermitIniChanges, 0);
  });
}

TEST_F(KermitSettingsDialogs, CancelChangesNothingEvenWithSaveChecked) {
  RunProgram("", [&] {
    std::vector<int> before = Settings();
    std::string ini = Ini();
    Open(KRM_SET_PROTOCOL, [&](HWND d) {
      Click(d, IDC_KRM_TIMER);
      Click(d, IDC_KRM_CHECK3);
      Choose(d, IDC_KRM_RETRYLIMIT, "5");
      Click(d, IDC_KRM_SAVESETTINGS);
      Click(d, IDCANCEL);
    });
    Open(KRM_SET_PACKETS, [&](HWND d) {
      Choose(d, IDC_KRM_RPADCHAR, "CTRL ?");
      Click(d, IDC_KRM_SAVESETTINGS);
      QTest::keyClick(WidgetOf(d, IDC_KRM_RPADCHAR), Qt::Key_Escape);  // the other way to cancel
    });
    // The snapshot was taken before the first dialog, so this one comparison covers both ways of
    // cancelling.
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(kermitIniChanges, 0);
  });
}

TEST_F(KermitSettingsDialogs, SaveWritesTheKeysInOrderAndTheNextStartReadsThem) {
  RunProgram("", [&] {
    Open(KRM_SET_PROTOCOL, [&](HWND d) {
      Click(d, IDC_KRM_TIMER);  // off
      Click(d, IDC_KRM_BELL);   // off
      Click(d, IDC_KRM_CHECK1 + 1);
      Choose(d, IDC_KRM_RETRYLIMIT, "20");
      Choose(d, IDC_KRM_SENDDELAY, "63");
      Click(d, IDC_KRM_SAVESETTINGS);
      Click(d, IDOK);
    });
    // One message for the whole save, though eight keys are written; the packet dialog's save
    // below brings the count to 2.
    EXPECT_EQ(kermitIniChanges, 1);
    // The section was empty at the start, so the order in the file is the order in which the
    // dialog wrote the keys. It differs from the order of Settings().
    EXPECT_EQ(KermitSection(), (std::vector<std::string>{"Timer=0", "Verbose=1", "Discard=1", "Bell=0", "Filewarn=1",
                                                          "BlockCheck=2", "RetryLimit=20", "SendDelay=63"}));
    EXPECT_EQ(krmSettings.sendDelay, 63) << "offered and kept for this run";

    Open(KRM_SET_PACKETS, [&](HWND d) {
      Choose(d, IDC_KRM_RMARK, "CTRL-B");
      Choose(d, IDC_KRM_SMAXPKTLEN, "94");
      Choose(d, IDC_KRM_RTIMEOUT, "17");
      Choose(d, IDC_KRM_SPADCOUNT, "4");
      Choose(d, IDC_KRM_SPADCHAR, "CTRL ?");
      Choose(d, IDC_KRM_RPADCHAR, "CTRL ?");
      Choose(d, IDC_KRM_REOL, "CTRL-J");
      Choose(d, IDC_KRM_SQUOTE, "`");
      Choose(d, IDC_KRM_RQUOTE, "~");
      EXPECT_TRUE(IsDlgButtonChecked(d, IDC_KRM_LONGPACKETS));  // long packets and windows by default
      Click(d, IDC_KRM_LONGPACKETS);  // classic packets only
      Click(d, IDC_KRM_SAVESETTINGS);
      Click(d, IDOK);
    });
    EXPECT_EQ(kermitIniChanges, 2);
    EXPECT_EQ(krmSettings.longPackets, 0);
    std::vector<std::string> section = KermitSection();
    // Eight keys from the protocol dialog and 17 from this one: 14 packet parameters, then three
    // for long packets. The slices below need all 25 to be there.
    ASSERT_EQ(section.size(), 25u);
    // Switching long packets off changes that key only; the length and the window size are saved
    // with their values kept.
    EXPECT_EQ(std::vector<std::string>(section.begin() + 22, section.end()),
              (std::vector<std::string>{"LongPackets=0", "LongPktlen=4000", "WindowSize=16"}));
    EXPECT_EQ(std::vector<std::string>(section.begin() + 8, section.begin() + 22),
              (std::vector<std::string>{"sMark=1", "rMark=2", "sMaxpktlen=94", "rMaxpktlen=80", "sTimeOut=5",
                                        "rTimeOut=17", "sPadCount=4", "rPadCount=0", "sPadChar=127", "rPadChar=127",
                                        "sEol=13", "rEol=10", "sQuote=96", "rQuote=126"}));

    std::vector<int> chosen = Settings();
    // Stands in for a new start: with the settings wiped, whatever matches afterwards must have
    // come from the profile.
    krmSettings = KRMSETTINGS{};
    KrmReadSettings();
    chosen[6] = 0;  // a saved send delay above 60 is read as 0
    EXPECT_EQ(Settings(), chosen);
  });
}

// "Save Settings" on a full disk: both dialogs say why nothing was saved (in
// a Kermit box), the settings still hold for this run, and WIN.INI is whole.
TEST_F(KermitSettingsDialogs, SaveOnAFullDiskIsReportedAndTheProfileKept) {
  testsupport::SmallFileSystem fs(64);
  if (!fs.Unavailable().empty()) GTEST_SKIP() << fs.Unavailable();
  RunProgram("", [&] {
    // Done inside the script because RunProgram writes WIN.INI first. The returned path is the one
    // the error message is expected to name, and the text is read before the disk is filled.
    const std::string ini = fs.TakeProfile(dir_ + "/WIN.INI");
    const std::string before = screendlg::FileText(ini);
    ASSERT_TRUE(fs.Fill());
    for (int command : {KRM_SET_PROTOCOL, KRM_SET_PACKETS}) {
      // Each dialog must bring exactly one box of its own, so the first one's box is dropped
      // before the second is opened.
      boxes_.clear();
      Open(command, [&](HWND d) {
        if (command == KRM_SET_PROTOCOL) Choose(d, IDC_KRM_RETRYLIMIT, "20");
        else Choose(d, IDC_KRM_SMAXPKTLEN, "94");
        Click(d, IDC_KRM_SAVESETTINGS);
        Click(d, IDOK);
      });
      ASSERT_EQ(boxes_.size(), 1u) << command;
      EXPECT_EQ(boxes_[0].text, "Cannot save settings to " + ini + ": No space left on device");
      EXPECT_EQ(boxes_[0].caption, "Kermit");
      EXPECT_EQ(screendlg::FileText(ini), before);
    }
    // Checked after both dialogs, so a failed save in the second must not undo what the first one
    // set.
    EXPECT_EQ(krmSettings.retryLimit, 20) << "for this run";
    EXPECT_EQ(krmSettings.sMaxpktlen, 94) << "for this run";
  });
}

}  // namespace
