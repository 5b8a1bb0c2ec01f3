// Painting through real windows: forced updates, the erase flag, window
// scrolling of the backing store and of the update region, clipping of
// contexts and of child windows, and text output onto the cell grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "platform/qt/screenshot.h"

namespace {

using plat::testing::GdiRecord;
using plat::testing::GetStorePixel;

// Checks painting end to end by reading pixels back from a window's backing store and from the
// image the toolkit shows. The fixture creates a top window with a child screen whose procedure
// draws text rows from a ScreenState reached through a global pointer. Tests change that state,
// invalidate rectangles, force a paint or scroll, and then compare the noted paint details, the
// pixels and the recorded drawing calls. The pointer and the font must be set before the windows
// are created and stay valid until they are destroyed.
constexpr int kCx = 8, kCy = 15, kRows = 24, kCols = 80;
// Also the brush colour of the screen class, so a pixel of this value was erased or never drawn
// over.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// What the test screen's window procedure saw and does.
struct ScreenState {
  // An empty row draws nothing and leaves whatever the erase put there.
  std::vector<std::string> rows = std::vector<std::string>(kRows);
  LRESULT eraseResult = 1;  // what WM_ERASEBKGND answers (after filling when nonzero)
  int erases = 0;
  int paints = 0;
  // A copy that outlives EndPaint. Its device context is no longer valid by then; the tests read
  // only rcPaint and fErase.
  PAINTSTRUCT lastPaint{};
  std::vector<int> visibleRows;  // rows of the last paint that RectVisible let through
  COLORREF bk = kNavy;
  HFONT font = nullptr;
};
// The window procedure has no access to the fixture, so it finds the state here. It is null
// outside SetUp and TearDown, and screenProc does not check for that.
ScreenState* state = nullptr;

// Right and bottom are exclusive: row 3 is {0, 45, 640, 60}, and neighbouring bands touch without
// overlapping.
RECT band(int row) { return RECT{0, row * kCy, kCols * kCx, (row + 1) * kCy}; }
// Takes the rectangle by value so that a temporary such as band(3) can be passed on by address.
void invalidate(HWND h, RECT rc, BOOL erase) { InvalidateRect(h, &rc, erase); }
void validate(HWND h, RECT rc) { ValidateRect(h, &rc); }

// Paints like the terminal screen: every row whose band is visible is drawn
// whole with one TextOut, clipping decides what lands.
LRESULT screenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      ++state->erases;
      // Answering 0 without filling leaves the erase to the painter, which BeginPaint reports
      // through fErase.
      if (!state->eraseResult) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      ++state->paints;
      state->lastPaint = ps;
      // Emptied on each paint, so the list describes the last one only.
      state->visibleRows.clear();
      HFONT old = SelectObject(dc, state->font);
      SetBkColor(dc, state->bk);
      SetTextColor(dc, kWhite);
      for (int r = 0; r < kRows; ++r) {
        RECT b = band(r);
        // Tests against the clip region itself, not its bounding box: with rows 7, 10 and 20
        // invalid, the rows between them are skipped.
        if (!RectVisible(dc, &b)) continue;
        state->visibleRows.push_back(r);
        if (!state->rows[r].empty()) TextOut(dc, 0, b.top, state->rows[r].data(), static_cast<int>(state->rows[r].size()));
      }
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Height and width are fixed to the request that gives the 8 by 15 cell, so the variants share one
// grid. The caller deletes the font.
HFONT makeFont(int charset = ANSI_CHARSET, bool underline = false) {
  LOGFONT lf{};
  lf.lfHeight = 13;
  lf.lfWidth = kCx;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfUnderline = underline;
  std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
  return CreateFontIndirect(&lf);
}

class Paint : public ::testing::Test {
 protected:
  // Runs once for the whole suite, because a class name stays registered from one test to the
  // next. The other classes start as copies of the first and differ in name, brush and, for the
  // screen, procedure.
  static void SetUpTestSuite() {
    WNDCLASS top{};
    top.lpfnWndProc = DefWindowProc;
    top.hInstance = GetProgramInstance();
    top.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    top.lpszClassName = "GdiTestTop";
    RegisterClass(&top);
    WNDCLASS screen = top;
    screen.lpfnWndProc = screenProc;
    screen.hbrBackground = CreateSolidBrush(kNavy);
    screen.lpszClassName = "GdiTestScreen";
    RegisterClass(&screen);
    WNDCLASS panel = top;
    panel.hbrBackground = CreateSolidBrush(RGB(0, 160, 0));
    panel.lpszClassName = "GdiTestPanel";
    RegisterClass(&panel);
    WNDCLASS inner = top;
    inner.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    inner.lpszClassName = "GdiTestInner";
    RegisterClass(&inner);
  }

