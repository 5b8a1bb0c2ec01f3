// What both terminals share: replies and their local echo (scanned after
// the action that made them, never inside it), the answerback once per
// ENQ, the 7-bit mask on echoed bytes, and the reply formats.
#include <string>
#include <vector>

#include "emulation/terminals.h"
#include "emulation_fixture.h"
#include "plat/testing.h"
#include "shell/serial.h"

namespace emutest {
namespace {

TEST_F(EmulationTest, EchoedRepliesAreScannedAfterTheAction) {
  struct {
    int terminal;
    const char* input;
    const char* sent;
    const char* shown;  // what the echo leaves after "ab"
  } const cases[] = {
      {TERM_VT100, "\033Zab", "\033[?1;0c", ""},
      {TERM_VT100, "\033[6nab", "\033[1;1R", ""},
      {TERM_VT100, "\033[5nab", "\033[0n", ""},
      {TERM_VT52, "\033Zab", "\033/Z", "Z"},  // "/" ends the escape; Z is text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Fresh(c.terminal);
    shell.lineState = LS_SEND | LS_ECHO;
    Feed(c.input);
    EXPECT_EQ(Sent(), c.sent);
    // The echo follows the input; the scanner goes on unharmed.
    EXPECT_EQ(Row(1), std::string("ab") + c.shown);
    Feed("\rx");
    EXPECT_EQ(Row(1), std::string("xb") + c.shown);
  }
}

TEST_F(EmulationTest, AnswerbackOncePerEnq) {
  struct {
    int terminal;
    BOOL automatic;
    UINT16 lineState;
    const char* sent;
    const char* row1;
  } const cases[] = {
      {TERM_VT100, TRUE, LS_SEND, "hi!hi!hi!", ""},
      {TERM_VT100, FALSE, LS_SEND, "", ""},
      {TERM_VT100, TRUE, LS_SEND | LS_ECHO, "hi!hi!hi!", "hi!hi!hi!"},
      {TERM_VT52, TRUE, LS_SEND | LS_ECHO, "hi!hi!hi!", "hi!hi!hi!"},
  };
  for (const auto& c : cases) {
    Fresh(c.terminal);
    termModes.autoAnswerback = c.automatic;
    shell.lineState = c.lineState;
    Feed("\005\005\005");
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Row(1), c.row1);
  }
}

TEST_F(EmulationTest, EchoPassesTheSevenBitMask) {
  shell.lineState = LS_ECHO;
  const BYTE eAcute = 0xE9;
  SendToLine(&eAcute, 1);
  EXPECT_EQ(Row(1), "i");
}

TEST_F(EmulationTest, ReplyFormats) {
  struct {
    int identify;
    LONG position;
    const char* sent;
  } const cases[] = {
      {TERM_VT52, 0, "\033/Z"},
      {TERM_VT100, 0, "\033[?1;0c"},
      {99, 0, ""},
      {0, MAKELONG(24, 80), "\033[24;80R"},
      {0, MAKELONG(1, 132), "\033[1;132R"},
      {0, MAKELONG(0xFFFF, 7), "\033[-1;7R"},
  };
  for (const auto& c : cases) {
    Fresh();
    if (c.identify)
      SendIdentify(c.identify);
    else
      SendCursorReport(c.position);
    EXPECT_EQ(Sent(), c.sent);
  }
}

// A rule list that the recogniser refuses is a fault of the program: the
// user is told once, the program closes, and meanwhile the input is
// dropped rather than left waiting to be scanned.
TEST_F(EmulationTest, ARefusedRuleListIsToldOnceAndClosesTheProgram) {
  std::vector<RULE> rules(kMaxRules + 1, RULE{kAllConditions, TOKEN_RUN, kPrintable, WriteText});
  const RULELIST list{rules.data(), kMaxRules + 1, 1};
  SCANNER scanner{.rules = &list};
  std::vector<std::string> told;
  plat::testing::SetMessageBoxHook([&](HWND owner, const std::string& text, const std::string& caption, UINT) {
    EXPECT_EQ(owner, top_);
    EXPECT_EQ(caption, "Tarvek");
    told.push_back(text);
    return IDOK;
  });
  for (int block = 0; block < 2; ++block) {
    BYTE bytes[] = "abc";
    INPUTCURSOR in{bytes, 3};
    emulationHost.input = &in;
    EXPECT_EQ(RunScanner(scanner), 0);
    EXPECT_EQ(in.count, 0);
  }
  plat::testing::SetMessageBoxHook(nullptr);
  emulationHost.input = &shell.rxCursor;
  EXPECT_EQ(told, std::vector<std::string>{"Scanner rule list refused: more rules than a state holds"});
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, top_, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_EQ(Row(1), "");
  delete scanner.recogniser;
}

}  // namespace
}  // namespace emutest
