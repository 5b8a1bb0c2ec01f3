// The VT100 emulator: byte streams and what they leave on the screen, in
// the live modes and on the line. Every stream is also fed split into two
// blocks at each byte and one byte at a time, and must end the same.
#include <cstring>
#include <string>
#include <vector>

#include "emulation/terminals.h"
#include "emulation_fixture.h"
#include "plat/testing.h"
#include "shell/settings.h"

namespace emutest {
namespace {

// Feeds byte strings to the VT100 emulator and compares the screen, the cursor, the replies and
// the modes with what each string should leave. Most cases stand in tables: a loop hands setup,
// input and a check to EverySplit, which repeats the case for the different ways of cutting the
// input into blocks. Tests that depend on one particular block size or on a single call use Feed
// or ScanInput directly and look at the messages that reached the screen. The emulator's state,
// the settings and the input pointer are globals, so a test that replaces the settings or the
// pointer puts them back at its end.
#define ESC "\033"
#define CSI "\033["

struct ScreenCase {
  const char* name;
  std::string setup;  // fed first, whole
  std::string input;
  int row, col;       // the cursor afterwards, 1-based
  // Text is given without trailing blanks, so "" is an empty row, while leading blanks count. Rows
  // that are not listed are not checked, and an empty list leaves only the cursor to compare.
  std::vector<std::pair<int, std::string>> rows;  // rows that must read so
};

// Rows 1 and 2 hold text and the cursor stands on row 1, column 3.
const std::string kTwoRows = "AAAA\r\nBBBB" CSI "1;3H";

// Parameters are 16 bits wide: 65537 becomes 1, so CUU goes from row 5 to row 4. Controls act in
// mid-sequence: from column 20, the BS in "1\b0D" moves to 19, then the parameter 10 moves to 9.
// ED 1 and EL 1 include the cursor's cell, so at column 3 only the fourth A is left. Keep kTwoRows
// above this table, since objects in one file are built in order of definition. "\x9b" "2J" is
// split because a hex escape would take the 2 as one more digit.
const ScreenCase kScreenCases[] = {
    {"text is written", "", "ABCD", 1, 5, {{1, "ABCD"}}},
    {"ED 2 erases all", kTwoRows, CSI "2J", 1, 3, {{1, ""}, {2, ""}}},
    {"ED erases from the cursor", kTwoRows, CSI "J", 1, 3, {{1, "AA"}, {2, ""}}},
    {"ED 0 erases from the cursor", kTwoRows, CSI "0J", 1, 3, {{1, "AA"}, {2, ""}}},
    {"ED 1 erases up to the cursor", kTwoRows, CSI "1J", 1, 3, {{1, "   A"}, {2, "BBBB"}}},
    {"ED 3 does nothing", kTwoRows, CSI "3J", 1, 3, {{1, "AAAA"}, {2, "BBBB"}}},
    {"EL erases to the end", kTwoRows, CSI "K", 1, 3, {{1, "AA"}, {2, "BBBB"}}},
    {"EL 1 erases to the cursor", kTwoRows, CSI "1K", 1, 3, {{1, "   A"}}},
    {"EL 2 erases the line", kTwoRows, CSI "2K", 1, 3, {{1, ""}, {2, "BBBB"}}},
    {"EL 5 does nothing", kTwoRows, CSI "5K", 1, 3, {{1, "AAAA"}}},
    {"CUP with an empty row", "", CSI ";5H", 1, 5, {}},
    {"CUP with an empty column", "", CSI "5;H", 5, 1, {}},
    {"CUP without parameters homes", CSI "5;5H", CSI "H", 1, 1, {}},
    {"HVP", "", CSI "3;7f", 3, 7, {}},
    {"CUP beyond the screen clamps", "", CSI "30;99H", 24, 80, {}},
    {"CUP with positions of 32768 and above: the last row and column", "", CSI "40000;65535H", 24, 80, {}},
    {"CUP row 32768", "", CSI "32768;2H", 24, 2, {}},
    {"CUU 0 moves one row", CSI "5;5H", CSI "0A", 4, 5, {}},
    {"CUU 65537 wraps to 1", CSI "5;5H", CSI "65537A", 4, 5, {}},
    {"CUD, CUF, CUB", CSI "5;5H", CSI "2B" CSI "3C" CSI "D", 7, 7, {}},
    {"CUU without a parameter", CSI "5;5H", CSI "A", 4, 5, {}},
    {"a CR inside a sequence acts and the sequence goes on", CSI "20;10H", CSI "12\r3A", 1, 1, {}},
    {"a BS inside a parameter acts; the parameter goes on", CSI "1;20H", CSI "1\b0D", 1, 9, {}},
    {"CAN cancels: the final is text", "", CSI "5\030A", 1, 2, {{1, "A"}}},
    {"SUB cancels and shows itself", "", CSI "5\032A", 1, 3, {{1, "\032A"}}},
    {"ESC inside a sequence restarts", kTwoRows, CSI "5" CSI "2J", 1, 3, {{1, ""}, {2, ""}}},
    {"ESC space x is one sequence, unknown: nothing is written", "", ESC " xq", 1, 2, {{1, "q"}}},
    {"an unknown CSI final ends it silently", "", CSI "5zq", 1, 2, {{1, "q"}}},
    {"ESC [ h without a parameter ends silently", "", CSI "hq", 1, 2, {{1, "q"}}},
    {"0x9B [ A is ESC [ A", CSI "5;5H", "\x9b[A", 4, 5, {}},
    {"0x9B 2 J writes only the J", "", "\x9b" "2J", 1, 2, {{1, "J"}}},
    {"bytes above 127 are their 7-bit codes", "", "\xc1\xe2", 1, 3, {{1, "Ab"}}},
    {"DECSC and DECRC", CSI "5;10H" ESC "7" CSI "H", ESC "8", 5, 10, {}},
    {"IND at the bottom scrolls", "top" CSI "24;1H", ESC "D", 24, 1, {{1, ""}}},
    {"RI at the top scrolls down", "top" CSI "H", ESC "M", 1, 1, {{1, ""}, {2, "top"}}},
    {"NEL", "ab", ESC "E", 2, 1, {}},
    {"HTS sets a stop", CSI "1;5H" ESC "H\r", "\t", 1, 5, {}},
    {"TBC 3 clears every stop", "", CSI "3g\t", 1, 80, {}},
    {"TBC clears the stop at the cursor", CSI "1;9H", CSI "g\r\t", 1, 17, {}},
    {"TBC 0 clears the stop at the cursor", CSI "1;9H", CSI "0g\r\t", 1, 17, {}},
    {"DECSTBM limits scrolling", "1\r\n2\r\n3\r\n4\r\n5", CSI "2;4r" CSI "4;1H\n", 4, 1,
     {{1, "1"}, {2, "3"}, {3, "4"}, {4, ""}, {5, "5"}}},
    {"DECSTBM without parameters is the whole screen", CSI "2;4r", CSI "r" CSI "24;1H\n", 24, 1, {}},
    {"DECOM addresses inside the region", CSI "5;20r", CSI "?6h" CSI "2;3H", 6, 3, {}},
    {"IL and DL", "1\r\n2\r\n3" CSI "2;1H", CSI "L" CSI "3M", 2, 1, {{1, "1"}, {2, ""}, {3, ""}}},
    {"DCH", "abcdef" CSI "1;2H", CSI "2P", 1, 2, {{1, "adef"}}},
    {"IRM inserts", "abc\r", CSI "4hX", 1, 2, {{1, "Xabc"}}},
    {"IRM reset overwrites", "abc\r" CSI "4h", CSI "4lX", 1, 2, {{1, "Xbc"}}},
    {"LNM: line feed is a new line", "abc", CSI "20h\n", 2, 1, {}},
    {"without LNM a line feed keeps the column", "abc", "\n\v\f", 4, 4, {}},
    {"DECAWM reset: no wrap at the margin", "", CSI "?7l" + std::string(85, 'x') + "y", 1, 80,
     {{1, std::string(79, 'x') + "y"}, {2, ""}}},
    {"DECALN fills the screen with E", "", ESC "#8", 1, 1, {{1, std::string(80, 'E')}, {24, std::string(80, 'E')}}},
    {"ESC # 3 to 6 do nothing", "", ESC "#3" ESC "#6x", 1, 2, {{1, "x"}}},
    {"ESC [ ? 2 h and ESC [ ? h change nothing", CSI "5;5H", CSI "?2h" CSI "?h" CSI "A", 4, 5, {}},
    {"a DEC private mode with an unknown final ends silently", "", CSI "?7xq", 1, 2, {{1, "q"}}},
    {"DECCOLM: 132 columns", "", CSI "?3h" CSI "1;200H", 1, 132, {}},
    {"ESC [ ? 2 l: the ESC after it is read by VT52", CSI "5;5H", CSI "?2l" ESC "A", 4, 5, {}},
    {"ESC [ ? 2 l X: X is VT52's first byte", "", CSI "?2lX", 1, 2, {{1, "X"}}},

    // Sequences with intermediates and parameter markers that the terminal
    // does not have are read to their final and dropped whole.
    {"ESC * B (G2 designation)", "", ESC "*Bq", 1, 2, {{1, "q"}}},
    {"ESC + B (G3 designation)", "", ESC "+Bq", 1, 2, {{1, "q"}}},
    {"ESC ' , waits for its final", "", ESC "',Xq", 1, 2, {{1, "q"}}},
    {"ESC ( with a second intermediate", "", ESC "(%5q", 1, 2, {{1, "q"}}},
    {"ESC # with an intermediate", "", ESC "# 8q", 1, 2, {{1, "q"}}},
    {"ESC [ ! p (soft reset)", "", CSI "!pq", 1, 2, {{1, "q"}}},
    {"ESC [ > c (secondary identify)", "", CSI ">cq", 1, 2, {{1, "q"}}},
    {"ESC [ = c (tertiary identify)", "", CSI "=cq", 1, 2, {{1, "q"}}},
    {"ESC [ > with parameters", "", CSI ">1;2mq", 1, 2, {{1, "q"}}},
    {"ESC [ 2 SP q (cursor style)", "", CSI "2 qq", 1, 2, {{1, "q"}}},
    {"ESC [ ? 1 $ p (mode request)", "", CSI "?1$pq", 1, 2, {{1, "q"}}},
    {"a colon in the parameters", "", CSI "1:2Hq", 1, 2, {{1, "q"}}},
    {"a marker after a parameter", "", CSI "1?Hq", 1, 2, {{1, "q"}}},
    {"a final with an intermediate does nothing", CSI "5;5H", CSI "2 A", 5, 5, {}},
    {"CAN cancels an unknown sequence", "", CSI ">\030c", 1, 2, {{1, "c"}}},
    {"ESC restarts an unknown sequence", kTwoRows, CSI "=5" CSI "2J", 1, 3, {{1, ""}, {2, ""}}},
    {"a control inside an unknown sequence acts", CSI "3;5H", CSI ">\r1c", 3, 1, {}},

    // Every cursor motion forgets a pending wrap: "x" overwrites the last
    // column (or lands where the motion went); only a write wraps.
    {"a write after the last column wraps", CSI "1;80HX", "x", 2, 2, {{1, std::string(79, ' ') + "X"}, {2, "x"}}},
    {"BS BS HT HT", CSI "1;80HX", "\b\b\t\tx", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},
    {"HT at the last column", CSI "1;80HX", "\tx", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},
    {"BS and CUF", CSI "1;80HX", "\b" CSI "Cx", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},
    {"CUF at the last column", CSI "1;80HX", CSI "Cx", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},
    {"CR and CUF", CSI "1;80HX", "\r" CSI "79Cx", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},
    {"CUU", CSI "2;80HX", CSI "Ax", 1, 80, {{1, std::string(79, ' ') + "x"}, {3, ""}}},
    {"CUD", CSI "1;80HX", CSI "Bx", 2, 80, {{2, std::string(79, ' ') + "x"}, {3, ""}}},
    {"LF", CSI "1;80HX", "\nx", 2, 80, {{2, std::string(79, ' ') + "x"}, {3, ""}}},
    {"IND", CSI "1;80HX", ESC "Dx", 2, 80, {{2, std::string(79, ' ') + "x"}, {3, ""}}},
    {"RI", CSI "2;80HX", ESC "Mx", 1, 80, {{1, std::string(79, ' ') + "x"}, {3, ""}}},
    {"IND at the bottom margin scrolls, then no wrap", CSI "24;80HX", ESC "Dx", 24, 80,
     {{23, std::string(79, ' ') + "X"}, {24, std::string(79, ' ') + "x"}}},
    {"DECRC to the last column", CSI "1;80H" ESC "7X", ESC "8x", 1, 80, {{1, std::string(79, ' ') + "x"}, {2, ""}}},

    // RIS: the terminal as it starts.
    {"RIS erases the screen and homes the cursor", "ab\r\nc" CSI "5;5H", ESC "c", 1, 1, {{1, ""}, {2, ""}}},
    {"RIS brings back a tab stop every eight columns", CSI "3g" CSI "1;3H" ESC "H", ESC "c\t\t", 1, 17, {}},
    {"RIS makes the whole screen the region, origin mode off", CSI "5;10r" CSI "?6h", ESC "c" CSI "20;3H", 20, 3, {}},
    {"RIS: the region scrolls whole", CSI "5;10r", ESC "c1" CSI "24;1H\n", 24, 1, {{1, ""}}},
    {"RIS ends insert mode", CSI "4h", ESC "cab\rX", 1, 2, {{1, "Xb"}}},
    {"RIS puts the saved cursor home", CSI "5;5H" ESC "7", ESC "c" CSI "3;3H" ESC "8", 1, 1, {}},
    {"RIS: both character sets normal, G0 invoked", ESC "(A" ESC ")0\016", ESC "c#\016#", 1, 3, {{1, "##"}}},

    // The British set: "#" is the pound sign.
    {"ESC ( A: the British set in G0", "", ESC "(Aa#b", 1, 4, {{1, "a\xA3" "b"}}},
    {"ESC ) A: the British set in G1, through SO", ESC ")A", "#\016#\017#", 1, 4, {{1, "#\xA3#"}}},
    {"ESC ( B after the British set: the normal set", ESC "(A", ESC "(B#", 1, 2, {{1, "#"}}},
};

TEST_F(EmulationTest, Vt100ScreenEffects) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.name);
    // The check may run many times for one case, so it must only read the state and not change it.
    EverySplit(TERM_VT100, c.setup, c.input, [&] {
      EXPECT_EQ(Cursor(), std::make_pair(c.row, c.col));
      for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << "row " << row;
    });
  }
}

