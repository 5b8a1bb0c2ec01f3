/*
 * Feeds bytes to the terminal emulators and gathers what they did to the screen, the modes and the
 * line. Fresh replaces the windows, resets the global shell, termModes and emulationHost, and puts
 * a probe window where the emulators look for the screen. Feed passes bytes through
 * ScanReceivedBlock, and the probe notes the screen messages on their way to the real window.
 * Result folds the end state into one Outcome, which EverySplit compares between runs. The line is
 * opened once per process and outlives the windows, so Fresh also drains it.
 */
#include "emulation_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "emulation/terminals.h"
#include "plat/comm.h"
#include "plat/kernel.h"
#include "plat/testing.h"
#include "resources/resources.h"
#include "resources/stringids.h"
#include "shell/serial.h"

namespace emutest {

namespace {

// Lives outside the fixture because Probe, a plain window procedure, has no fixture object to
// reach.
std::vector<ScreenMsg> recorded;

// The line: a WIN.INI of the tests' own with COM1 on a pseudo-terminal,
// opened once for the whole program; the master side reads what was sent.
struct LINE {
  int master = -1;
  int commId = -1;
};

// The static's initialiser runs once, on first use. A failure on the way returns early with commId
// still -1, which Fresh asserts against.
const LINE& Line() {
  static const LINE line = [] {
    LINE l;
    std::string dir = (std::filesystem::temp_directory_path() / "tarvek-emu-XXXXXX").string();
    if (!mkdtemp(dir.data())) return l;
    setenv("TARVEK_WININI", (dir + "/WIN.INI").c_str(), 1);
    // Without O_NONBLOCK the read loop in Sent would hang once the line is empty.
    l.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (l.master < 0 || grantpt(l.master) != 0 || unlockpt(l.master) != 0) return l;
    // Raw mode keeps the terminal driver from echoing bytes or translating carriage returns and
    // line feeds, so the test reads exactly what was sent.
    termios t{};
    tcgetattr(l.master, &t);
    cfmakeraw(&t);
    tcsetattr(l.master, TCSANOW, &t);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before OpenComm runs.
    std::ofstream(dir + "/WIN.INI") << "[ports]\nCOM1=" << ptsname(l.master) << "\n[Tarvek]\nABMsg="
                                    << kAnswerback << "\n";
    l.commId = OpenComm("COM1", RX_QUEUE_SIZE, TX_QUEUE_SIZE);
    // An atexit handler cannot capture anything, so the directory is found again through the
    // environment variable.
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(getenv("TARVEK_WININI")).parent_path()); });
    return l;
  }();
  return line;
}

// Stands between the emulators and the screen: records, then forwards.
LRESULT Probe(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg < STM_CARET || msg > STM_INVERTLINES) return DefWindowProc(hwnd, msg, wParam, lParam);
  ScreenMsg m{msg, wParam, lParam, {}};
  // For a write, lParam points to the bytes and wParam counts them. They are copied because the
  // sender's buffer may change after the call.
  if (msg == STM_WRITE) m.text.assign(reinterpret_cast<const char*>(lParam), wParam);
  recorded.push_back(m);
  // Slot 0 holds the real screen window, set by Fresh. Its answer goes back to the emulator as if
  // no probe stood between.
  return SendMessage(static_cast<HWND>(GetWindowPtr(hwnd, 0)), msg, wParam, lParam);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  WNDCLASS top{};
  top.lpfnWndProc = DefWindowProc;
  top.hInstance = GetProgramInstance();
  top.lpszClassName = "EmuTestTop";
  RegisterClass(&top);
  WNDCLASS probe{};
  probe.lpfnWndProc = Probe;
  probe.hInstance = GetProgramInstance();
  probe.lpszClassName = "EmuTestProbe";
  RegisterClass(&probe);
  RegisterProgramResources(GetProgramInstance());
  done = true;
}

// The last token's own characters may still be in the buffer, so buffered is compared with
// tokenLen, not with 0; anything beyond that is input held back until the next block.
void ExpectNothingHeld(const SCANNER& s, const char* name) {
  EXPECT_EQ(s.pushed, 0) << name << " keeps push-back characters";
  EXPECT_EQ(s.buffered, s.tokenLen) << name << " keeps look-ahead characters";
}

}  // namespace