  void SetUp() override {
    state = &screen_;
    screen_.font = makeFont();
    top = CreateWindow("GdiTestTop", "gdi", WS_OVERLAPPEDWINDOW, 10, 10, 700, 420, nullptr, nullptr,
                       GetProgramInstance(), nullptr);
    ASSERT_TRUE(top);
    // The child is exactly 640 by 360 pixels, so cell column c and row r start at client position
    // (c * 8, r * 15).
    hwnd = CreateWindow("GdiTestScreen", "", WS_CHILD | WS_VISIBLE, 0, 0, kCols * kCx, kRows * kCy, top,
                        CHILD_ID(1), GetProgramInstance(), nullptr);
    ASSERT_TRUE(hwnd);
    ShowWindow(top, SW_SHOW);
    // Tests start with nothing invalid and a navy screen; otherwise the first paint would mix into
    // their counts.
    settle();
  }

  void TearDown() override {
    // The recorder holds a pointer to this fixture, so it must be gone before the fixture is.
    plat::testing::SetGdiRecorder(nullptr);
    DestroyWindow(top);
    DeleteObject(screen_.font);
    // Cleared last, since destroying the windows can still send messages to screenProc.
    state = nullptr;
  }

  // Lets the queue paint everything that is invalid.
  void settle() {
    // With a null rectangle GetUpdateRect only answers whether anything is invalid. The limit
    // keeps a window that never becomes valid from hanging the run.
    plat::testing::RunLoopUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE) && !GetUpdateRect(top, nullptr, FALSE); }, 2000);
  }

  // Draws straight into the window outside any paint and without invalidating, so the colour stays
  // until something erases or covers it.
  void fill(const RECT& rc, COLORREF c) {
    HDC dc = GetDC(hwnd);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    ReleaseDC(hwnd, dc);
  }

  // Starts a fresh list; whatever was drawn before this call is not in it.
  void recording() {
    records_.clear();
    plat::testing::SetGdiRecorder([this](const GdiRecord& r) { records_.push_back(r); });
  }

  ScreenState screen_;
  std::vector<GdiRecord> records_;
  HWND top = nullptr, hwnd = nullptr;
};

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

TEST_F(Paint, UpdateWindowPaintsBeforeItReturns) {
  // Red under the row makes the erase visible: without it, a navy pixel afterwards would prove
  // nothing.
  fill(band(3), RGB(255, 0, 0));
  screen_.rows[3] = "hello";
  recording();
  invalidate(hwnd, band(3), TRUE);
  // The paint from SetUp has already been counted.
  screen_.paints = 0;
  UpdateWindow(hwnd);
  EXPECT_EQ(screen_.paints, 1);
  EXPECT_TRUE(sameRect(screen_.lastPaint.rcPaint, band(3))) << str(screen_.lastPaint.rcPaint);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
  // The text ends at x = 5 * 8 = 40, so at x = 600 only the erase can have replaced the red.
  EXPECT_EQ(GetStorePixel(hwnd, 600, 3 * kCy + 7), kNavy);  // erased by the class brush
  int texts = 0;
  for (const GdiRecord& r : records_)
    if (r.kind == GdiRecord::Text) {
      ++texts;
      EXPECT_EQ(r.text, "hello");
      EXPECT_TRUE(sameRect(r.rect, RECT{0, 3 * kCy, 5 * kCx, 4 * kCy}));
    }
  EXPECT_EQ(texts, 1);
  UpdateWindow(hwnd);  // nothing invalid: no paint
  EXPECT_EQ(screen_.paints, 1);
}