// One attribute comparison, made on the single character that the input prints. The compare is for
// equality, so a bit that should not be set fails the case just as a missing one does.
struct AttrCase {
  const char* name;
  std::string input;  // ends with the character whose attribute is read, at row 1, column 1
  BYTE attr;
};

// Fifteen parameters with their separators. In "1;7m" after them, 1 is the 16th parameter and 7
// the 17th; in "7m" the 7 is the 16th and still counts. Like kTwoRows, it must be defined before
// the table that uses it.
const std::string k15Zeros = "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;";

// In "1;m" the empty last parameter is not counted; were it read as 0, it would clear the bold
// again. ESC ( changes G0, which is in force at the start, so graphics show at once, while ESC )
// changes G1, which shows only after SO (\016) and until SI (\017). The graphics bit belongs to
// the character set and not to the renditions, which is why SGR 0 leaves it set.
const AttrCase kAttrCases[] = {
    {"SGR 1;4;7", CSI "1;4;7mX", ATTR_BOLD | ATTR_UNDERLINE | ATTR_REVERSE},
    {"SGR 1; carries only 1", CSI "1;mX", ATTR_BOLD},
    {"SGR without parameters is 0", CSI "1;5m" CSI "mX", 0},
    {"SGR 22 24 25 27 28 clear", CSI "1;4;5;7;8m" CSI "22;24;25;27mX", ATTR_INVISIBLE},
    {"SGR 5 and 8", CSI "5;8mX", ATTR_BLINK | ATTR_INVISIBLE},
    {"seventeen parameters: the 17th is dropped", CSI + k15Zeros + "1;7mX", ATTR_BOLD},
    {"sixteen parameters all apply", CSI + k15Zeros + "7mX", ATTR_REVERSE},
    {"SCS G0 graphics while SI is in force shows at once", ESC "(0X", ATTR_GRAPHICS},
    {"SCS G0 2 is graphics too", ESC "(2X", ATTR_GRAPHICS},
    {"SCS G1 graphics shows only after SO", ESC ")0X", 0},
    {"SO invokes G1", ESC ")0\016X", ATTR_GRAPHICS},
    {"SI invokes G0 again", ESC ")0\016\017X", 0},
    {"SCS G0 B back to normal", ESC "(0" ESC "(BX", 0},
    {"SCS G0 A and 1 are normal", ESC "(0" ESC "(A" ESC "(0" ESC "(1X", 0},
    {"SCS < designates nothing", ESC "(0" ESC "(<X", ATTR_GRAPHICS},
    {"SGR 0 keeps the graphics set", ESC "(0" CSI "1m" CSI "0mX", ATTR_GRAPHICS},
    {"ESC [ ? 2 l shows the normal set", ESC "(0" CSI "?2lX", 0},
    {"the British set is no graphics", ESC "(0" ESC "(AX", 0},
    {"an unknown SGR with an intermediate changes nothing", CSI "1 mX", 0},
    {"a private SGR changes nothing", CSI ">4mX", 0},
    {"RIS: no renditions", CSI "1;4;7m" ESC "cX", 0},
    {"RIS: the normal set", ESC "(0" ESC "cX", 0},
};