std::ostream& operator<<(std::ostream& o, const Outcome& r) {
  o << "cursor " << r.row << "," << r.col << " term " << r.term << " modes " << r.modes << " sent ";
  // Escape is spelled out so that a failure report does not send control sequences to the terminal
  // showing it.
  for (char c : r.sent) o << (c == 27 ? std::string("ESC") : std::string(1, c));
  for (size_t i = 0; i < r.rows.size(); ++i)
    if (!r.rows[i].empty()) o << "\n  row " << i + 1 << ": " << r.rows[i];
  return o << "\n  attrs " << r.attrs;
}

void EmulationTest::Fresh(int terminal, int columns) {
  // SetUp has already built one set of windows when a test calls Fresh again. This must come
  // before the reset of shell, since TearDown finds the probe through shell.hwndScreen.
  TearDown();
  const LINE& line = Line();
  ASSERT_GE(line.commId, 0) << "COM1 on a pseudo-terminal did not open";
  RegisterClasses();
  static bool screenClass = false;
  HINSTANCE inst = GetProgramInstance();
  top_ = CreateWindow("EmuTestTop", "emulation", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr,
                      inst, nullptr);
  shell = SHELLSTATE{};
  termModes = TERMMODES{};
  emulationHost = EMULATIONHOST{};
  shell.hInst = inst;
  LoadString(inst, IDS_PRODUCTNAME, shell.productName, sizeof shell.productName);
  shell.hwndMain = top_;
  shell.commId = static_cast<INT16>(line.commId);
  shell.lineState = LS_SEND;
  termModes.cursorShown = TRUE;
  shell.curTextColor = 7;
  emulationHost.input = &shell.rxCursor;
  // The second argument is null only until a screen has been created once in this process;
  // screenClass is static and outlives the fixture.
  screen_ = CreateScreenWindow(inst, screenClass ? inst : nullptr, top_, &shell.screen, RGB(255, 255, 255),
                               RGB(0, 0, 0), 0, 0, 24, columns, 1, "Courier", 8, 13, 5, 10);
  ASSERT_TRUE(screen_);
  screenClass = true;
  ShowWindow(top_, SW_SHOW);
  SendMessage(screen_, STM_RESIZE, 0, MAKELPARAM(shell.screen.rcView.cxScreen, shell.screen.rcView.cyScreen));
  shell.hwndScreen = CreateWindow("EmuTestProbe", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, inst, nullptr);
  // The slot must be filled before an emulator is selected, because Probe forwards screen messages
  // through it.
  SetWindowPtr(shell.hwndScreen, 0, screen_);
  emulationHost.screen = shell.hwndScreen;

  // Both scanners in plain text, both character sets normal, SI in force.
  SelectEmulator(TERM_VT52);
  SelectEmulator(TERM_VT100);
  Feed("\033(B\033)B\017");
  SelectEmulator(terminal);
  recorded.clear();
  // Reading the line first moves leftover bytes into sent_, where the next line drops them;
  // clearing sent_ alone would leave them for the test to find.
  Sent();
  sent_.clear();
}

void EmulationTest::TearDown() {
  plat::testing::SetGdiRecorder(nullptr);
  // The probe has no parent, so destroying top_ would not take it along.
  if (shell.hwndScreen && shell.hwndScreen != screen_) DestroyWindow(shell.hwndScreen);
  if (top_) DestroyWindow(top_);
  // Cleared handles make a second call harmless, as when Fresh tears down before the first window
  // exists.
  top_ = screen_ = nullptr;
  shell.hwndScreen = emulationHost.screen = nullptr;
}

void EmulationTest::Feed(std::string_view bytes, size_t block) {
  recorded.clear();
  // A block of 0 would never advance the loop, and one above RX_BUFFER_SIZE would overrun
  // rxBuffer. With block 4, ten bytes go in as 4, 4 and 2.
  block = std::clamp<size_t>(block, 1, RX_BUFFER_SIZE);
  for (size_t at = 0; at < bytes.size(); at += block) {
    size_t n = std::min(block, bytes.size() - at);
    std::copy_n(bytes.data() + at, n, shell.rxBuffer);
    shell.rxCursor = INPUTCURSOR{shell.rxBuffer, static_cast<INT16>(n)};
    // The input notification's own routine.
    ScanReceivedBlock(shell.rxCursor);
    EXPECT_EQ(shell.rxCursor.count, 0);
    ExpectNothingHeld(vt100Scanner, "VT100");
    ExpectNothingHeld(vt52Scanner, "VT52");
  }
}

