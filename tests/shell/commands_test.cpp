// The command dispatcher, typed characters and the profile strings, with
// COM1 on a pseudo-terminal: what each command sends is read on the far end
// of the line, and local echo shows how it was cut into pieces.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "emulation/emulator.h"
#include "emulation/host.h"
#include "plat/testing.h"
#include "shell/commands.h"
#include "shell/serial.h"
#include "shell_fixture.h"

namespace {

// Each call of the scanner is one SendToLine piece; the raw bytes are kept
// (the scanners' 7-bit mask is not applied here).
std::vector<std::string> pieces;
std::vector<WORD> translated;

INT16 RecordPiece() {
  INPUTCURSOR* in = emulationHost.input;
  pieces.emplace_back(reinterpret_cast<const char*>(in->next), in->count);
  in->next += in->count;
  in->count = 0;
  return 0;
}

void RecordKey(WORD command) { translated.push_back(command); }

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

class CommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    ASSERT_TRUE(WriteProfileString("ports", "COM1", ptsname(master_)));
    shell.commId = static_cast<INT16>(OpenComm("COM1", RX_QUEUE_SIZE, TX_QUEUE_SIZE));
    ASSERT_GE(shell.commId, 0);
    shell.lineState = LS_SEND | LS_ECHO;

    SelectEmulator(TERM_VT100);
    emulator.scan = RecordPiece;
    emulator.translateKey = RecordKey;
    pieces.clear();
    translated.clear();

    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = Plain;
      wc.lpszClassName = "CommandsOwner";
      registered = RegisterClass(&wc);
    }
    hwnd_ = CreateWindow("CommandsOwner", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                         LoadMenu(shell.hInst, "TARVEK"), shell.hInst, nullptr);
    shell.hwndMain = hwnd_;
  }
  void TearDown() override {
    if (hwnd_) DestroyWindow(hwnd_);
    if (shell.commId >= 0) CloseComm(shell.commId);
    if (master_ >= 0) close(master_);
    ShellTest::TearDown();
  }

  void setKey(const char* key, const std::string& value) {
    ASSERT_TRUE(WriteProfileString(shell.productName, key, value.c_str()));
  }

  // What reached the far end of the line: the bytes the pieces hold, read
  // until they have all arrived (or a few seconds have passed).
  std::string onLine() {
    size_t want = Joined(pieces).size();
    plat::testing::RunLoopUntil(
        [&] {
          char buf[256];
          for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) line_.append(buf, n);
          return line_.size() >= want;
        },
        3000);
    return line_;
  }

  int master_ = -1;
  HWND hwnd_ = nullptr;
  std::string line_;
};

// ---- Typed characters -----------------------------------------------------------