TEST_F(Paint, EraseFlagReportsWhetherErasingIsStillToBeDone) {
  struct Case {
    BOOL invalidateWithErase;
    LRESULT eraseResult;
    int erasesSent;
    BOOL fErase;
  } cases[] = {
      {TRUE, 1, 1, FALSE},   // the window erased
      {TRUE, 0, 1, TRUE},    // the window did not: the painter must
      {FALSE, 1, 0, FALSE},  // nobody asked for erasing
  };
  // The cases share one window, so the third also shows that the erase refused in the second does
  // not carry over into a later update.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.invalidateWithErase << "/" << c.eraseResult);
    screen_.eraseResult = c.eraseResult;
    screen_.erases = 0;
    invalidate(hwnd, band(1), c.invalidateWithErase);
    UpdateWindow(hwnd);
    EXPECT_EQ(screen_.erases, c.erasesSent);
    EXPECT_EQ(screen_.lastPaint.fErase, c.fErase);
  }
}

TEST_F(Paint, ContextsClipToTheUpdateRegionOrTheClientArea) {
  screen_.bk = RGB(200, 0, 0);
  // A full row of blanks paints 640 pixels of background, while only the first 16 are about to be
  // invalid.
  screen_.rows[0] = std::string(kCols, ' ');
  RECT twoCells{0, 0, 2 * kCx, kCy};
  // No erase is asked for, so any change of colour comes from the text alone.
  InvalidateRect(hwnd, &twoCells, FALSE);
  UpdateWindow(hwnd);
  EXPECT_EQ(screen_.visibleRows, std::vector<int>{0});
  EXPECT_EQ(GetStorePixel(hwnd, 4, 7), RGB(200, 0, 0));  // inside the update region
  EXPECT_EQ(GetStorePixel(hwnd, 44, 7), kNavy);          // the rest of the run was clipped

  HDC dc = GetDC(hwnd);  // outside painting: the whole client area
  RECT last = band(kRows - 1);
  EXPECT_TRUE(RectVisible(dc, &last));
  // Starts at y = 360, the first line below the client area.
  RECT outside{0, kRows * kCy, 10, kRows * kCy + 10};
  EXPECT_FALSE(RectVisible(dc, &outside));
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_TRUE(sameRect(box, RECT{0, 0, kCols * kCx, kRows * kCy})) << str(box);
  ReleaseDC(hwnd, dc);
}

// A pattern that differs from pixel block to pixel block, to see where
// pixels went.
COLORREF patternAt(int x, int y) { return RGB((x / 4) * 3 % 256, (y / 3) * 5 % 256, ((x / 4 + y / 3) * 7) % 256); }

// How many sampled pixels the toolkit shows differently from the store.
int shownButNotStored(HWND hwnd) {
  int w = 0, h = 0;
  std::vector<uint32_t> shown;
  // The -1 also fails a comparison with 0, so a failed grab cannot pass as a match.
  if (!plat::qt::grabClientPixels(hwnd, &w, &h, &shown)) return -1;
  int differ = 0;
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 5) {
      uint32_t p = shown[static_cast<size_t>(y) * w + x];
      // The grabbed pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte, so the
      // channels are taken apart and put together again.
      differ += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != GetStorePixel(hwnd, x, y);
    }
  return differ;
}

