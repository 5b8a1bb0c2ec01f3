// The VT52 emulator: byte streams and what they leave on the screen and
// the line, each also fed split at every byte and one byte at a time.
#include <string>
#include <vector>

#include "emulation/terminals.h"
#include "emulation_fixture.h"

namespace emutest {
namespace {

// Must stay a string literal: the tests rely on the compiler joining it with the literals beside
// it, as in ESC "Y!+".
#define ESC "\033"

struct Vt52Case {
  const char* name;
  std::string setup;
  std::string input;
  int row, col;
  // Only the rows listed are compared, each given as a row number from 1 and its text; {} compares
  // none.
  std::vector<std::pair<int, std::string>> rows;
  // Compared in every case, so a case that leaves it out still demands 0 there.
  BYTE attr = 0;  // of row 1, column 1
};

// In ESC Y a byte stands for its code minus 31: space (32) is 1, ! (33) is 2, $ (36) is 5, + (43)
// is 12. ~ (126) would be 95, hence the clamp to 24 and 80. The 0x9B case keeps "A" in a literal
// of its own, because a hex escape would take the A as another digit.
const Vt52Case kVt52Cases[] = {
    {"ESC Y space space: row 1, column 1", ESC "Y++", ESC "Y  ", 1, 1, {}},
    {"ESC Y ! +: row 2, column 12", "", ESC "Y!+", 2, 12, {}},
    {"ESC Y ~ ~ is clamped to the screen", "", ESC "Y~~", 24, 80, {}},
    {"an ESC inside ESC Y is ignored", "", ESC "Y" ESC "!+", 2, 12, {}},
    {"an ESC after the row is ignored", "", ESC "Y!" ESC "+", 2, 12, {}},
    {"CR inside ESC Y acts, the address goes on", "ab", ESC "Y\r  x", 1, 2, {{1, "xb"}}},
    {"CAN inside ESC Y cancels: A is text", "", ESC "Y \030A", 1, 2, {{1, "A"}}},
    {"SUB inside ESC Y cancels and shows itself", "", ESC "Y\032A", 1, 3, {{1, "\032A"}}},
    {"ESC ESC A moves up one row", ESC "Y$$", ESC ESC "A", 4, 5, {}},
    {"cursor moves", ESC "Y$$", ESC "A" ESC "B" ESC "B" ESC "C" ESC "D" ESC "D", 6, 4, {}},
    {"ESC H homes", ESC "Y$$", ESC "H", 1, 1, {}},
    {"ESC I at the top scrolls down", "top" ESC "H", ESC "I", 1, 1, {{1, ""}, {2, "top"}}},
    {"ESC J erases to the end of the screen", "abcd\r\nefgh" ESC "H" ESC "C", ESC "J", 1, 2, {{1, "a"}, {2, ""}}},
    {"ESC K erases to the end of the line", "abcd\r\nefgh" ESC "H" ESC "C", ESC "K", 1, 2, {{1, "a"}, {2, "efgh"}}},
    {"ESC [ A is no sequence: [ ends it, A is text", "", ESC "[A", 1, 2, {{1, "A"}}},
    {"ESC V and the others of its kind do nothing", "", ESC "V" ESC "W" ESC "X" ESC "]" ESC "^" ESC "_x", 1, 2, {{1, "x"}}},
    {"CAN after ESC: A is text", "", ESC "\030A", 1, 2, {{1, "A"}}},
    {"0x9B is ESC", ESC "Y$$", "\x9b" "A", 4, 5, {}},
    {"controls act inside a sequence", "ab", ESC "\bD", 1, 1, {}},
    {"line feeds are one index run", "ab", "\n\v\f", 4, 3, {}},
    {"SO and SI change nothing", "", "\016\017X", 1, 2, {{1, "X"}}, 0},
    {"ESC F: graphics", "", ESC "FX", 1, 2, {}, ATTR_GRAPHICS},
    {"ESC G: normal again", "", ESC "F" ESC "GX", 1, 2, {}, 0},
    {"ESC < X: X is VT100's first byte, in its TEXT condition", "", ESC "<X", 1, 2, {{1, "X"}}},
    {"ESC < then a VT100 sequence", ESC "Y$$", ESC "<" ESC "[2A", 3, 5, {}},
    {"ESC < shows the normal set", ESC "F", ESC "<X", 1, 2, {}, 0},
};

TEST_F(EmulationTest, Vt52ScreenEffects) {
  for (const Vt52Case& c : kVt52Cases) {
    SCOPED_TRACE(c.name);
    EverySplit(TERM_VT52, c.setup, c.input, [&] {
      EXPECT_EQ(Cursor(), std::make_pair(c.row, c.col));
      for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << "row " << row;
      EXPECT_EQ(Attr(1, 1), c.attr);
    });
  }
}

TEST_F(EmulationTest, Vt52RepliesAndModes) {
  EverySplit(TERM_VT52, "", ESC "Z", [&] { EXPECT_EQ(Sent(), ESC "/Z"); });
  EverySplit(TERM_VT52, "", ESC "=", [&] { EXPECT_TRUE(termModes.altKeypad); });
  // The setup turns the mode on first; otherwise the check could pass even if ESC > did nothing.
  EverySplit(TERM_VT52, ESC "=", ESC ">", [&] { EXPECT_FALSE(termModes.altKeypad); });
  EverySplit(TERM_VT52, "", ESC "<", [&] { EXPECT_EQ(emulator.curTermType, TERM_VT100); });
}

// The direct cursor address passes both values on, the CR before them.
TEST_F(EmulationTest, Vt52AddressGoesOutAsOneGoto) {
  Fresh(TERM_VT52);
  Feed(ESC "Y\r!+");
  // ASSERT ends the test when the count is wrong, because the next line indexes the first element.
  ASSERT_EQ(Messages(STM_COMMAND, STCMD_GOTO).size(), 1u);
  // The row travels in the low word, the column in the high one.
  EXPECT_EQ(Messages(STM_COMMAND, STCMD_GOTO)[0].lParam, MAKELPARAM(2, 12));
  EXPECT_EQ(Messages(STM_COMMAND, STCMD_CR).size(), 1u);
}

// Each scanner keeps its own condition; a switch resets only the one it selects.
TEST_F(EmulationTest, ScannersKeepTheirOwnConditions) {
  Fresh(TERM_VT52);
  Feed(ESC "Y");
  EXPECT_EQ(vt52Scanner.startCond, vt52::ROW);
  SelectEmulator(TERM_VT100);
  Feed("\033[");
  EXPECT_EQ(vt100Scanner.startCond, vt100::CSI);
  EXPECT_EQ(vt52Scanner.startCond, vt52::ROW);
  // Coming back drops the half-read address, so the next byte is text and not a row, while VT100
  // stays inside its unfinished sequence.
  SelectEmulator(TERM_VT52);
  EXPECT_EQ(vt52Scanner.startCond, vt52::TEXT);
  EXPECT_EQ(vt100Scanner.startCond, vt100::CSI);
}

// The VT100 character sets survive a VT52 period: SO still invokes G1.
TEST_F(EmulationTest, Vt100CharacterSetsSurviveVt52) {
  // ESC ) 0 puts the graphics set in G1, ESC [ ? 2 l enters VT52 mode, ESC < leaves it, and SO
  // then selects G1 for the X.
  Feed("\033)0\033[?2l\033<\016X");
  EXPECT_EQ(Attr(1, 1), ATTR_GRAPHICS);
}

}  // namespace
}  // namespace emutest
