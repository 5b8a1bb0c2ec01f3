// A screen window in a top-level window of the test's own, driven only
// through its messages. Results are read through STM_COPYLINES, the
// record the test owns, the caret and the GDI recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plat/testing.h"
#include "screen/screen.h"

namespace screentest {

using plat::testing::GdiRecord;

constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kBack = RGB(0, 0, 128);

// One message to the screen. STM_WRITE takes its bytes from `text`.
struct Step {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;
};
inline Step Write(std::string text) { return {STM_WRITE, 0, 0, std::move(text)}; }
inline Step Cmd(WPARAM code, LPARAM lParam = 1) { return {STM_COMMAND, code, lParam, {}}; }
inline Step Mode(WPARAM code, LPARAM value) { return {STM_SETMODE, code, value, {}}; }
// STCMD_GOTO with 1-based row and column.
inline Step Goto(int row, int col) { return Cmd(STCMD_GOTO, MAKELPARAM(row, col)); }
inline Step Region(int top, int bottom) { return Cmd(STCMD_REGION, MAKELPARAM(top, bottom)); }

// "r0" .. "r23" on the rows, for following rows around.
std::vector<Step> LabelRows(int rows);
// Row r filled with the 80 characters "0123456789" repeated.
std::vector<Step> DigitRow(int row);
std::string Digits();  // those 80 characters

struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};
Rect R(const RECT& r);
std::ostream& operator<<(std::ostream& o, const Rect& r);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(24, 80); }
  void TearDown() override;

  // A new screen of rows × cols with the default font sizes, sized to fit.
  void Make(int rows, int cols, const char* face = "Courier");
  // Sends the steps, then paints what they left for the next frame.
  LRESULT Run(const std::vector<Step>& steps);
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Resize(int width, int height) { return Send(STM_RESIZE, 0, MAKELPARAM(width, height)); }

  // Row r as text without trailing spaces (through STM_COPYLINES).
  std::string Text(int r);
  uint16_t Cell(int r, int c) const { return info.rowTable[r][c]; }
  std::pair<int, int> Cursor() const { return {info.curRow, info.curCol}; }

  // Records every drawing operation from now on.
  void Record();
  std::vector<GdiRecord> Records(GdiRecord::Kind kind) const;
  // Invalidates the whole screen and paints it before returning.
  void Repaint();

  SCREENINFO info{};
  HWND top = nullptr, hwnd = nullptr;
  std::vector<GdiRecord> records;
};

}  // namespace screentest
