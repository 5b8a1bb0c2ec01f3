/*
 * Creates a screen window inside a plain top-level window, drives it with messages and reads back
 * what it did. Make must come first, since the other calls use the window handle and the
 * SCREENINFO record it sets up. Run sends a list of steps and then paints once, so the steps share
 * one frame. Record collects drawing operations into a list that Records filters, and TearDown
 * takes the recorder away before it destroys the windows.
 */
#include "screen_fixture.h"

#include <ostream>

namespace screentest {

namespace {

// False until a screen window has been created; Make passes a null second handle until then and
// the program instance afterwards.
bool classRegistered = false;

void RegisterTopClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = GetProgramInstance();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "ScreenTestTop";
  // A failed registration leaves done false, so the next call tries again.
  done = RegisterClass(&wc);
}

}  // namespace

std::vector<Step> LabelRows(int rows) {
  std::vector<Step> steps;
  for (int r = 0; r < rows; ++r) {
    steps.push_back(Goto(r + 1, 1));
    steps.push_back(Write("r" + std::to_string(r)));
  }
  return steps;
}

std::string Digits() {
  std::string s;
  for (int i = 0; i < 80; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

std::vector<Step> DigitRow(int row) { return {Goto(row + 1, 1), Write(Digits())}; }

Rect R(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

void ScreenTest::Make(int rows, int cols, const char* face) {
  // Tests that loop over cases call Make after SetUp has already made a screen, so the old windows
  // go first.
  if (top) TearDown();
  RegisterTopClass();
  top = CreateWindow("ScreenTestTop", "screen", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr,
                     nullptr, GetProgramInstance(), nullptr);
  ASSERT_TRUE(top);
  info = SCREENINFO{};
  HINSTANCE inst = GetProgramInstance();
  hwnd = CreateScreenWindow(inst, classRegistered ? inst : nullptr, top, &info, kText, kBack, 0, 0,
                            rows, cols, 1, face, 8, 13, 5, 10);
  ASSERT_TRUE(hwnd);
  classRegistered = true;
  ShowWindow(top, SW_SHOW);
  Resize(info.rcView.cxScreen, info.rcView.cyScreen);
  UpdateWindow(hwnd);  // what the sizing invalidated, so that records start clean
}

void ScreenTest::TearDown() {
  // The recorder holds a pointer to this fixture and must not outlive it.
  plat::testing::SetGdiRecorder(nullptr);
  if (top) DestroyWindow(top);
  top = hwnd = nullptr;
}

LRESULT ScreenTest::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessage(hwnd, msg, wParam, lParam);
}

LRESULT ScreenTest::Run(const std::vector<Step>& steps) {
  LRESULT last = 0;
  for (const Step& s : steps) {
    if (s.msg == STM_WRITE)
      last = Send(STM_WRITE, s.text.size(), reinterpret_cast<LPARAM>(s.text.data()));
    else
      last = Send(s.msg, s.wParam, s.lParam);
  }
  UpdateWindow(hwnd);  // the frame
  return last;
}

std::string ScreenTest::Text(int r) {
  // Room for one row and its CR LF: 82 bytes at 80 columns.
  std::string buf(info.nCols + 2, '\0');
  // The low and high byte both name row r, which makes a range of one row.
  Send(STM_COPYLINES, MAKEWORD(r, r), reinterpret_cast<LPARAM>(buf.data()));
  size_t end = buf.find("\r\n");
  return end == std::string::npos ? "<no CR LF>" : buf.substr(0, end);
}

void ScreenTest::Record() {
  records.clear();
  plat::testing::SetGdiRecorder([this](const GdiRecord& r) { records.push_back(r); });
}

std::vector<GdiRecord> ScreenTest::Records(GdiRecord::Kind kind) const {
  std::vector<GdiRecord> out;
  for (const GdiRecord& r : records)
    if (r.kind == kind && r.hwnd == hwnd) out.push_back(r);
  return out;
}

void ScreenTest::Repaint() {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

}  // namespace screentest
