// What the terminal screen's drawing costs: an 80-character TextOut, a
// full-width ScrollWindow with the forced update that paints the uncovered
// row, and the two together (one line of scrolling text), on a 24 × 80
// screen of 8 × 15 cells (640 × 360), offscreen. Printed with the stores
// drawn and with the recorder in no-pixel mode (the cost of the layer
// without rasterising).
//
// Run: QT_QPA_PLATFORM=offscreen ./bench_gdi
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace {

// These sizes are fixed rather than taken from the font, and painting, scrolling and window
// creation all rely on them. The last row therefore starts at pixel 23 * 15 = 345.
constexpr int kCx = 8, kCy = 15, kRows = 24, kCols = 80;

HFONT screenFont = nullptr;
HBRUSH background = nullptr;
// The strings start empty and are read on each paint, so changing one shows nothing until its row
// is invalidated.
std::vector<std::string> rows(kRows);

// Paints as the terminal screen does: the erase handler fills, then every
// visible row is drawn up to its last non-blank character.
LRESULT screenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!ps.fErase) FillRect(dc, &ps.rcPaint, background);
    HFONT old = SelectObject(dc, screenFont);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(192, 192, 192));
    for (int r = 0; r < kRows; ++r) {
      RECT b{ps.rcPaint.left, r * kCy, ps.rcPaint.right, (r + 1) * kCy};
      // After a scroll by one line only the uncovered strip is in the clip region, so the other 23
      // rows are skipped here.
      if (!RectVisible(dc, &b)) continue;
      const std::string& t = rows[r];
      // A blank or empty row gives npos and draws no text; "ab" followed by 78 spaces gives end =
      // 1 and draws two characters.
      size_t end = t.find_last_not_of(' ');
      if (end != std::string::npos) TextOut(dc, 0, r * kCy, t.data(), static_cast<int>(end + 1));
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Median microseconds per call of `body` over several batches.
double measure(int perBatch, const std::function<void(int)>& body) {
  // The counter runs on across the nine batches, so with 5000 calls each the body sees 0 to 44999.
  // After sorting, element 9 / 2 = 4 is the median, which keeps one disturbed batch from shifting
  // the figure.
  std::vector<double> batches;
  int counter = 0;
  for (int b = 0; b < 9; ++b) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < perBatch; ++i) body(counter++);
    auto t1 = std::chrono::steady_clock::now();
    batches.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / perBatch);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

std::string lineText(int n) {
  std::string s(kCols, ' ');
  // The codes run from 33 ('!') to 126 ('~') and never include a space, so all 80 cells carry a
  // glyph. Each n starts one character later: 0 begins with '!', 1 with '"'.
  for (int i = 0; i < kCols; ++i) s[i] = static_cast<char>(' ' + 1 + (n + i) % 94);
  return s;
}

// All values are microseconds per call of the measured body; for smoothScroll one call is a whole
// line, not one step.
struct Figures {
  double textOut, textOutWithDc, scroll, smoothScroll, line;
};

Figures run(HWND screen) {
  static const std::string lines[4] = {lineText(0), lineText(1), lineText(2), lineText(3)};
  const RECT all{0, 0, kCols * kCx, kRows * kCy};
  Figures f{};
  HDC dc = GetDC(screen);
  SelectObject(dc, screenFont);
  SetBkColor(dc, RGB(0, 0, 0));
  SetTextColor(dc, RGB(192, 192, 192));
  // The context is acquired and set up outside the timing. As 24 is a multiple of 4, a given row
  // gets the same text on every pass.
  f.textOut = measure(5000, [&](int i) { TextOut(dc, 0, (i % kRows) * kCy, lines[i & 3].data(), kCols); });
  ReleaseDC(screen, dc);

  f.textOutWithDc = measure(5000, [&](int i) {
    HDC d = GetDC(screen);
    HFONT old = SelectObject(d, screenFont);
    SetBkColor(d, RGB(0, 0, 0));
    SetTextColor(d, RGB(192, 192, 192));
    TextOut(d, 0, (i % kRows) * kCy, lines[i & 3].data(), kCols);
    SelectObject(d, old);
    ReleaseDC(screen, d);
  });

  f.scroll = measure(5000, [&](int) {
    ScrollWindow(screen, 0, -kCy, nullptr, &all);
    // UpdateWindow paints at once instead of leaving WM_PAINT in the queue, so the repaint of the
    // uncovered row falls inside the timing.
    UpdateWindow(screen);
  });

  f.smoothScroll = measure(2000, [&](int) {
    // The steps add up to kCy, 15 pixels, and each one uncovers and paints its own strip, so one
    // call costs four scrolls and four updates.
    for (int step : {4, 4, 4, 3}) {
      ScrollWindow(screen, 0, -step, nullptr, &all);
      UpdateWindow(screen);
    }
  });

  // One line of a fast host: the characters, then the line feed at the bottom.
  f.line = measure(5000, [&](int i) {
    HDC d = GetDC(screen);
    HFONT old = SelectObject(d, screenFont);
    SetBkColor(d, RGB(0, 0, 0));
    SetTextColor(d, RGB(192, 192, 192));
    // This text goes to the window only, not into rows, so the paint after the scroll finds the
    // bottom row blank again.
    TextOut(d, 0, (kRows - 1) * kCy, lines[i & 3].data(), kCols);
    SelectObject(d, old);
    ReleaseDC(screen, d);
    ScrollWindow(screen, 0, -kCy, nullptr, &all);
    UpdateWindow(screen);
  });
  return f;
}

