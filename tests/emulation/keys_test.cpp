// Key translation: the string every key command sends in every mode of
// both terminals, Num Lock for keypad + - *, and keys echoed locally.
#include <string>

#include "emulation_fixture.h"
#include "plat/testing.h"

namespace emutest {
namespace {

// Runs key commands through TranslateKey and compares the bytes sent to the port, or the cursor,
// with what is expected. A table drives the main test: each row gives the terminal, its modes and
// Num Lock, one command and its string. The other tests let the host's own sequences set the
// modes, and turn on local echo so that a key's string also moves the cursor. The modes and the
// line state are globals, so where Fresh is called, a case sets its own values after it.
#define ESC "\033"

struct KeyCase {
  int terminal;
  bool cursorKeys, altKeypad, numLock;
  WORD command;
  const char* sent;
};

// A step of 20 in the command number keeps the cursor key: 200, 221, 242 and 263 give A, B, C and
// D. On the keypad a step of 40 does so, as 445 sends what 405 sends, but 425 and 465 send
// nothing. In keypad mode digit n ends in 'p' + n, so 405 ends in "u". With Num Lock off the VT100
// keys + - * send themselves even in that mode, while 412 keeps its sequence.
const KeyCase kKeyCases[] = {
    // VT100 cursor block, every modifier alike.
    {TERM_VT100, false, false, true, 200, ESC "[A"},
    {TERM_VT100, false, false, true, 201, ESC "[B"},
    {TERM_VT100, false, false, true, 202, ESC "[C"},
    {TERM_VT100, false, false, true, 203, ESC "[D"},
    {TERM_VT100, false, false, true, 204, ESC "[H"},
    {TERM_VT100, true, false, true, 200, ESC "OA"},
    {TERM_VT100, true, false, true, 204, ESC "OH"},
    {TERM_VT100, true, true, true, 221, ESC "OB"},
    {TERM_VT100, false, false, true, 242, ESC "[C"},
    {TERM_VT100, true, false, true, 263, ESC "OD"},
    // PF keys whatever the modes.
    {TERM_VT100, false, false, true, 300, ESC "OP"},
    {TERM_VT100, true, true, false, 301, ESC "OQ"},
    {TERM_VT100, false, true, true, 302, ESC "OR"},
    {TERM_VT100, false, false, false, 303, ESC "OS"},
    // Keypad, plain and with Ctrl alike.
    {TERM_VT100, false, true, true, 400, ESC "Op"},
    {TERM_VT100, false, true, true, 405, ESC "Ou"},
    {TERM_VT100, false, true, false, 409, ESC "Oy"},
    {TERM_VT100, false, true, true, 445, ESC "Ou"},
    {TERM_VT100, false, false, true, 405, "5"},
    {TERM_VT100, false, false, true, 449, "9"},
    {TERM_VT100, false, true, true, 410, ESC "Ol"},
    {TERM_VT100, false, true, true, 411, ESC "Om"},
    {TERM_VT100, false, true, true, 412, ESC "On"},
    {TERM_VT100, false, true, true, 413, ESC "OM"},
    {TERM_VT100, false, true, false, 410, "+"},
    {TERM_VT100, false, true, false, 411, "-"},
    {TERM_VT100, false, true, false, 412, ESC "On"},
    {TERM_VT100, false, true, false, 413, "*"},
    {TERM_VT100, false, true, false, 453, "*"},
    {TERM_VT100, false, false, true, 410, "+"},
    {TERM_VT100, false, false, true, 412, "."},
    {TERM_VT100, false, false, true, 413, "*"},
    // Keys that send nothing from here.
    {TERM_VT100, false, true, true, 425, ""},
    {TERM_VT100, false, true, true, 465, ""},
    {TERM_VT100, false, true, true, 433, ""},
    {TERM_VT100, false, false, true, 205, ""},
    {TERM_VT100, false, false, true, 206, ""},
    {TERM_VT100, false, false, true, 207, ""},
    {TERM_VT100, false, false, true, 208, ""},
    {TERM_VT100, false, false, true, 209, ""},
    {TERM_VT100, false, false, true, 210, ""},
    {TERM_VT100, false, false, true, 309, ""},
    {TERM_VT100, false, false, true, 414, ""},
    // VT52: no cursor-key mode.
    {TERM_VT52, false, false, true, 200, ESC "A"},
    {TERM_VT52, true, false, true, 200, ESC "A"},
    {TERM_VT52, true, false, true, 223, ESC "D"},
    {TERM_VT52, false, false, true, 204, ESC "H"},
    {TERM_VT52, false, true, true, 300, ESC "P"},
    {TERM_VT52, false, false, true, 303, ESC "S"},
    {TERM_VT52, false, true, true, 405, ESC "?u"},
    {TERM_VT52, false, true, true, 440, ESC "?p"},
    {TERM_VT52, false, false, true, 405, "5"},
    {TERM_VT52, false, true, true, 413, ESC "?M"},
    {TERM_VT52, false, true, false, 413, "*"},
    {TERM_VT52, false, true, false, 412, ESC "?n"},
    {TERM_VT52, false, true, true, 410, ESC "?l"},
    {TERM_VT52, false, true, true, 411, ESC "?m"},
    {TERM_VT52, false, false, true, 411, "-"},
    {TERM_VT52, false, false, true, 209, ""},
    {TERM_VT52, false, true, true, 425, ""},
};

TEST_F(EmulationTest, KeyStrings) {
  for (const KeyCase& k : kKeyCases) {
    SCOPED_TRACE(testing::Message() << "terminal " << k.terminal << " command " << k.command << " ck"
                                    << k.cursorKeys << " kp" << k.altKeypad << " num" << k.numLock);
    Fresh(k.terminal);
    termModes.cursorKeys = k.cursorKeys;
    termModes.altKeypad = k.altKeypad;
    plat::testing::SetNumLock(k.numLock);
    TranslateKey(k.command);
    // An empty expectation is a check too: the command must put nothing on the line.
    EXPECT_EQ(Sent(), k.sent);
  }
  // Num Lock is held outside termModes, so the test itself leaves it on, whatever the last row of
  // the table asked for.
  plat::testing::SetNumLock(true);
}

// The host's mode sequence changes what the key sends.
TEST_F(EmulationTest, HostModesChangeKeys) {
  TranslateKey(200);
  Feed("\033[?1h\033=");
  TranslateKey(200);
  TranslateKey(405);
  // Sent() gathers the output of all three keys, so one comparison checks both the strings and
  // their order.
  EXPECT_EQ(Sent(), ESC "[A" ESC "OA" ESC "Ou");
}

// With local echo the key string also goes through the active scanner.
TEST_F(EmulationTest, EchoedKeysReachTheScreen) {
  Feed("\033[5;5H");
  shell.lineState = LS_SEND | LS_ECHO;
  TranslateKey(200);
  // The echoed ESC [ A is carried out as a cursor movement, from row 5 to row 4, not shown as
  // text.
  EXPECT_EQ(Cursor(), std::make_pair(4, 5));
  EXPECT_EQ(Sent(), ESC "[A");
  Fresh(TERM_VT52);
  // VT52 adds 32 to each zero-based position: "$" is 36, so this goes to row 5, column 5.
  Feed("\033Y$$");
  shell.lineState = LS_ECHO;  // Local: nothing to the port
  TranslateKey(201);
  EXPECT_EQ(Cursor(), std::make_pair(6, 5));
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace emutest
