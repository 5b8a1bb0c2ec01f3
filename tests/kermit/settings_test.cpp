// Start-up: the Kermit menu on the menu bar, the icon, and the 22 settings
// of section [Kermit] with their read rules.
#include <fstream>
#include <functional>
#include <string>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit_fixture.h"
#include "plat/user.h"
#include "shell/state.h"

namespace krmtest {
namespace {

using SettingsTest = KermitTest;

// Checks what start-up leaves behind: the setting values, the last menu on the bar, the icon, the
// failure path and the status strings. Each test calls Init first, because the checks read state
// that start-up fills, such as the globals krmSettings and shell. The read rules then work without
// a further Init: WIN.INI is rewritten for each row and KrmReadSettings fills the same global
// again.
TEST_F(SettingsTest, EmptySectionGivesTheDefaults) {
  Init();
  const KRMSETTINGS& s = krmSettings;
  EXPECT_EQ(s.timer, 1);
  EXPECT_EQ(s.filewarn, 1);
  EXPECT_EQ(s.bell, 1);
  EXPECT_EQ(s.verbose, 1);
  EXPECT_EQ(s.discard, 1);
  EXPECT_EQ(s.blockCheck, 3);
  EXPECT_EQ(s.retryLimit, 10);
  EXPECT_EQ(s.sendDelay, 0);
  EXPECT_EQ(s.sMark, 1);
  EXPECT_EQ(s.rMark, 1);
  EXPECT_EQ(s.sMaxpktlen, 80);
  EXPECT_EQ(s.rMaxpktlen, 80);
  EXPECT_EQ(s.sTimeOut, 5);
  EXPECT_EQ(s.rTimeOut, 5);
  EXPECT_EQ(s.sPadCount, 0);
  EXPECT_EQ(s.rPadCount, 0);
  EXPECT_EQ(s.sPadChar, 0);
  EXPECT_EQ(s.rPadChar, 0);
  EXPECT_EQ(s.sEol, 13);
  EXPECT_EQ(s.rEol, 13);
  EXPECT_EQ(s.sQuote, '#');
  EXPECT_EQ(s.rQuote, '#');
}

// A number out of range falls back to the default and is not clamped to the nearest limit:
// RetryLimit=64 gives 10, not 63. The rows sit on both sides of a limit where they can, as with
// SendDelay 60 and 61. The two pad characters follow different rules: 200 is kept for sPadChar but
// gives 0 for rPadChar.
TEST_F(SettingsTest, ReadRules) {
  Init();
  struct {
    std::string line;
    // A function rather than a value, because the field has to be read after KrmReadSettings has
    // run for the row. Returning int lets fields of different widths share one table.
    std::function<int()> value;
    int expected;
  } cases[] = {
      {"Timer=0", [] { return krmSettings.timer; }, 0},
      {"Bell=7", [] { return krmSettings.bell; }, 7},
      {"RetryLimit=0", [] { return krmSettings.retryLimit; }, 10},
      {"RetryLimit=64", [] { return krmSettings.retryLimit; }, 10},
      {"RetryLimit=63", [] { return krmSettings.retryLimit; }, 63},
      {"BlockCheck=4", [] { return krmSettings.blockCheck; }, 3},
      {"BlockCheck=1", [] { return krmSettings.blockCheck; }, 1},
      {"BlockCheck=2", [] { return krmSettings.blockCheck; }, 2},
      {"BlockCheck=3", [] { return krmSettings.blockCheck; }, 3},
      {"SendDelay=60", [] { return krmSettings.sendDelay; }, 60},
      {"SendDelay=61", [] { return krmSettings.sendDelay; }, 0},
      {"sMaxpktlen=95", [] { return krmSettings.sMaxpktlen; }, 80},
      {"rMaxpktlen=10", [] { return krmSettings.rMaxpktlen; }, 10},
      {"sTimeOut=1", [] { return krmSettings.sTimeOut; }, 5},
      {"rTimeOut=60", [] { return krmSettings.rTimeOut; }, 60},
      {"sPadCount=95", [] { return krmSettings.sPadCount; }, 0},
      {"rPadCount=94", [] { return krmSettings.rPadCount; }, 94},
      {"rPadCount=-1", [] { return krmSettings.rPadCount; }, 0},
      {"sEol=32", [] { return krmSettings.sEol; }, 13},
      {"rEol=10", [] { return krmSettings.rEol; }, 10},
      {"sMark=257", [] { return krmSettings.sMark; }, 1},  // the low byte
      {"rMark=2", [] { return krmSettings.rMark; }, 2},
      {"rMark=32", [] { return krmSettings.rMark; }, 1},
      {"sPadChar=127", [] { return krmSettings.sPadChar; }, 127},
      {"sPadChar=200", [] { return krmSettings.sPadChar; }, 200},
      {"sPadChar=65", [] { return krmSettings.sPadChar; }, 0},
      {"rPadChar=127", [] { return krmSettings.rPadChar; }, 127},
      {"rPadChar=200", [] { return krmSettings.rPadChar; }, 0},
      {"sQuote=96", [] { return krmSettings.sQuote; }, 96},
      {"sQuote=63", [] { return krmSettings.sQuote; }, '#'},
      {"rQuote=32", [] { return krmSettings.rQuote; }, '#'},
      {"rQuote=382", [] { return krmSettings.rQuote; }, '~'},  // 382 & 255 = 126
      {"Filewarn=65536", [] { return krmSettings.filewarn; }, 0},  // read as 16 bits
  };
  for (auto& c : cases) {
    // The temporary stream truncates the file, so no line of an earlier row remains, and it is
    // closed at the end of this statement, before the settings are read.
    std::ofstream(dir_ + "/WIN.INI") << "[Kermit]\n" << c.line << "\n";
    KrmReadSettings();
    EXPECT_EQ(c.value(), c.expected) << c.line;
  }
}

TEST_F(SettingsTest, KermitMenuIsAppendedWithTheCancelItemsGrayed) {
  Init();
  HMENU bar = GetMenu(hwnd_);
  int last = GetMenuItemCount(bar) - 1;
  // An empty bar would give -1 here, which must not reach the cast to UINT below.
  ASSERT_GE(last, 0);
  char title[32];
  GetMenuString(bar, static_cast<UINT>(last), title, sizeof title, MF_BYPOSITION);
  EXPECT_STREQ(title, "&Kermit");
  HMENU popup = GetSubMenu(bar, last);
  ASSERT_TRUE(popup);
  // The table below looks at eight of these 11 entries; the count also notices one added or
  // dropped among the rest.
  EXPECT_EQ(GetMenuItemCount(popup), 11);
  // Items are looked up by command id, so the order of the rows does not matter. The four cancel
  // commands are grayed because no transfer is running.
  struct {
    UINT id;
    const char* text;
    bool grayed;
  } items[] = {{10000, "&Receive", false},       {10001, "&Send...", false},
               {10003, "Cancel &File", true},    {10004, "Cancel &Batch", true},
               {10005, "Cancel &Nicely", true},  {10002, "Cancel &Abruptly", true},
               {10006, "Set &Protocol...", false}, {10007, "Set Pac&kets...", false}};
  for (auto& it : items) {
    char text[32];
    GetMenuString(popup, it.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, it.text);
    // The state is a set of flags, so the gray bit is masked out and turned into a bool before it
    // is compared.
    EXPECT_EQ((GetMenuState(popup, it.id, MF_BYCOMMAND) & MF_GRAYED) != 0, it.grayed) << it.text;
  }
  EXPECT_TRUE(shell.hIconProgram);
}

TEST_F(SettingsTest, WithoutAMenuBarStartUpFailsWithTheMessage) {
  Init();
  // The menu argument is null, which leaves KrmInit no bar to append its menu to.
  HWND bare = CreateWindow("KermitTestMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           shell.hInst, nullptr);
  // Only boxes shown by the KrmInit call below may count towards the one expected.
  boxes_.clear();
  EXPECT_FALSE(KrmInit(bare, shell.rxBuffer, &shell.rxCursor, &shell.commId));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Kermit initialization failed");
  DestroyWindow(bare);
  // Start-up is run again on the fixture's own window, because the last call was given a window
  // that is now destroyed.
  KrmInit(hwnd_, shell.rxBuffer, &shell.rxCursor, &shell.commId);
}

TEST_F(SettingsTest, StatusTextsOfTheSendingSideSayWhatFailed) {
  Init();
  for (UINT id : {KRMS_DONE, KRMS_UNRECOGNIZED, KRMS_CANCELLED, KRMS_RETRIES, KRMS_OPEN, KRMS_READ, KRMS_WRITE,
                  KRMS_CLOSE, KRMS_SENDINIT, KRMS_SENDOPEN, KRMS_SENDDATA, KRMS_SENDEOF, KRMS_SENDEOT, KRMS_LINEGONE}) {
    char text[100];
    // LoadString returns the number of characters copied, and 0 for an id with no string, so this
    // asks for a text of at least nine characters.
    EXPECT_GT(LoadString(shell.hInst, id, text, sizeof text), 8) << id;
  }
}

}  // namespace
}  // namespace krmtest