void print(const char* title, const Figures& f) {
  std::printf("%s\n", title);
  std::printf("  TextOut, 80 characters, context held      %8.2f us\n", f.textOut);
  std::printf("  GetDC + TextOut 80 + ReleaseDC            %8.2f us\n", f.textOutWithDc);
  std::printf("  ScrollWindow full width + UpdateWindow    %8.2f us\n", f.scroll);
  std::printf("  smooth scroll of one line (4+4+4+3 px)    %8.2f us\n", f.smoothScroll);
  // Bytes per microsecond equal megabytes per second: 80 characters and a line feed in 2.7 us
  // would give 30 MB/s.
  std::printf("  line: TextOut 80 + scroll + update        %8.2f us  = %.1f MB/s of 81-byte lines\n", f.line,
              81.0 / f.line);
}

}  // namespace

int main() {
  // Qt chooses its platform when the application object is created, so the default is set before
  // any window call.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  background = CreateSolidBrush(RGB(0, 0, 0));
  WNDCLASS top{};
  top.lpfnWndProc = DefWindowProc;
  top.hInstance = GetProgramInstance();
  top.hbrBackground = background;
  top.lpszClassName = "BenchTop";
  RegisterClass(&top);
  WNDCLASS sc = top;
  sc.lpfnWndProc = screenProc;
  sc.lpszClassName = "BenchScreen";
  RegisterClass(&sc);

  LOGFONT lf{};
  lf.lfHeight = 13;
  lf.lfWidth = kCx;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
  screenFont = CreateFontIndirect(&lf);

  HWND frame = CreateWindow("BenchTop", "bench", WS_OVERLAPPEDWINDOW, 0, 0, kCols * kCx, kRows * kCy, nullptr,
                            nullptr, GetProgramInstance(), nullptr);
  HWND screen = CreateWindow("BenchScreen", "", WS_CHILD | WS_VISIBLE, 0, 0, kCols * kCx, kRows * kCy, frame,
                             CHILD_ID(1), GetProgramInstance(), nullptr);
  ShowWindow(frame, SW_SHOW);
  // The first paint is finished here so that it does not count in the first measurement.
  plat::testing::RunLoopUntil([&] { return !GetUpdateRect(screen, nullptr, FALSE); }, 2000);
  for (int r = 0; r < kRows; ++r) rows[r] = lineText(r);
  rows[kRows - 1].assign(kCols, ' ');  // the row a scroll uncovers is blank

  TEXTMETRIC tm{};
  HDC dc = GetDC(screen);
  SelectObject(dc, screenFont);
  GetTextMetrics(dc, &tm);
  ReleaseDC(screen, dc);
  std::printf("screen %d x %d cells of %d x %d pixels (%d x %d)\n", kCols, kRows, tm.tmAveCharWidth,
              tm.tmHeight, kCols * kCx, kRows * kCy);

  print("drawing into the backing store:", run(screen));
  long records = 0;
  plat::testing::SetGdiRecorder([&](const plat::testing::GdiRecord&) { ++records; }, false);
  print("recorder on, no pixels (the layer's own cost):", run(screen));
  // The callback holds a reference to the local count, so it is removed before main returns.
  plat::testing::SetGdiRecorder(nullptr);
  std::printf("(%ld records seen)\n", records);

  // The window goes first because its paint handler uses both the font and the brush.
  DestroyWindow(frame);
  DeleteObject(screenFont);
  DeleteObject(background);
  return 0;
}
