// Recall Saved Setup and the save pattern of the setup dialogs.
#include <cstdio>
#include <ostream>

#include "emulation/emulator.h"
#include "shell_fixture.h"

namespace {

// A section to load, with the pump and line state that the recall must derive from its local mode
// and echo settings.
struct RecallCase {
  const char* name;
  const char* lines;
  PUMPPROC pump;
  UINT16 lineState;
};
// Makes GoogleTest print the case's name instead of the bytes of the struct.
void PrintTo(const RecallCase& c, std::ostream* os) { *os << c.name; }


// The cases cover local mode with echo, and the line with and without it. Local mode expects the
// blocking pump and no LS_SEND; on the line the polling pump goes with LS_SEND, and LS_ECHO is
// added when LocalEcho=1.
const RecallCase kRecallCases[] = {
    {"Local", "LocalMode=1\nLocalEcho=1\nAutoLFCR=1\nTextColor=2\nScreenColor=4\nReverseVideo=1\n"
     "BlockCursor=1\nBreakEnabled=0\nBkspIsDelete=1\nTermType=52\n",
     BlockingPump, LS_ECHO},
    {"LineWithEcho", "LocalMode=0\nLocalEcho=1\nAutoAnswerback=1\nCursorKeys=1\nAltKeypad=1\nWarningBell=0\n",
     PollingPump, LS_SEND | LS_ECHO},
    {"Line", "LocalMode=0\nLocalEcho=0\n", PollingPump, LS_SEND},
};

class RecallTest : public ShellTest, public ::testing::WithParamInterface<RecallCase> {};

// Live values are moved away from the saved ones before the recall, so one that the recall forgets
// stays wrong and is reported. Flags are inverted; the colours become 6, which no case saves (they
// use 2 on 4, or the defaults 7 on 0).
TEST_P(RecallTest, RestoresTheSavedValuesAfterUnsavedChanges) {
  load(GetParam().lines);
  // Live changes that were never saved.
  SetLineState(!settings.localMode);
  termModes.autoLfCr = !settings.autoLfCr;
  shell.curTextColor = 6;
  shell.curScreenColor = 6;
  termModes.reverse = !settings.reverseVideo;
  shell.curBlockCursor = !settings.blockCursor;
  shell.curBreakEnabled = !settings.breakEnabled;
  shell.curBkspIsDelete = !settings.bkspIsDelete;
  termModes.autoAnswerback = !settings.autoAnswerback;
  termModes.cursorKeys = !settings.cursorKeys;
  termModes.altKeypad = !settings.altKeypad;
  termModes.warningBell = !settings.warningBell;
  shell.localEchoOn = !settings.localEcho;

  RecallSetup(nullptr);

  EXPECT_EQ(shell.pump, GetParam().pump);
  EXPECT_EQ(shell.lineState, GetParam().lineState);
  EXPECT_EQ(shell.localEchoOn, settings.localEcho);
  EXPECT_EQ(termModes.autoLfCr, settings.autoLfCr);
  EXPECT_EQ(shell.curTextColor, settings.textColor);
  EXPECT_EQ(shell.curScreenColor, settings.screenColor);
  EXPECT_EQ(termModes.reverse, settings.reverseVideo);
  EXPECT_EQ(shell.curBlockCursor, settings.blockCursor);
  EXPECT_EQ(shell.curBreakEnabled, settings.breakEnabled);
  EXPECT_EQ(shell.curBkspIsDelete, settings.bkspIsDelete);
  EXPECT_EQ(termModes.autoAnswerback, settings.autoAnswerback);
  EXPECT_EQ(termModes.cursorKeys, settings.cursorKeys);
  EXPECT_EQ(termModes.altKeypad, settings.altKeypad);
  EXPECT_EQ(termModes.warningBell, settings.warningBell);
  // The recall must leave a brush for the main window behind; the fixture's TearDown deletes it.
  EXPECT_NE(shell.hbrMain, nullptr);
}

// The names are used unchanged, so a new case needs a unique one made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Settings, RecallTest, ::testing::ValuesIn(kRecallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is changed behind the program's back after the load. A recall that read it again would
// give 300 baud and the blocking pump.
TEST_F(ShellTest, RecallDoesNotReadTheProfile) {
  load("Rows=30\nColumns=80\nBaudrate=9600\n");
  writeIni("[Tarvek]\nBaudrate=300\nLocalMode=1\n");
  RecallSetup(nullptr);
  EXPECT_EQ(settings.baudRate, 9600);
  EXPECT_EQ(shell.pump, PollingPump);
}

TEST_F(ShellTest, UncheckedSaveWritesNothing) {
  load("Rows=30\n");
  // The load has itself written the keys missing from the section and sent a notice, so the text
  // is taken and the count reset only after it.
  std::string before = readIni();
  iniChanges = 0;
  TERMSETTINGS chosen = settings;
  chosen.baudRate = 19200;
  std::snprintf(chosen.port1, sizeof chosen.port1, "COM2");
  const UINT keys[] = {KEY_BAUDRATE, KEY_PORT1};
  SaveSettings(FALSE, chosen, keys);
  EXPECT_EQ(settings.baudRate, 1200);
  EXPECT_STREQ(settings.port1, "COM1");
  EXPECT_EQ(readIni(), before);
  EXPECT_EQ(iniChanges, 0);
}

// Three keys are named and saved, yet one notice is expected for the whole save.
TEST_F(ShellTest, CheckedSaveStoresWritesAndBroadcastsOnce) {
  load("");
  iniChanges = 0;
  TERMSETTINGS chosen = settings;
  chosen.baudRate = 57600;
  chosen.byteSize = 7;
  chosen.rows = 40;  // not named: neither written nor stored
  std::snprintf(chosen.port1, sizeof chosen.port1, "COM2");
  const UINT keys[] = {KEY_BAUDRATE, KEY_BYTESIZE, KEY_PORT1};
  SaveSettings(TRUE, chosen, keys);
  EXPECT_EQ(settings.baudRate, 57600);
  EXPECT_EQ(settings.byteSize, 7);
  EXPECT_STREQ(settings.port1, "COM2");
  EXPECT_EQ(settings.rows, 24);
  EXPECT_EQ(iniChanges, 1);
  // The fallback 0 differs from the saved value, so a key that was not written cannot pass. 57600
  // is also beyond a signed 16-bit number, so a rate narrowed on the way would show.
  EXPECT_EQ(GetProfileInt("Tarvek", "Baudrate", 0), 57600);
  EXPECT_EQ(GetProfileInt("Tarvek", "Bytesize", 0), 7);
  char port[8];
  GetProfileString("Tarvek", "Port1", "", port, sizeof port);
  EXPECT_STREQ(port, "COM2");

  // What was saved loads again.
  settings = TERMSETTINGS{};
  // The settings were cleared just before, so the values checked below can only come from the
  // file.
  ASSERT_TRUE(LoadProfile(shell.hInst));
  EXPECT_EQ(settings.baudRate, 57600);
  EXPECT_EQ(settings.byteSize, 7);
}

}  // namespace