TEST_F(Paint, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  const RECT region{0, 5 * kCy, kCols * kCx, 11 * kCy};  // rows 5..10
  const RECT tail{10 * kCx, 2 * kCy, kCols * kCx, 3 * kCy};  // columns 10.. of row 2
  const RECT block{10 * kCx, 2 * kCy, 60 * kCx, 7 * kCy};    // columns 10..59 of rows 2..6
  // The uncovered rectangle is the bounding box of what received no moved pixels. In the diagonal
  // case that is a 16-pixel strip at the left and a 15-pixel strip at the bottom, whose box is the
  // whole block.
  struct Case {
    const char* what;
    int dx, dy;
    const RECT* scroll;
    const RECT* clip;
    RECT uncovered;
  } cases[] = {
      {"region up one line", 0, -kCy, nullptr, &region, {0, 10 * kCy, kCols * kCx, 11 * kCy}},
      {"region down one line", 0, kCy, &region, &region, {0, 5 * kCy, kCols * kCx, 6 * kCy}},
      {"smooth step", 0, -4, nullptr, &region, {0, 11 * kCy - 4, kCols * kCx, 11 * kCy}},
      {"delete 3 characters", -3 * kCx, 0, &tail, &tail, {77 * kCx, 2 * kCy, kCols * kCx, 3 * kCy}},
      {"insert 2 characters", 2 * kCx, 0, &tail, &tail, {10 * kCx, 2 * kCy, 12 * kCx, 3 * kCy}},
      {"partial width up", 0, -kCy, &tail, nullptr, {10 * kCx, 2 * kCy, kCols * kCx, 3 * kCy}},
      {"partial width down", 0, kCy, &block, nullptr, {10 * kCx, 2 * kCy, 60 * kCx, 3 * kCy}},
      {"diagonal", 2 * kCx, -kCy, &block, &block, {10 * kCx, 2 * kCy, 60 * kCx, 7 * kCy}},
      {"farther than the area", 0, -20 * kCy, nullptr, &region, region},
  };
  const int w = kCols * kCx, h = kRows * kCy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case redraws the full pattern, since the one before left moved pixels and a navy strip
    // behind. Filling through GetDC must not invalidate anything, which is asserted below.
    HDC dc = GetDC(hwnd);
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 4) {
        HBRUSH b = CreateSolidBrush(patternAt(x, y));
        RECT cell{x, y, x + 4, y + 3};
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
    ReleaseDC(hwnd, dc);
    ASSERT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
    // If the pattern were not on the screen yet, the comparison after the scroll could pass
    // through a late first presentation.
    ASSERT_EQ(shownButNotStored(hwnd), 0);  // presented before the scroll

    // Started after the pattern fills, so the first record has to be the scroll.
    recording();
    ScrollWindow(hwnd, c.dx, c.dy, c.scroll, c.clip);
    // The area that takes part is the scroll rectangle, or the client area when it is null, cut
    // down to the clip rectangle if there is one.
    RECT area = c.scroll ? *c.scroll : RECT{0, 0, w, h};
    if (c.clip) area = RECT{std::max(area.left, c.clip->left), std::max(area.top, c.clip->top),
                            std::min(area.right, c.clip->right), std::min(area.bottom, c.clip->bottom)};
    auto inArea = [&](int x, int y) { return x >= area.left && x < area.right && y >= area.top && y < area.bottom; };
    int wrong = 0;
    for (int y = 1; y < h; y += 3)
      for (int x = 1; x < w; x += 4) {
        // A pixel counts as moved only if its source lies in the area too. In the smooth step the
        // area ends at y = 165: y = 160 takes its colour from 164, but y = 163 would need 167 and
        // is uncovered.
        bool moved = inArea(x, y) && inArea(x - c.dx, y - c.dy);
        bool stays = !inArea(x, y);
        if (!moved && !stays) continue;  // uncovered: repainted below
        COLORREF want = moved ? patternAt(x - c.dx, y - c.dy) : patternAt(x, y);
        // Names the first three wrong pixels and only counts the rest, to keep a broad failure
        // readable.
        if (GetStorePixel(hwnd, x, y) != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);

    RECT upd;
    EXPECT_TRUE(GetUpdateRect(hwnd, &upd, FALSE));
    EXPECT_TRUE(sameRect(upd, c.uncovered)) << str(upd);
    // The rows are empty, so this paint draws nothing but the class brush.
    UpdateWindow(hwnd);
    EXPECT_TRUE(sameRect(screen_.lastPaint.rcPaint, c.uncovered)) << str(screen_.lastPaint.rcPaint);
    ASSERT_FALSE(records_.empty());
    EXPECT_EQ(records_.front().kind, GdiRecord::Scroll);
    EXPECT_EQ(records_.front().dy, c.dy);
    for (const GdiRecord& r : records_)
      if (r.kind == GdiRecord::Fill) {
        EXPECT_TRUE(sameRect(r.rect, RECT{0, 0, w, h}));  // the class brush over the client area ...
      }
    EXPECT_EQ(GetStorePixel(hwnd, c.uncovered.left, c.uncovered.top), kNavy);  // ... lands in the strip only
    // Off before the next case, whose 19200 pattern fills would otherwise be recorded as well.
    plat::testing::SetGdiRecorder(nullptr);

    // What reaches the screen is what the store holds, moved rows included.
    EXPECT_EQ(shownButNotStored(hwnd), 0);
  }
}