TEST_F(EmulationTest, Vt100Attributes) {
  for (const AttrCase& c : kAttrCases) {
    SCOPED_TRACE(c.name);
    EverySplit(TERM_VT100, "", c.input, [&] { EXPECT_EQ(Attr(1, 1), c.attr); });
  }
}

struct ReplyCase {
  const char* name;
  std::string setup;
  std::string input;
  // Everything that goes out on the line, in order; an empty string demands that no reply is sent.
  // None of the setups holds a request, so the text can only come from the input.
  std::string sent;
};

// In origin mode rows count from the top margin. With the region 5 to 20, CSI 3;7H puts the cursor
// on screen row 5 + 3 - 1 = 7, and the report gives 7 - 5 + 1 = 3. A cursor restored to row 2,
// above the region, would come out as -2, and the report gives 1 instead.
const ReplyCase kReplyCases[] = {
    {"DECID", "", ESC "Z", ESC "[?1;0c"},
    {"DA", "", CSI "c", ESC "[?1;0c"},
    {"DA 0", "", CSI "0c", ESC "[?1;0c"},
    {"DA 1 is not answered", "", CSI "1c", ""},
    {"DSR 5: terminal OK", "", CSI "5n", ESC "[0n"},
    {"DSR 6: the cursor report", CSI "7;12H", CSI "6n", ESC "[7;12R"},
    {"DSR 6 counts rows from the top margin in origin mode", CSI "5;20r" CSI "?6h", CSI "6n", ESC "[1;1R"},
    {"DSR 6 in origin mode, inside the region", CSI "5;20r" CSI "?6h" CSI "3;7H", CSI "6n", ESC "[3;7R"},
    {"DSR 6 in origin mode, the cursor restored above the region", CSI "2;3H" ESC "7" CSI "5;20r" CSI "?6h" ESC "8",
     CSI "6n", ESC "[1;3R"},
    {"DSR 6 after origin mode: from the top of the screen", CSI "5;20r" CSI "?6h" CSI "3;7H" CSI "?6l" CSI "7;2H",
     CSI "6n", ESC "[7;2R"},
    {"DSR 3 is not answered", "", CSI "3n", ""},
    {"ESC [ n without a parameter is not answered", "", CSI "n", ""},
    {"ESC [ > c is not answered", "", CSI ">c", ""},
    {"ESC [ = c is not answered", "", CSI "=c", ""},
    {"ESC [ > 0 c is not answered", "", CSI ">0c", ""},
    {"DA with an intermediate is not answered", "", CSI " c", ""},
    {"DECREQTPARM 2 is not answered", "", CSI "2x", ""},
    {"two requests in one block", "", ESC "Z" CSI "5n", ESC "[?1;0c" ESC "[0n"},
};

