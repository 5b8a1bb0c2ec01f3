// Arbitrary bytes through the terminal's input path, to both scanners.
//
// The first byte chooses the start: the screen (24 × 80, 2 × 80 or
// 50 × 132), the terminal, local echo, automatic answerback, new-line mode,
// the warning bell and whether the screen is shown with its pixels drawn.
// Then each byte begins a step:
//   0x00..0x7F  a received block of (byte + 1) bytes, taken from what
//               follows, handed over as the input notification does;
//   0x80..0xBF  a key command (from kKeys);
//   0xC0..0xFF  an outside event (Event): selecting a terminal as the
//               settings do, local echo or a keyboard mode toggled, Num
//               Lock, a typed byte or a longer run sent with echo, a column
//               switch, a resize.
// After every step the cursor must be on the screen and no scanner may hold
// a character; the sanitizers watch every cell write.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "emulation/terminals.h"
#include "plat/testing.h"
#include "resources/resources.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/input.h"
#include "shell/serial.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

struct SCREENVARIANT {
  int rows, cols;
};
const SCREENVARIANT kScreens[] = {{24, 80}, {2, 80}, {50, 132}, {24, 80}};

// Cursor block with modifiers, PF keys, F10, keypad plain, Shift, Ctrl and
// Ctrl+Shift, and keys that send nothing.
const WORD kKeys[64] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 220, 221, 222, 223, 224,
                        240, 241, 242, 243, 244, 260, 261, 262, 263, 264, 300, 301, 302, 303, 309, 400,
                        401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 420, 425, 430,
                        433, 440, 445, 450, 451, 452, 453, 460, 470, 473, 199, 214, 280, 399, 414, 474};

struct WORLD {
  HWND top = nullptr;
  HWND screen[3] = {};
  SCREENINFO info[3];
};
WORLD world;

bool numLock = true;

void MakeWorld() {
  std::string dir = (std::filesystem::temp_directory_path() / "tarvek-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data())) {
    setenv("TARVEK_WININI", (dir + "/WIN.INI").c_str(), 1);
    // An answerback that holds ENQ: with echo and automatic answerback it
    // makes itself again, which must end.
    std::ofstream(dir + "/WIN.INI") << "[Tarvek]\nABMsg=ab$E\n";
  }
  HINSTANCE inst = GetProgramInstance();
  RegisterProgramResources(inst);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = inst;
  wc.lpszClassName = "FuzzTop";
  RegisterClass(&wc);
  world.top = CreateWindow("FuzzTop", "fuzz", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr, inst,
                           nullptr);
  for (int i = 0; i < 3; ++i) {
    world.screen[i] = CreateScreenWindow(inst, i ? inst : nullptr, world.top, &world.info[i], RGB(255, 255, 255),
                                         RGB(0, 0, 0), 0, 0, kScreens[i].rows, kScreens[i].cols, 1, "Courier", 8,
                                         13, 5, 10);
    if (!world.screen[i]) abort();
    SendMessage(world.screen[i], STM_RESIZE, 0, MAKELPARAM(1200, 900));
  }
  SelectEmulator(TERM_VT100);
}

void Check() {
  LRESULT size = SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0);
  LRESULT pos = SendMessage(shell.hwndScreen, STM_CARET, STCARET_GETPOS, 0);
  int rows = LOWORD(size), cols = HIWORD(size), row = LOWORD(pos), col = HIWORD(pos);
  if (row < 1 || row > rows || col < 1 || col > cols) {
    std::fprintf(stderr, "cursor %d,%d outside the %d x %d screen\n", row, col, rows, cols);
    abort();
  }
  for (const SCANNER* s : {&vt100Scanner, &vt52Scanner})
    if (s->pushed != 0 || s->buffered != s->tokenLen) {
      std::fprintf(stderr, "a scanner holds characters between calls\n");
      abort();
    }
}

// A received block, as the input notification hands it to the scanners.
void Receive(const uint8_t* bytes, int n) {
  std::memcpy(shell.rxBuffer, bytes, n);
  shell.rxCursor = INPUTCURSOR{shell.rxBuffer, static_cast<INT16>(n)};
  ScanReceivedBlock(shell.rxCursor);
  if (shell.rxCursor.count != 0) abort();
}

void Toggle(BOOL* field) { *field = !*field; }