struct TypedCase {
  const char* name;
  BYTE ch;
  int repeat;
  BOOL bkspIsDelete, autoLfCr;
  std::vector<std::string> pieces;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

const std::string k32x(32, 'x');
const std::string kCrLf16 = [] {
  std::string s;
  for (int i = 0; i < 16; ++i) s += "\r\n";
  return s;
}();

const TypedCase kTypedCases[] = {
    {"Letter", 'a', 1, FALSE, FALSE, {"a"}},
    {"CountZeroSendsOnce", 'a', 0, FALSE, FALSE, {"a"}},
    {"NegativeCountSendsOnce", 'a', -3, FALSE, FALSE, {"a"}},
    {"Exactly32", 'x', 32, FALSE, FALSE, {k32x}},
    {"RepeatIn32s", 'x', 70, FALSE, FALSE, {k32x, k32x, "xxxxxx"}},
    {"Return", 13, 1, FALSE, FALSE, {"\r"}},
    {"ReturnInNewLineMode", 13, 1, FALSE, TRUE, {"\r\n"}},
    {"RepeatedReturnEachGetsLf", 13, 20, FALSE, TRUE, {kCrLf16, "\r\n\r\n\r\n\r\n"}},
    {"LineFeedNotDoubled", 10, 2, FALSE, TRUE, {"\n\n"}},
    {"BackspaceAsItself", 8, 1, FALSE, FALSE, {"\b"}},
    {"BackspaceSendsDelete", 8, 1, TRUE, FALSE, {"\x7f"}},
    {"DeleteSendsBackspace", 127, 2, TRUE, FALSE, {"\b\b"}},
    {"EightBitCharacter", 0xE9, 1, TRUE, TRUE, {"\xe9"}},
};

class TypedTest : public CommandsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTest, SentInPieces) {
  const TypedCase& c = GetParam();
  shell.curBkspIsDelete = c.bkspIsDelete;
  termModes.autoLfCr = c.autoLfCr;
  SendTypedChar(c.ch, c.repeat);
  EXPECT_EQ(pieces, c.pieces);
  EXPECT_EQ(onLine(), Joined(c.pieces));
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The $ notation -----------------------------------------------------------------

struct DollarCase {
  const char* name;
  std::string value;
  std::string sent;
};
void PrintTo(const DollarCase& c, std::ostream* os) { *os << c.name; }

const DollarCase kDollarCases[] = {
    {"CapitalM", "$M", "\r"},
    {"SmallM", "$m", "\r"},
    {"Bracket", "$[", "\x1b"},
    {"At", "$@", std::string(1, '\0')},
    {"Underscore", "$_", "\x1f"},
    {"Dollar", "$$", "$"},
    {"DollarThenLetter", "x$$M", "x$M"},
    {"Digit", "$1", "1"},
    {"Question", "$?", "?"},
    {"Backquote", "$`", "`"},  // 96 stays outside the control range
    {"Mixed", "ls$M$jz", "ls\r\nz"},
    {"FinalDollar", "ab$", std::string("ab\0", 3)},
    {"Plain", "hello world", "hello world"},
    {"OnlyFirst79Count", std::string(100, 'a'), std::string(79, 'a')},
    {"FinalDollarAt79", std::string(78, 'a') + "$", std::string(78, 'a') + '\0'},
    {"DollarBeyond79Ignored", std::string(79, 'a') + "$M", std::string(79, 'a')},
};

class DollarTest : public CommandsTest, public ::testing::WithParamInterface<DollarCase> {};

TEST_P(DollarTest, Decoded) {
  const DollarCase& c = GetParam();
  setKey("F6", c.value);
  SendProfileString("F6");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], c.sent);
  EXPECT_EQ(onLine(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Strings, DollarTest, ::testing::ValuesIn(kDollarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, EmptyOrMissingStringSendsNothing) {
  setKey("F7", "");
  SendProfileString("F7");
  SendProfileString("F8");
  EXPECT_TRUE(pieces.empty());
}

TEST_F(CommandsTest, AnswerbackIsTheAbMsgKey) {
  setKey("ABMsg", "Tarvek$M");
  SendAnswerback();
  EXPECT_EQ(Joined(pieces), "Tarvek\r");
  EXPECT_EQ(onLine(), "Tarvek\r");
}

// ---- The dispatcher -------------------------------------------------------------------

// Every function-key command 300..371: the terminal's keys go to the key
// translator, F5 in its three forms breaks or answers back, and every other
// key sends the string of its own profile key.
TEST_F(CommandsTest, FunctionKeysSendTheirOwnKeys) {
  const char* const prefixes[] = {"F", "SF", "CF", "CSF"};
  for (int group = 0; group < 4; ++group)
    for (int key = 1; key <= 12; ++key) {
      std::string name = prefixes[group] + std::to_string(key);
      setKey(name.c_str(), "<" + name + ">");
    }
  setKey("ABMsg", "<answerback>");
  shell.curBreakEnabled = FALSE;  // F5 does nothing then

  // The keys that do not send their own string.
  struct Special {
    WORD command;
    const char* sent;
    bool translated;
  };
  const Special special[] = {
      {300, "", true}, {301, "", true}, {302, "", true}, {303, "", true},  // PF1..PF4
      {309, "", true},                                                      // F10
      {IDM_BREAK, "", false}, {IDM_LONGBREAK, "", false}, {IDM_ANSWERBACK, "<answerback>", false},
  };
  for (int group = 0; group < 4; ++group)
    for (int key = 1; key <= 12; ++key) {
      WORD command = static_cast<WORD>(300 + 20 * group + key - 1);
      std::string want = std::string("<") + prefixes[group] + std::to_string(key) + ">";
      bool toTranslator = false;
      for (const Special& k : special) {
        if (k.command != command) continue;
        want = k.sent;
        toTranslator = k.translated;
      }
      pieces.clear();
      translated.clear();
      DoMenuCommand(hwnd_, command);
      EXPECT_EQ(Joined(pieces), want) << "command " << command;
      EXPECT_EQ(translated, toTranslator ? std::vector<WORD>{command} : std::vector<WORD>{})
          << "command " << command;
    }
  EXPECT_TRUE(shell.breakActive);  // from Shift+F5 only
  EndBreak(hwnd_, IDT_LONGBREAK);
}

TEST_F(CommandsTest, TheTerminalsKeysGoToTheTranslator) {
  const WORD numbers[] = {200, 210, 220, 270, 312, 319, 400, 413, 420, 473, 500, 0, 65535};
  for (WORD n : numbers) DoMenuCommand(hwnd_, n);
  EXPECT_EQ(translated, std::vector<WORD>(std::begin(numbers), std::end(numbers)));
  EXPECT_TRUE(pieces.empty());
}

// The dialogs are not built yet: their commands must neither send nor reach
// the translator, nor change the menu.
TEST_F(CommandsTest, MenuItemsAreNotKeys) {
  // The dialogs these commands open are cancelled as soon as they are up.
  int dialogs = 0;
  plat::testing::SetDialogHook([&](HWND d) {
    ++dialogs;
    EndDialog(d, 0);
  });
  plat::testing::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT) { return IDCANCEL; });
  for (WORD n : {100, 106, 110, 111, 112, 121, 122, 123, 125, 128, 129}) DoMenuCommand(hwnd_, n);
  plat::testing::SetDialogHook(nullptr);
  plat::testing::SetMessageBoxHook(nullptr);
  EXPECT_GT(dialogs, 0);
  EXPECT_TRUE(translated.empty());
  EXPECT_TRUE(pieces.empty());
  EXPECT_EQ(GetMenuState(GetMenu(hwnd_), IDM_LOGOPEN, MF_BYCOMMAND), 0u);
}