TEST_F(EmulationTest, Vt100Replies) {
  for (const ReplyCase& c : kReplyCases) {
    SCOPED_TRACE(c.name);
    EverySplit(TERM_VT100, c.setup, c.input, [&] { EXPECT_EQ(Sent(), c.sent); });
  }
}

// The report of the line parameters: parity (1 none, 4 odd, 5 even), bits
// (1 eight, 2 seven), both speeds as codes, clock multiplier 1, switches 0.
TEST_F(EmulationTest, DecreqtparmReportsTheLineParameters) {
  // The first number of the reply follows the request: none or 0 gives 2, and 1 gives 3, while
  // request 2 gets no answer. Mark and space parity are reported as 1, the same as no parity.
  // 38400 and 115200 share the code 128. For example 1200 baud, seven bits, even parity gives
  // 5;2;64;64 in the middle of the reply.
  struct {
    const char* input;
    DWORD baud;
    BYTE byteSize, parity;
    const char* reply;
  } const cases[] = {
      {CSI "x", 9600, 8, NOPARITY, ESC "[2;1;1;112;112;1;0x"},
      {CSI "0x", 1200, 7, EVENPARITY, ESC "[2;5;2;64;64;1;0x"},
      {CSI "1x", 19200, 7, ODDPARITY, ESC "[3;4;2;120;120;1;0x"},
      {CSI "1x", 134, 7, MARKPARITY, ESC "[3;1;2;24;24;1;0x"},
      {CSI "0x", 110, 7, SPACEPARITY, ESC "[2;1;2;16;16;1;0x"},
      {CSI "0x", 300, 8, NOPARITY, ESC "[2;1;1;48;48;1;0x"},
      {CSI "0x", 38400, 8, NOPARITY, ESC "[2;1;1;128;128;1;0x"},
      {CSI "0x", 115200, 8, NOPARITY, ESC "[2;1;1;128;128;1;0x"},
      {CSI "2x", 9600, 8, NOPARITY, ""},
  };
  for (const auto& c : cases) {
    // Adding 1 skips the ESC byte, so that the trace prints as plain text such as "[0x at 1200".
    SCOPED_TRACE(std::string(c.input + 1) + " at " + std::to_string(c.baud));
    Fresh();
    // The reply is made from the line parameters in shell.dcb, so they are filled in before the
    // request is fed, and after Fresh.
    shell.dcb.BaudRate = c.baud;
    shell.dcb.ByteSize = c.byteSize;
    shell.dcb.Parity = c.parity;
    Feed(c.input);
    EXPECT_EQ(Sent(), c.reply);
  }
}