TEST_F(Paint, PendingUpdateMovesWithTheScrolledPixels) {
  const RECT region{0, 5 * kCy, kCols * kCx, 11 * kCy};
  invalidate(hwnd, band(8), FALSE);
  invalidate(hwnd, band(20), FALSE);  // outside the area: stays
  // Row 8 moves up to row 7 together with its pending update, row 10 is uncovered by the scroll,
  // and row 20 lies outside the clip. Row 8 itself now shows the valid pixels of row 9, so it is
  // not repainted.
  ScrollWindow(hwnd, 0, -kCy, nullptr, &region);
  UpdateWindow(hwnd);
  EXPECT_EQ(screen_.visibleRows, (std::vector<int>{7, 10, 20}));

  invalidate(hwnd, band(2), FALSE);
  invalidate(hwnd, band(4), FALSE);
  // Takes only row 2 out of the update, so its box shrinks to row 4 alone.
  validate(hwnd, band(2));
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(hwnd, &upd, FALSE));
  EXPECT_TRUE(sameRect(upd, band(4))) << str(upd);
  // A null rectangle validates the whole window.
  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(GetUpdateRect(hwnd, &upd, FALSE));
}

TEST_F(Paint, TextFillsItsCellsAndDrawsOnTheGrid) {
  HDC dc = GetDC(hwnd);
  SetBkColor(dc, RGB(10, 20, 30));
  SetTextColor(dc, RGB(250, 250, 0));
  HFONT graphics = makeFont(SYMBOL_CHARSET), underlined = makeFont(ANSI_CHARSET, true);

  HFONT old = SelectObject(dc, state->font);
  // The run covers 24 pixels; the loop looks two pixels further to see that the background stops
  // there.
  TextOut(dc, 0, 0, "   ", 3);  // opaque: every cell of the run takes the background
  for (int y = 0; y < kCy; ++y)
    for (int x = 0; x < 3 * kCx + 2; ++x)
      EXPECT_EQ(GetStorePixel(hwnd, x, y), x < 3 * kCx ? RGB(10, 20, 30) : kNavy) << x << "," << y;

  TextOut(dc, 0, kCy, "M", 1);
  // Glyph edges may be blended with the background, so one pixel in the pure text colour is
  // enough.
  bool fullInk = false;
  for (int y = kCy; y < 2 * kCy; ++y)
    for (int x = 0; x < kCx; ++x) fullInk |= GetStorePixel(hwnd, x, y) == RGB(250, 250, 0);
  EXPECT_TRUE(fullInk);

  SetBkMode(dc, TRANSPARENT);  // transparent: the background stays
  TextOut(dc, 0, 2 * kCy, " ", 1);
  EXPECT_EQ(GetStorePixel(hwnd, 4, 2 * kCy + 7), kNavy);
  // The checks below expect the background colour around the ink, which needs opaque mode again.
  SetBkMode(dc, OPAQUE);

  SelectObject(dc, graphics);  // DEC horizontal line: the middle row of each cell
  // Two cells side by side show that the line runs on across the border at x = 8 without a gap.
  TextOut(dc, 0, 3 * kCy, "qq", 2);
  for (int y = 0; y < kCy; ++y)
    for (int x = 0; x < 2 * kCx; ++x)
      EXPECT_EQ(GetStorePixel(hwnd, x, 3 * kCy + y), y == 7 ? RGB(250, 250, 0) : RGB(10, 20, 30)) << x << "," << y;

  SelectObject(dc, underlined);  // an underlined blank shows its underline across the cell
  TextOut(dc, 0, 4 * kCy, " ", 1);
  int inkRows = 0;
  for (int y = 0; y < kCy; ++y) {
    int ink = 0;
    for (int x = 0; x < kCx; ++x) ink += GetStorePixel(hwnd, x, 4 * kCy + y) == RGB(250, 250, 0);
    // Each row must be inked across all 8 pixels or not at all. Position and thickness of the
    // underline are left open.
    if (ink == kCx) ++inkRows;
    else EXPECT_EQ(ink, 0);
  }
  EXPECT_GE(inkRows, 1);

  // Deselects the underlined font before both are deleted; the fixture's own font is left for
  // TearDown.
  SelectObject(dc, old);
  DeleteObject(graphics);
  DeleteObject(underlined);
  ReleaseDC(hwnd, dc);
}