// The row's characters up to its last non-blank one, read from the cells
// themselves: a control code the host put in a cell shows as itself (the
// copied text would show it as a space).
std::string EmulationTest::Row(int row) {
  // Each cell keeps its character in the low byte and its attribute in the high byte, which Attr
  // reads.
  const uint16_t* cells = shell.screen.rowTable[row - 1];
  int end = shell.screen.nCols;
  while (end > 0 && (cells[end - 1] & 0xFF) == ' ') --end;
  std::string out;
  for (int c = 0; c < end; ++c) out += static_cast<char>(cells[c] & 0xFF);
  return out;
}

std::pair<int, int> EmulationTest::Cursor() {
  LRESULT pos = SendMessage(screen_, STM_CARET, STCARET_GETPOS, 0);
  // The low word is the row and the high word the column, the order in which Result unpacks them.
  return {LOWORD(pos), HIWORD(pos)};
}

BYTE EmulationTest::Attr(int row, int col) { return shell.screen.rowTable[row - 1][col - 1] >> 8; }

std::string EmulationTest::Sent() {
  char buf[512];
  // Reading stops when nothing is waiting. Bytes add up in sent_, so repeated calls return
  // everything since Fresh.
  for (ssize_t n; (n = read(Line().master, buf, sizeof buf)) > 0;) sent_.append(buf, n);
  return sent_;
}

std::vector<ScreenMsg> EmulationTest::Messages(UINT msg, WPARAM wParam) const {
  std::vector<ScreenMsg> out;
  for (const ScreenMsg& m : recorded)
    if (m.msg == msg && (msg == STM_WRITE || m.wParam == wParam)) out.push_back(m);
  return out;
}

void EmulationTest::EverySplit(int terminal, std::string_view setup, std::string_view input,
                               const std::function<void()>& expect) {
  auto run = [&](size_t split, size_t block) {
    Fresh(terminal);
    Feed(setup);
    Feed(input.substr(0, split), block);
    Feed(input.substr(split), block);
  };
  // The second part is empty here, yet its Feed still clears recorded, so expect can judge the
  // screen and modes but not Messages.
  run(input.size(), RX_BUFFER_SIZE);
  expect();
  Outcome whole = Result();
  // An input of three bytes is cut as 1+2 and 2+1; each run starts from Fresh, so nothing carries
  // over.
  for (size_t split = 1; split < input.size(); ++split) {
    run(split, RX_BUFFER_SIZE);
    EXPECT_EQ(Result(), whole) << "split after byte " << split;
  }
  run(input.size(), 1);
  EXPECT_EQ(Result(), whole) << "one byte at a time";
}

Outcome EmulationTest::Result() {
  Outcome r;
  for (int row = 1; row <= shell.screen.nRows; ++row) {
    r.rows.push_back(Row(row));
    for (int col = 1; col <= shell.screen.nCols; ++col) {
      char hex[16];
      if (BYTE a = Attr(row, col)) {
        // Attribute 0x01 at row 2, column 5 becomes "2.5:01 "; zero attributes are left out to
        // keep reports short.
        std::snprintf(hex, sizeof hex, "%d.%d:%02x ", row, col, a);
        r.attrs += hex;
      }
    }
  }
  std::tie(r.row, r.col) = Cursor();
  r.sent = Sent();
  r.term = emulator.curTermType;
  char modes[128];
  // Modes are flattened into text so that a single string comparison covers them and a mismatch
  // can be read in the report.
  std::snprintf(modes, sizeof modes, "ck%d kp%d lnm%d echo%d ls%d rev%d cur%d wrap%d cols%d",
                termModes.cursorKeys, termModes.altKeypad, termModes.autoLfCr, shell.localEchoOn,
                shell.lineState, termModes.reverse, termModes.cursorShown,
                static_cast<int>(SendMessage(screen_, STM_GETMODE, STMODE_WRAP, 0)), shell.screen.nCols);
  r.modes = modes;
  return r;
}

}  // namespace emutest