// A full reset brings back every mode as the saved settings start it,
// whatever the host made of them, and leaves the settings as they are.
TEST_F(EmulationTest, RisBringsBackTheModesOfTheSettings) {
  const TERMSETTINGS before = settings;
  // Both values are needed: with one alone, a reset that forced every mode to that fixed value
  // would pass without reading the settings.
  for (UINT16 on : {0, 1}) {
    SCOPED_TRACE(on ? "settings on" : "settings off");
    settings.cursorKeys = settings.altKeypad = settings.autoLfCr = settings.localEcho = on;
    settings.lineWrap = settings.reverseVideo = settings.cursorShown = settings.smoothScroll = on;
    settings.columns = on ? 132 : 80;
    // The terminal starts at the width the settings do not ask for, so the column check below
    // passes only if the reset really switches.
    Fresh(TERM_VT100, on ? 80 : 132);
    // Each mode is driven to the opposite of its setting, so a mode that the reset forgets stays
    // wrong and is found. Mode 12 runs the other way round: h turns local echo off and l turns it
    // on.
    Feed(on ? CSI "?1l" ESC ">" CSI "20l" CSI "12h" CSI "?7l" CSI "?5l" CSI "?25l" CSI "?4l"
            : CSI "?1h" ESC "=" CSI "20h" CSI "12l" CSI "?7h" CSI "?5h" CSI "?25h" CSI "?4h");
    // Copied after the mode sequences and before the reset, so that the comparison at the end of
    // the pass judges the reset alone.
    const TERMSETTINGS held = settings;
    Feed(ESC "c");
    EXPECT_EQ(termModes.cursorKeys, on);
    EXPECT_EQ(termModes.altKeypad, on);
    EXPECT_EQ(termModes.autoLfCr, on);
    EXPECT_EQ(shell.localEchoOn, on);
    // The echo bit of the line state has to follow the setting together with localEchoOn, while
    // LS_SEND stays set in both passes.
    EXPECT_EQ(shell.lineState, on ? LS_SEND | LS_ECHO : LS_SEND);
    EXPECT_EQ(termModes.reverse, on);
    EXPECT_EQ(termModes.cursorShown, on);
    // Wrapping and smooth scrolling are asked of the screen window with a message, as it holds
    // these two modes itself.
    EXPECT_EQ(SendMessage(screen_, STM_GETMODE, STMODE_WRAP, 0), on);
    EXPECT_EQ(SendMessage(screen_, STM_GETMODE, STMODE_SMOOTH, 0), on);
    EXPECT_EQ(shell.screen.nCols, settings.columns);
    EXPECT_EQ(emulator.curTermType, TERM_VT100);
    // The whole structure is compared, so a change to a setting that has no check of its own is
    // noticed as well.
    EXPECT_EQ(std::memcmp(&held, &settings, sizeof settings), 0);
  }
  settings = before;
}

