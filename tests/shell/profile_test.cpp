// Loading section [Tarvek]: defaults, the rule of every key, the colour
// rule, the display-dependent font height and the key list.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

// One expected field: the name printed on failure, a getter and the value. The getter returns
// long, so fields of different integer types fit in one table; text fields such as the port names
// do not, and have tests of their own below.
struct Expect {
  const char* field;
  long (*get)(const TERMSETTINGS&);
  long value;
};
// Expands to the first two members of an Expect, so {F(rows), 24} becomes the text "rows", a
// lambda reading s.rows, and 24. The lambda captures nothing, which is what lets it convert to the
// plain function pointer.
#define F(f) #f, [](const TERMSETTINGS& s) -> long { return s.f; }

// One load: `lines` is the section's body without its header, which load() puts in front.
// displayBits and screenHeight replace the real display for the rules that depend on it.
struct LoadCase {
  const char* name;
  const char* lines;
  INT16 displayBits;
  INT16 screenHeight;
  std::vector<Expect> expect;
};
// GoogleTest finds this by the argument's type, so it must stay in LoadCase's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }


// A case lists just the fields it is about; the others go unchecked. Some values are derived: 263
// is 256 + 7, so its low 8 bits give a byte size of 7; colours 9 and 12 keep their low 3 bits, 1
// and 4; text 2 on screen 2 becomes 5, which is 7 - 2. With 1 display bit a screen colour of 3
// becomes 7 with text 0, while screen 0 gets text 7.
const LoadCase kCases[] = {
    {"empty section gives the defaults", "", 24, 768,
     {{F(baudRate), 1200}, {F(parity), 0}, {F(byteSize), 8}, {F(stopBits), 1},
      {F(parityCheck), 0}, {F(xonXoff), 1}, {F(xoffPoint), 64}, {F(localEcho), 0},
      {F(lineWrap), 0}, {F(autoLfCr), 0}, {F(marginBell), 0}, {F(cursorShown), 1},
      {F(blockCursor), 0}, {F(screenColor), 0}, {F(textColor), 7}, {F(warningBell), 1},
      {F(termType), 100}, {F(reverseVideo), 0}, {F(smoothScroll), 0}, {F(localMode), 0},
      {F(altKeypad), 0}, {F(cursorKeys), 0}, {F(breakEnabled), 1}, {F(bkspIsDelete), 0},
      {F(autoAnswerback), 0}, {F(rows), 24}, {F(columns), 80}, {F(nFontWidth), 8},
      {F(nFontHeight), 13}, {F(sFontWidth), 5}, {F(sFontHeight), 10}, {F(scrollbackLines), 2000}}},
    {"no history", "ScrollbackLines=0\n", 24, 768, {{F(scrollbackLines), 0}}},
    {"a negative history is the default", "ScrollbackLines=-5\n", 24, 768, {{F(scrollbackLines), 2000}}},
    {"a history beyond the limit is the limit", "ScrollbackLines=99999\n", 24, 768,
     {{F(scrollbackLines), 32767}}},
    {"baud rate not in the table", "Baudrate=135\n", 24, 768, {{F(baudRate), 1200}}},
    {"baud rate that is no number", "Baudrate=fast\n", 24, 768, {{F(baudRate), 1200}}},
    {"115200 baud is kept", "Baudrate=115200\n", 24, 768, {{F(baudRate), 115200}}},
    {"7 bits no parity is accepted", "Bytesize=7\nParity=0\n", 24, 768,
     {{F(byteSize), 7}, {F(parity), 0}}},
    {"7 bits space parity is accepted", "Bytesize=7\nParity=4\n", 24, 768,
     {{F(byteSize), 7}, {F(parity), 4}}},
    {"8 bits mark parity becomes 8 none", "Bytesize=8\nParity=3\n", 24, 768,
     {{F(byteSize), 8}, {F(parity), 0}}},
    {"byte size kept in 8 bits", "Bytesize=263\nParity=1\n", 24, 768,
     {{F(byteSize), 7}, {F(parity), 1}}},
    {"Xoff point not in the table", "XoffLim=100\n", 24, 768, {{F(xoffPoint), 64}}},
    {"Xoff point in the table", "XoffLim=768\n", 24, 768, {{F(xoffPoint), 768}}},
    {"local echo is made a flag", "LocalEcho=5\n", 24, 768, {{F(localEcho), 1}}},
    {"VT52", "TermType=52\n", 24, 768, {{F(termType), 52}}},
    {"an unknown terminal is a VT100", "TermType=53\n", 24, 768, {{F(termType), 100}}},
    {"1 row", "Rows=1\n", 24, 768, {{F(rows), 24}}},
    {"2 rows", "Rows=2\n", 24, 768, {{F(rows), 2}}},
    {"50 rows", "Rows=50\n", 24, 768, {{F(rows), 50}}},
    {"51 rows", "Rows=51\n", 24, 768, {{F(rows), 24}}},
    {"0 columns", "Columns=0\n", 24, 768, {{F(columns), 80}}},
    {"100 columns", "Columns=100\n", 24, 768, {{F(columns), 132}}},
    {"text on its own colour", "TextColor=2\nScreenColor=2\n", 24, 768,
     {{F(textColor), 5}, {F(screenColor), 2}}},
    {"colours keep their low 3 bits", "TextColor=9\nScreenColor=12\n", 24, 768,
     {{F(textColor), 1}, {F(screenColor), 4}}},
    {"monochrome, coloured screen", "TextColor=3\nScreenColor=3\n", 1, 768,
     {{F(textColor), 0}, {F(screenColor), 7}}},
    {"monochrome, black screen", "TextColor=5\nScreenColor=0\n", 1, 768,
     {{F(textColor), 7}, {F(screenColor), 0}}},
    {"font sizes of 0, tall screen",
     "NFontWidth=0\nNFontHeight=0\nSFontWidth=0\nSFontHeight=0\n", 24, 768,
     {{F(nFontWidth), 8}, {F(nFontHeight), 13}, {F(sFontWidth), 5}, {F(sFontHeight), 10}}},
    {"font height of 0, low screen", "NFontHeight=0\n", 24, 350, {{F(nFontHeight), 10}}},
    {"missing font height, low screen", "", 24, 399, {{F(nFontHeight), 10}}},
    {"keys in other capitalisation", "baudrate=9600\nROWS=30\ntextcolor=3\n", 24, 768,
     {{F(baudRate), 9600}, {F(rows), 30}, {F(textColor), 3}}},
};