// One outside event, reading its argument from `rest` (`left` bytes).
// Returns how many of them it used.
size_t Event(int which, const uint8_t* rest, size_t left) {
  uint8_t arg = left ? rest[0] : 0;
  switch (which % 11) {
    case 0: SelectEmulator(TERM_VT52); return 0;
    case 1: SelectEmulator(TERM_VT100); return 0;
    case 2: shell.lineState ^= LS_ECHO; return 0;
    case 3: numLock = !numLock; plat::testing::SetNumLock(numLock); return 0;
    case 4: Toggle(&termModes.cursorKeys); return 0;
    case 5: Toggle(&termModes.altKeypad); return 0;
    case 6: Toggle(&termModes.autoLfCr); return 0;
    case 7:  // a typed byte, with whatever echo is on
      SendToLine(&arg, 1);
      return left ? 1 : 0;
    case 8: {  // a longer run sent at once: its echo is scanned in pieces
      size_t want = arg % 200 + 1u;
      size_t n = left > 1 ? (want < left - 1 ? want : left - 1) : 0;
      SendToLine(rest + 1, static_cast<int>(n));
      return left ? 1 + n : 0;
    }
    case 9: SetScreenColumns(arg & 1 ? 132 : 80); return left ? 1 : 0;
    default:
      SendMessage(shell.hwndScreen, STM_RESIZE, 0, MAKELPARAM(arg * 5, arg * 3));
      return left ? 1 : 0;
  }
}

void Start(uint8_t flags) {
  int which = flags & 3;
  if (which == 3) which = 0;
  HWND screen = world.screen[which];
  if (shell.hbrMain) DeleteObject(shell.hbrMain);  // a reverse screen made it
  SHELLSTATE fresh{};
  shell = fresh;
  termModes = TERMMODES{};
  emulationHost = EMULATIONHOST{};
  shell.hInst = GetProgramInstance();
  LoadString(shell.hInst, IDS_PRODUCTNAME, shell.productName, sizeof shell.productName);
  shell.hwndMain = world.top;
  shell.hwndScreen = emulationHost.screen = screen;
  shell.commId = NO_PORT;
  termModes.cursorShown = TRUE;
  shell.curTextColor = 7;
  shell.localEchoOn = (flags & 8) != 0;
  shell.lineState = static_cast<UINT16>(LS_SEND | (shell.localEchoOn ? LS_ECHO : 0));
  termModes.autoAnswerback = (flags & 16) != 0;
  termModes.autoLfCr = (flags & 32) != 0;
  termModes.warningBell = (flags & 128) != 0;
  // Shown and drawn in pixels, or hidden: then smooth scrolling does not
  // wait for the display, and a run takes a fraction of the time.
  bool shown = flags & 64;
  if (shown != (IsWindowVisible(world.top) != 0)) ShowWindow(world.top, shown ? SW_SHOW : SW_HIDE);
  if (shown)
    plat::testing::SetGdiRecorder(nullptr);
  else
    plat::testing::SetGdiRecorder([](const plat::testing::GdiRecord&) {}, false);
  // The screen as it was made; both scanners in plain text, normal sets.
  if (world.info[which].nCols != kScreens[which].cols) {
    SendMessage(screen, STM_COMMAND, STCMD_COLUMNS, kScreens[which].cols);
    SendMessage(screen, STM_RESIZE, 0, MAKELPARAM(1200, 900));
  }
  SelectEmulator(TERM_VT52);
  SelectEmulator(TERM_VT100);
  static const uint8_t reset[] = "\030\033(B\033)B\017\033[m\033[r\033[?6l\033[?7h\033[?4l\033[4l\033[2J\033[H";
  Receive(reset, sizeof reset - 1);
  if (flags & 4) SelectEmulator(TERM_VT52);
}

}  // namespace

// Leaks are looked for after each input. At exit the platform's objects of
// the whole run (stock objects, the windows of this harness) go with their
// tables, which the sanitizer would report as lost.
extern "C" const char* __asan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (MakeWorld(), true);
  (void)ready;
  if (size == 0) return 0;
  Start(data[0]);
  for (size_t at = 1; at < size;) {
    uint8_t step = data[at++];
    size_t left = size - at;
    if (step < 0x80) {
      size_t n = step + 1u < left ? step + 1u : left;
      if (n == 0) break;
      Receive(data + at, static_cast<int>(n));
      at += n;
    } else if (step < 0xC0) {
      TranslateKey(kKeys[step & 0x3F]);
    } else {
      at += Event(step & 0x3F, data + at, left);
    }
    Check();
  }
  return 0;
}