// The column count changes only when the settings' differs: a reset at
// the same width switches nothing.
TEST_F(EmulationTest, RisSwitchesColumnsOnlyToAnotherWidth) {
  const TERMSETTINGS before = settings;
  settings.columns = 80;
  Feed(ESC "c");
  EXPECT_TRUE(Messages(STM_COMMAND, STCMD_COLUMNS).empty());
  // The screen must still get its one reset command. This also shows that the empty list above is
  // not due to the sequence having been lost.
  EXPECT_EQ(Messages(STM_COMMAND, STCMD_RESET).size(), 1u);
  settings = before;
}

struct ModeCase {
  const char* name;
  std::string setup;
  std::string input;
  // The address of a live global, not a copy: it is read each time the check runs, after the input
  // has been fed. Only variables of type BOOL fit here; modes held by the screen window are tested
  // separately.
  const BOOL* field;
  BOOL value;
};

// Parameters are applied from left to right until one switches the terminal. In "?7;2;1l" the 2
// selects VT52, so the 1 has no effect and cursorKeys keeps the 1 that the setup gave it. For mode
// 12 the value is inverted, since setting it means no local echo.
const ModeCase kModeCases[] = {
    {"DECCKM set", "", CSI "?1h", &termModes.cursorKeys, 1},
    {"DECCKM reset", CSI "?1h", CSI "?1l", &termModes.cursorKeys, 0},
    {"DECKPAM", "", ESC "=", &termModes.altKeypad, 1},
    {"DECKPNM", ESC "=", ESC ">", &termModes.altKeypad, 0},
    {"LNM set", "", CSI "20h", &termModes.autoLfCr, 1},
    {"LNM reset", CSI "20h", CSI "20l", &termModes.autoLfCr, 0},
    {"DECSCNM set", "", CSI "?5h", &termModes.reverse, 1},
    {"DECSCNM reset", CSI "?5h", CSI "?5l", &termModes.reverse, 0},
    {"DECTCEM reset", "", CSI "?25l", &termModes.cursorShown, 0},
    {"DECTCEM set", CSI "?25l", CSI "?25h", &termModes.cursorShown, 1},
    {"SRM set: no local echo", "", CSI "12h", &shell.localEchoOn, 0},
    {"SRM reset: local echo", "", CSI "12l", &shell.localEchoOn, 1},
    {"several DEC modes in one sequence", "", CSI "?5;1;7h", &termModes.cursorKeys, 1},
    {"unknown ANSI modes are ignored", "", CSI "1;2;3;20h", &termModes.autoLfCr, 1},
    {"ESC [ ? 7 ; 2 ; 1 l: the 1 after the switch is never applied", CSI "?1h", CSI "?7;2;1l",
     &termModes.cursorKeys, 1},
};

TEST_F(EmulationTest, Vt100LiveModes) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    EverySplit(TERM_VT100, c.setup, c.input, [&] { EXPECT_EQ(*c.field, c.value); });
  }
}