#undef F

// ShellTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LoadProfileTest : public ShellTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadProfileTest, KeepsOrReplacesEachValue) {
  const LoadCase& c = GetParam();
  load(c.lines, c.displayBits, c.screenHeight);
  // EXPECT rather than ASSERT, so that one run reports each wrong field of the case by name.
  for (const Expect& e : c.expect) EXPECT_EQ(e.get(settings), e.value) << e.field;
}

INSTANTIATE_TEST_SUITE_P(Rules, LoadProfileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "1 row" becomes "1_row". Names must also be unique
                           // after this change: two that differ only in punctuation would collide.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Every key of the table, in the order it is read, with its written default.
const char* const kWrittenDefaults[] = {
    "Port1=COM1",      "Port2=COM2",       "Baudrate=1200",    "Parity=0",
    "Bytesize=8",      "Stopbits=1",       "ParityChk=0",      "XonXoff=1",
    "XoffLim=64",      "LocalEcho=0",      "LineWrap=0",       "AutoLFCR=0",
    "MarginBell=0",    "Cursor=1",         "BlockCursor=0",    "ScreenColor=0",
    "TextColor=7",     "WarningBell=1",    "TermType=100",     "ReverseVideo=0",
    "SmoothScroll=0",  "LocalMode=0",      "AltKeypad=0",      "CursorKeys=0",
    "BreakEnabled=1",  "BkspIsDelete=0",   "AutoAnswerback=0", "Rows=24",
    "Columns=80",      "Fontface=Courier", "NFontWidth=8",     "NFontHeight=13",
    "SFontWidth=5",    "SFontHeight=10",   "ScrollbackLines=2000",
};

// The file is compared as a whole, so the order of the 35 written keys counts as well as their
// values. However many keys are filled in, a single notice is expected for the load.
TEST_F(ShellTest, EmptySectionWritesEveryDefaultAndBroadcastsOnce) {
  load("");
  std::string expected = "[Tarvek]\n";
  for (const char* line : kWrittenDefaults) expected += std::string(line) + "\n";
  EXPECT_EQ(readIni(), expected);
  EXPECT_EQ(iniChanges, 1);
  EXPECT_STREQ(settings.port1, "COM1");
  EXPECT_STREQ(settings.port2, "COM2");
  EXPECT_STREQ(settings.fontFace, "Courier");
}

// Comparing the whole text also catches a load that rewrites a key with the same value in another
// place.
TEST_F(ShellTest, CompleteSectionIsLeftAloneAndNotBroadcast) {
  std::string lines;
  for (const char* line : kWrittenDefaults) lines += std::string(line) + "\n";
  load(lines);
  EXPECT_EQ(readIni(), "[Tarvek]\n" + lines);
  EXPECT_EQ(iniChanges, 0);
}

// "COM12345" keeps its first 4 characters, and 31 of the 40 letters of the font name remain. Both
// checks rely on the cut text still ending in a zero.
TEST_F(ShellTest, TextValuesAreCutToTheirFields) {
  load("Port1=COM12345\nFontface=" + std::string(40, 'x') + "\n");
  EXPECT_STREQ(settings.port1, "COM1");
  EXPECT_EQ(std::strlen(settings.fontFace), 31u);
}

// A section whose key names need more than 1024 bytes: the keys after them
// must still be found, so the user's values are kept and nothing is written.
TEST_F(ShellTest, LongSectionKeepsTheUsersValues) {
  std::string lines;
  // Each name takes 25 characters and a zero, so 60 of them fill 1560 bytes of a key list before
  // the first key the program knows.
  for (int i = 0; i < 60; ++i) lines += "ProgrammedStringNumber" + std::to_string(100 + i) + "=$[[A\n";
  std::string users;
  for (const char* line : kWrittenDefaults) users += std::string(line) + "\n";
  // The counts 7 and 13 are the lengths of the replaced texts. The new values differ from the
  // defaults, so a key wrongly taken as missing would show up as 24 or 1200.
  users.replace(users.find("Rows=24"), 7, "Rows=30");
  users.replace(users.find("Baudrate=1200"), 13, "Baudrate=9600");
  load(lines + users);
  EXPECT_EQ(settings.rows, 30);
  EXPECT_EQ(settings.baudRate, 9600);
  EXPECT_EQ(readIni(), "[Tarvek]\n" + lines + users);
  EXPECT_EQ(iniChanges, 0);
}

// The list holds names that each end in a zero. Its three names take 5 + 9 + 8 = 22 bytes, which
// is sizeof list - 1, as the literal adds one more zero. A length of 14 ends just where "Columns"
// begins, so that name must not be found although it is there in memory. "Row" checks that the
// start of a name is no match.
TEST_F(ShellTest, KeyInSectionIgnoresCaseAndStopsAtTheLength) {
  const char list[] = "Rows\0baudRATE\0Columns\0";
  EXPECT_TRUE(KeyInSection(list, "Baudrate", sizeof list - 1));
  EXPECT_TRUE(KeyInSection(list, "columns", sizeof list - 1));
  EXPECT_FALSE(KeyInSection(list, "Columns", 14));
  EXPECT_FALSE(KeyInSection(list, "Row", sizeof list - 1));
}

}  // namespace