TEST_F(CommandsTest, BreakKeys) {
  shell.curBreakEnabled = FALSE;
  DoMenuCommand(hwnd_, IDM_BREAK);
  EXPECT_FALSE(shell.breakActive);
  DoMenuCommand(hwnd_, IDM_LONGBREAK);  // regardless of the Break key setting
  EXPECT_TRUE(shell.breakActive);
  EXPECT_TRUE(KillTimer(hwnd_, IDT_LONGBREAK));
  EndBreak(hwnd_, IDT_LONGBREAK);

  shell.curBreakEnabled = TRUE;
  DoMenuCommand(hwnd_, IDM_BREAK);
  EXPECT_TRUE(shell.breakActive);
  EXPECT_TRUE(KillTimer(hwnd_, IDT_BREAK));
  EndBreak(hwnd_, IDT_BREAK);
  EXPECT_TRUE(pieces.empty());
}

std::string ItemText(HMENU menu, UINT id) {
  char text[40] = {};
  return GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND) > 0 ? text : "";
}

TEST_F(CommandsTest, LogItemChangesAndIsRestored) {
  HMENU file = GetSubMenu(GetMenu(hwnd_), 0);
  ShowLogMenuItem(hwnd_, TRUE);  // what a Log file dialog that opened a log leads to
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_LOGCLOSE));
  EXPECT_EQ(ItemText(file, IDM_LOGCLOSE), "Close &log file");

  std::string path = dir_ + "/TARVEK.LOG";
  std::snprintf(shell.logPath, sizeof shell.logPath, "%s", path.c_str());
  shell.logFile = _lcreat(shell.logPath, 0);
  ASSERT_GT(shell.logFile, 0);
  DoMenuCommand(hwnd_, IDM_LOGCLOSE);
  EXPECT_LE(shell.logFile, 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "an empty log leaves no file";
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_LOGOPEN));
  EXPECT_EQ(ItemText(file, IDM_LOGOPEN), "&Log session...");

  DoMenuCommand(hwnd_, IDM_LOGCLOSE);  // no log open: the item stays
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_LOGOPEN));
}

}  // namespace
