// The line without a port: local echo through the active scanner (never
// re-entered), the receive buffer, and breaks with their timers.
#include <string>

#include "emulation/emulator.h"
#include "shell/serial.h"
#include "shell_fixture.h"

namespace {

// A scanner that records what it reads. On "E" it answers "xy" as a reply
// would, from inside its action; on "R" it answers "R" (a reply that makes
// itself again).
std::string seen;
int depth = 0, deepest = 0;

INT16 RecordingScan() {
  ++depth;
  deepest = depth > deepest ? depth : deepest;
  for (int c; (c = ReadInputByte()) >= 0;) {
    seen += static_cast<char>(c);
    if (c == 'E') SendToLine(reinterpret_cast<const BYTE*>("xy"), 2);
    if (c == 'R') SendToLine(reinterpret_cast<const BYTE*>("R"), 1);
  }
  --depth;
  return 0;
}

class LineTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SelectEmulator(100);
    emulator.scan = RecordingScan;
    seen.clear();
    depth = deepest = 0;
  }
};

TEST_F(LineTest, EchoOfAReplyIsScannedAfterTheAction) {
  shell.lineState = LS_ECHO;
  SendToLine(reinterpret_cast<const BYTE*>("aEb"), 3);
  EXPECT_EQ(seen, "aEbxy");
  EXPECT_EQ(deepest, 1);
}

TEST_F(LineTest, EchoThatMakesItselfEnds) {
  shell.lineState = LS_ECHO;
  SendToLine(reinterpret_cast<const BYTE*>("R"), 1);
  EXPECT_GE(seen.size(), 2u);
  EXPECT_LE(seen.size(), 16u);
  EXPECT_EQ(deepest, 1);
}

TEST_F(LineTest, NoEchoWithoutTheEchoBit) {
  shell.lineState = LS_SEND;
  SendToLine(reinterpret_cast<const BYTE*>("abc"), 3);
  EXPECT_EQ(seen, "");
}

TEST_F(LineTest, EchoPassesTheSevenBitMask) {
  shell.lineState = LS_ECHO;
  const BYTE e_acute = 0xE9;
  SendToLine(&e_acute, 1);
  EXPECT_EQ(seen, "i");
}

TEST_F(LineTest, FullBufferIsCompactedAndNotRead) {
  for (int i = 0; i < RX_BUFFER_SIZE; ++i) shell.rxBuffer[i] = static_cast<BYTE>(i);
  shell.rxCursor = INPUTCURSOR{shell.rxBuffer + 100, 28};
  EXPECT_EQ(ReadSerialInput(), 28);  // no port: nothing more arrives
  EXPECT_EQ(shell.rxCursor.next, shell.rxBuffer);
  EXPECT_EQ(shell.rxBuffer[0], 100);
  EXPECT_EQ(shell.rxBuffer[27], 127);

  shell.rxCursor = INPUTCURSOR{shell.rxBuffer, RX_BUFFER_SIZE};
  EXPECT_EQ(ReadSerialInput(), RX_BUFFER_SIZE);
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class BreakTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = Plain;
      wc.lpszClassName = "BreakOwner";
      registered = RegisterClass(&wc);
    }
    hwnd_ = CreateWindow("BreakOwner", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         shell.hInst, nullptr);
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    ShellTest::TearDown();
  }
  // True when the window has a timer of that number (killing it tells).
  bool hasTimer(UINT id) { return KillTimer(hwnd_, id); }
  HWND hwnd_ = nullptr;
};

TEST_F(BreakTest, BreakOnlyWhenEnabled) {
  shell.curBreakEnabled = FALSE;
  StartBreak(hwnd_);
  EXPECT_FALSE(shell.breakActive);
  EXPECT_FALSE(hasTimer(IDT_BREAK));

  shell.curBreakEnabled = TRUE;
  StartBreak(hwnd_);
  EXPECT_TRUE(shell.breakActive);
  EXPECT_TRUE(hasTimer(IDT_BREAK));
  EndBreak(hwnd_, IDT_BREAK);
  EXPECT_FALSE(shell.breakActive);
  EXPECT_FALSE(hasTimer(IDT_BREAK));
}

TEST_F(BreakTest, LongBreakRegardlessAndOneAtATime) {
  shell.curBreakEnabled = FALSE;
  StartLongBreak(hwnd_);
  EXPECT_TRUE(shell.breakActive);
  EXPECT_TRUE(hasTimer(IDT_LONGBREAK));
  shell.curBreakEnabled = TRUE;
  StartBreak(hwnd_);  // ignored while the long break runs
  EXPECT_FALSE(hasTimer(IDT_BREAK));
  EndBreak(hwnd_, 999);  // not a break timer
  EXPECT_TRUE(shell.breakActive);
  EndBreak(hwnd_, IDT_LONGBREAK);
  EXPECT_FALSE(shell.breakActive);
}

TEST_F(BreakTest, BreakWithoutATimerEndsAtOnce) {
  HWND gone = hwnd_;
  DestroyWindow(gone);
  hwnd_ = nullptr;
  shell.curBreakEnabled = TRUE;
  StartBreak(gone);
  EXPECT_FALSE(shell.breakActive);
  StartLongBreak(gone);
  EXPECT_FALSE(shell.breakActive);
}

}  // namespace
