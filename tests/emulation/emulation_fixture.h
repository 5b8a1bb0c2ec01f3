// The emulators as the shell drives them: a fresh screen window handed
// over as the shell does, the shell's live state and the terminal's modes
// fresh, received bytes handed over in blocks as the input notification
// does, and COM1 on a pseudo-terminal whose master side the test reads to
// see what the terminal sent. Every screen message the emulator sends
// passes a probe window that records it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/input.h"
#include "shell/state.h"

namespace emutest {

constexpr char kAnswerback[] = "hi!";  // ABMsg of the test's profile

// One message to the screen, as the probe saw it.
struct ScreenMsg {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // STM_WRITE: the bytes
};

// What a run left behind: screen, cursor, attributes, replies, modes.
struct Outcome {
  std::vector<std::string> rows;  // without trailing blanks
  std::string attrs;              // every cell's attribute byte, as hex pairs where nonzero
  int row = 0, col = 0;           // 1-based
  std::string sent;
  int term = 0;
  std::string modes;
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Outcome& r);

class EmulationTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override;

  // A new 24 × 80 screen, the live modes of a fresh start (cursor shown,
  // everything else off), the line state Line, `terminal` selected with
  // both scanners and the character sets as at program start.
  void Fresh(int terminal = TERM_VT100, int columns = 80);
  // Hands `bytes` over in blocks of at most `block` (never more than the
  // receive buffer holds), each scanned until the scanner returns 0, then
  // the queued echoes. Checks that no scanner holds a character afterwards.
  void Feed(std::string_view bytes, size_t block = RX_BUFFER_SIZE);
  Outcome Result();
  // Feeds `setup` and then `input` whole and calls `expect`; then again in
  // every split of `input` into two blocks and one byte at a time, each of
  // which must end exactly as the whole input did.
  void EverySplit(int terminal, std::string_view setup, std::string_view input,
                  const std::function<void()>& expect);

  std::string Row(int row);  // 1-based, without trailing blanks
  std::pair<int, int> Cursor();  // 1-based, from STCARET_GETPOS
  BYTE Attr(int row, int col);   // 1-based
  std::string Sent();            // what went to the line since Fresh
  std::vector<ScreenMsg> Messages(UINT msg, WPARAM wParam) const;  // recorded since the last Feed

  HWND top_ = nullptr;
  HWND screen_ = nullptr;  // the screen window itself; shell.hwndScreen and emulationHost.screen are the probe
  std::string sent_;
};

}  // namespace emutest