TEST_F(EmulationTest, Vt100ScreenModes) {
  // The cases that end with a mode turned back first drive it to the other value, so they cannot
  // pass merely because the screen started that way. The last one shows that the 7 before the
  // switch to VT52 has already been applied.
  struct {
    const char* input;
    WPARAM mode;
    LRESULT value;
  } const cases[] = {
      {CSI "?7l", STMODE_WRAP, 0},
      {CSI "?7l" CSI "?7h", STMODE_WRAP, 1},
      {CSI "?4h", STMODE_SMOOTH, 1},
      {CSI "?4h" CSI "?4l", STMODE_SMOOTH, 0},
      {CSI "?7;2;1l", STMODE_WRAP, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EverySplit(TERM_VT100, "", c.input, [&] { EXPECT_EQ(SendMessage(screen_, STM_GETMODE, c.mode, 0), c.value); });
  }
}

// The local-echo mode changes where the line's bytes go, unless the
// terminal is Local.
TEST_F(EmulationTest, SrmFollowsTheLineState) {
  // LS_ECHO without LS_SEND is the Local state, and both sequences must leave it alone: adding
  // LS_SEND would start sending, and removing LS_ECHO would leave the bytes nowhere to go. With
  // LS_SEND set, 12l adds LS_ECHO and 12h takes it away.
  struct {
    UINT16 before;
    const char* input;
    UINT16 after;
  } const cases[] = {
      {LS_SEND, CSI "12l", LS_SEND | LS_ECHO},
      {LS_SEND | LS_ECHO, CSI "12h", LS_SEND},
      {LS_ECHO, CSI "12h", LS_ECHO},
      {LS_ECHO, CSI "12l", LS_ECHO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Fresh();
    shell.lineState = c.before;
    Feed(c.input);
    EXPECT_EQ(shell.lineState, c.after);
  }
}

TEST_F(EmulationTest, Vt100SwitchesToVt52) {
  Feed(CSI "?7;2;1l");
  EXPECT_EQ(emulator.curTermType, TERM_VT52);
  // The scan function has to change together with the terminal type, or the bytes that follow
  // would still be read by the VT100 rules.
  EXPECT_EQ(emulator.scan, ScanVt52);
  // VT100's own state is kept: its condition until it is selected again.
  EXPECT_EQ(vt100Scanner.startCond, vt100::DEC_PARAM_END);
  // Selecting the terminal again must put its condition back to TEXT. Otherwise its next bytes
  // would be taken as the rest of the sequence that made the switch.
  SelectEmulator(TERM_VT100);
  EXPECT_EQ(vt100Scanner.startCond, vt100::TEXT);
}

// ScanInput returns 1 at the switch with the rest of the block unread, the
// look-ahead given back.
TEST_F(EmulationTest, ScanInputReturnsAtTheSwitch) {
  BYTE bytes[] = "\033[?2lXY";
  // Seven bytes: the five of the sequence, then X and Y. The closing zero of the literal is not
  // counted.
  INPUTCURSOR in{bytes, 7};
  emulationHost.input = &in;
  EXPECT_EQ(ScanInput(), 1);
  EXPECT_EQ(in.count, 2);
  // Five bytes are used up, so the pointer stands at the X. A look-ahead byte that was not given
  // back would be lost to the terminal that takes over.
  EXPECT_EQ(in.next, bytes + 5);
  // The second call goes on from the same cursor with the VT52 scanner, which writes the two
  // letters and returns 0 at the end of the block.
  EXPECT_EQ(ScanInput(), 0);
  EXPECT_EQ(in.count, 0);
  EXPECT_EQ(Row(1), "XY");
  // The cursor used here is a local variable, so the global pointer must not be left pointing at
  // it when the test ends.
  emulationHost.input = &shell.rxCursor;
}

TEST_F(EmulationTest, RenditionsGoOutOneByOneInOrder) {
  struct {
    std::string input;
    // The values in the order the screen receives them. An empty parameter before a separator
    // counts as 0 but an empty last one is dropped, so ";;m" gives two zeros; "m" alone gives one.
    // 65535 arrives as -1 because the 16-bit parameter is passed on as a signed number.
    std::vector<LPARAM> renditions;
  } const cases[] = {
      {CSI "1;4;7m", {1, 4, 7}},
      {CSI "1;m", {1}},
      {CSI "m", {0}},
      {CSI ";;m", {0, 0}},
      {CSI "65535m", {-1}},
      {CSI + k15Zeros + "1;7m", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Feed(c.input);
    std::vector<LPARAM> seen;
    // There is no Fresh between the cases, so this relies on Messages holding only what the latest
    // Feed caused.
    for (const ScreenMsg& m : Messages(STM_COMMAND, STCMD_ATTRIBUTE)) seen.push_back(m.lParam);
    EXPECT_EQ(seen, c.renditions);
  }
}

// A run is one request with its count; text split by a block is two writes.
TEST_F(EmulationTest, RunsAreOneRequest) {
  // Most rows expect one message whose value is the length of the run. SO is different: repeating
  // it changes nothing, so its single message carries 0 and not a count. LF, VT and FF count as
  // one run, which is why "\n\v\f\n" gives 4. With blocks of 2, "ABCD" must come as two writes,
  // since a run does not wait for the next block.
  struct {
    const char* input;
    size_t block;
    UINT msg;
    WPARAM code;
    std::vector<LPARAM> values;  // STM_WRITE: the lengths
  } const cases[] = {
      {"\016\016\016", 128, STM_COMMAND, STCMD_CHARSET, {0}},
      {"\t\t\t", 128, STM_COMMAND, STCMD_TAB, {3}},
      {"\b\b", 128, STM_COMMAND, STCMD_BACKSPACE, {2}},
      {"\r\r\r\r", 128, STM_COMMAND, STCMD_CR, {4}},
      {"\n\v\f\n", 128, STM_COMMAND, STCMD_INDEX, {4}},
      {"ABCD", 2, STM_WRITE, 0, {2, 2}},
      {"ABCD", 128, STM_WRITE, 0, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Feed(c.input, c.block);
    std::vector<LPARAM> seen;
    for (const ScreenMsg& m : Messages(c.msg, c.code))
      seen.push_back(c.msg == STM_WRITE ? static_cast<LPARAM>(m.text.size()) : m.lParam);
    EXPECT_EQ(seen, c.values);
  }
}

TEST_F(EmulationTest, AWholeBlockOfTextIsOneWrite) {
  Feed(std::string(128, 'q'));
  // An assertion that ends the test, because the next line reads element 0 and must not do so on
  // an empty list.
  ASSERT_EQ(Messages(STM_WRITE, 0).size(), 1u);
  EXPECT_EQ(Messages(STM_WRITE, 0)[0].text.size(), 128u);
  Feed("r");
  // Of the 128 letters 80 fill the first row and 48 go to the second, so the next one lands in
  // column 49.
  EXPECT_EQ(Row(2), std::string(48, 'q') + "r");
}

// A block longer than the token buffer (the shell never makes one) is cut
// into runs of 128 and loses nothing.
TEST_F(EmulationTest, ALongerBlockIsCutIntoRuns) {
  std::string text;
  // The letters repeat only every 26 characters, so a byte lost or doubled at a cut shifts the
  // text after it and shows in the rows.
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  // The cursor is built by hand so that all 300 bytes reach the scanner in one block, which Feed
  // would otherwise cut up.
  INPUTCURSOR in{reinterpret_cast<BYTE*>(text.data()), static_cast<INT16>(text.size())};
  emulationHost.input = &in;
  EXPECT_EQ(ScanInput(), 0);
  emulationHost.input = &shell.rxCursor;
  std::vector<size_t> lengths;
  for (const ScreenMsg& m : Messages(STM_WRITE, 0)) lengths.push_back(m.text.size());
  EXPECT_EQ(lengths, (std::vector<size_t>{128, 128, 44}));
  // On 80 columns the 300 characters fill three rows and 60 columns of the fourth.
  EXPECT_EQ(Row(1) + Row(2) + Row(3) + Row(4), text);
}

TEST_F(EmulationTest, BellRingsOncePerBelWhenOn) {
  // The counter runs on from earlier tests, so only the difference from this value means anything.
  int before = plat::testing::BeepCount();
  Feed("\a\a\a");
  EXPECT_EQ(plat::testing::BeepCount(), before);
  termModes.warningBell = TRUE;
  // Three bells in the text and two inside the sequence make five. The sequence must survive them:
  // its parameters are still 1 and 2, so the cursor ends at row 1, column 2.
  Feed("\a\a\a" CSI "1\a;2\aH");
  EXPECT_EQ(plat::testing::BeepCount(), before + 5);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
}

// Text is taken in groups of eight where it can, byte by byte where a block
// is too short for a group: both ways end with the same screen, whatever
// ends the run (a control, an escape sequence, a byte with its eighth bit,
// under the seven-bit mask and without it) and wherever in a group it falls.
TEST_F(EmulationTest, TextEndsTheSameInGroupsAndByteByByte) {
  // The last but one entry is ESC 7 ESC 8, written in pieces because a hex escape would take the
  // digit after it as its own.
  const std::string ends[] = {"\r", "\b", "\033[1m", "\033[m", "\xE1", "\x7F", "\x1B" "7\x1B" "8", "\t"};
  // The mask decides what 0xE1 becomes: under 0x7F it is 0x61, the letter a, and under 0xFF it
  // reaches the scanner with all its bits.
  for (BYTE mask : {BYTE{0x7F}, BYTE{0xFF}})
    for (const std::string& end : ends)
      for (int at = 0; at < 20; ++at) {
        std::string text;
        // The codes stay between "A" and "z", so none is a control. As 5 and 58 share no factor,
        // all forty differ, and a character lost or moved shows up in the comparison.
        for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + (i * 5) % 58);
        text.insert(static_cast<size_t>(at), end);
        std::string rows[2];
        // The first pass feeds large blocks, where groups of eight can be taken; the second feeds
        // single bytes, where no group can form. Fresh starts each from the same screen, and the
        // mask is set after it.
        for (int pass = 0; pass < 2; ++pass) {
          Fresh(TERM_VT100);
          emulator.inputMask = mask;
          Feed(text, pass == 0 ? RX_BUFFER_SIZE : 1);
          // The bar keeps the rows apart, so text that ended up on the wrong row cannot make the
          // two results look equal.
          rows[pass] = Row(1) + "|" + Row(2);
        }
        // The first byte goes through BYTE so that 0xE1 prints as 225 and not as a negative number
        // where char is signed.
        EXPECT_EQ(rows[0], rows[1]) << "mask " << int{mask} << " end " << int{BYTE(end[0])} << " at " << at;
      }
}

}  // namespace
}  // namespace emutest