TEST_F(Paint, AChildAtANegativeOffsetIsClippedByItsParent) {
  HWND panel = CreateWindow("GdiTestPanel", "", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100, hwnd, CHILD_ID(2),
                            GetProgramInstance(), nullptr);
  HWND inner = CreateWindow("GdiTestInner", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, panel, CHILD_ID(3),
                            GetProgramInstance(), nullptr);
  // In screen-window coordinates the inner window now spans x 80 to 180 and y 40 to 90, while the
  // panel begins at (100, 50).
  MoveWindow(inner, -20, -10, 100, 50, TRUE);
  // The fixture's settle watches only the top and screen windows, so the two new ones need their
  // own wait.
  plat::testing::RunLoopUntil([&] { return !GetUpdateRect(panel, nullptr, FALSE) && !GetUpdateRect(inner, nullptr, FALSE); }, 2000);

  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(plat::qt::grabClientPixels(hwnd, &w, &h, &px));
  // The points below are client pixels, so the grabbed image must have the same scale.
  ASSERT_EQ(w, kCols * kCx);
  // Drops the top byte, leaving 0xRRGGBB.
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  EXPECT_EQ(at(105, 55), 0x0000FFu);  // the inner window over the panel
  EXPECT_EQ(at(185, 55), 0x00A000u);  // the panel beyond the inner window's right edge
  // The point lies inside the inner window's own rectangle, so blue here would mean that the panel
  // did not clip it.
  EXPECT_EQ(at(90, 55), 0x000080u);   // left of the panel: the inner window is cut off
  EXPECT_EQ(at(105, 45), 0x000080u);  // above the panel, likewise

  std::string path = ::testing::TempDir() + "gdi_shot.png";
  ASSERT_TRUE(plat::testing::SaveWindowPng(inner, path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  // Removed before the comparison, so a wrong signature does not leave the file behind.
  std::remove(path.c_str());
  EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
}

}  // namespace
