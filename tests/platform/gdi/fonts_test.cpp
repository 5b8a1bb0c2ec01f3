// Fonts: cell sizes from requested sizes, metrics, enumeration of faces and
// sizes. Runs with the pinned test fonts (DejaVu only).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/gdi.h"

namespace {

// Checks how requested font sizes become character cells, how text extent and font deletion
// behave, and what enumeration of faces and sizes reports. The size cases build a LOGFONT from a
// few values and measure it by selecting the font into a screen context and reading its metrics.
// Enumeration runs through a callback that stores each reported pair in a vector whose address
// travels as the LPARAM. Enumerated sizes are then measured like requested ones, so the two paths
// are checked against each other.
LOGFONT request(const char* face, int height, int width, int weight = FW_NORMAL, int charset = ANSI_CHARSET) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<INT16>(height);
  lf.lfWidth = static_cast<INT16>(width);
  lf.lfWeight = static_cast<INT16>(weight);
  lf.lfCharSet = static_cast<BYTE>(charset);
  // At most LF_FACESIZE - 1 bytes are copied into a zeroed structure, so a longer name is cut but
  // stays terminated.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A failed GetTextMetrics is reported but does not stop the test; the caller then gets the zeroed
// structure.
TEXTMETRIC metricsOf(const LOGFONT& lf) {
  HDC dc = GetDC(nullptr);
  HFONT f = CreateFontIndirect(&lf);
  HFONT old = SelectObject(dc, f);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  // The previous font goes back first, so the deletion acts on a font that this context no longer
  // holds.
  SelectObject(dc, old);
  DeleteObject(f);
  ReleaseDC(nullptr, dc);
  return tm;
}

// A requested width of 0 leaves the width to the face. The expected cell height includes external
// leading, not only the glyph height.
struct CellCase {
  const char* face;
  int height, width;
  int cellWidth, cellHeight;
};

TEST(Fonts, RequestedSizesGiveWholePixelCells) {
  const CellCase cases[] = {
      {"DejaVu Sans Mono", 13, 0, 8, 15},   // the face's own width
      {"DejaVu Sans Mono", 13, 8, 8, 15},
      {"DejaVu Sans Mono", -13, 0, 8, 15},  // negative: the same pixel height
      {"DejaVu Sans Mono", 0, 0, 8, 15},    // default size
      {"DejaVu Sans Mono", 10, 5, 5, 11},   // stretched narrower (132 columns)
      {"DejaVu Sans Mono", 13, 10, 10, 15}, // stretched wider
      {"DejaVu Sans Mono", 13, 9, 9, 15},   // a width no stretch reaches exactly
      {"Courier", 13, 8, 8, 15},            // an alias of a fixed-pitch face
      {"DejaVu Sans", 13, 0, 8, 15},        // proportional: the fixed-pitch face instead
      {"No Such Face", 20, 0, 12, 24},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + "x" + std::to_string(c.width));
    TEXTMETRIC tm = metricsOf(request(c.face, c.height, c.width));
    EXPECT_EQ(tm.tmAveCharWidth, c.cellWidth);
    // Only the sum is fixed. A stretched face may come out with a smaller tmHeight as long as the
    // leading fills the cell up, to 15 for the 13x9 request.
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, c.cellHeight);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmExternalLeading, 0);
  }
}

TEST(Fonts, TextExtentIsTheCellGrid) {
  HDC dc = GetDC(nullptr);
  LOGFONT lf = request("DejaVu Sans Mono", 13, 0);
  HFONT f = CreateFontIndirect(&lf);
  HFONT old = SelectObject(dc, f);
  DWORD ext = GetTextExtent(dc, "0123456789", 10);
  // Ten characters of 8 pixels give 80 in the low word; the high word holds the cell height.
  EXPECT_EQ(LOWORD(ext), 80);
  EXPECT_EQ(HIWORD(ext), 15);
  LOGFONT bold = request("DejaVu Sans Mono", 13, 0, FW_BOLD);
  HFONT fb = CreateFontIndirect(&bold);
  SelectObject(dc, fb);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "0123456789", 10)), 80);  // bold keeps the cell
  // Puts back the context's first font, so neither f nor fb is selected when they are deleted.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_TRUE(DeleteObject(fb));
  EXPECT_FALSE(DeleteObject(f));  // already gone
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));  // stock objects stay
  EXPECT_NE(SelectObject(dc, GetStockObject(SYSTEM_FONT)), nullptr);
  ReleaseDC(nullptr, dc);
}

TEST(Fonts, DeletingASelectedFontKeepsTheContextUsable) {
  HDC dc = GetDC(nullptr);
  LOGFONT lf = request("DejaVu Sans Mono", 20, 0);
  HFONT f = CreateFontIndirect(&lf);
  SelectObject(dc, f);
  // The font is still selected here. Deletion must report success, yet the metrics read next must
  // still be those of the 20-pixel font, 12 pixels wide.
  EXPECT_TRUE(DeleteObject(f));
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 12);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));  // frees it now
  ReleaseDC(nullptr, dc);
}

struct Enumerated {
  LOGFONT lf;
  TEXTMETRIC tm;
};

// Both structures are copied, so the results do not depend on how long the enumerator keeps its
// own. The nonzero return asks for the next entry.
int collect(const LOGFONT* lf, const TEXTMETRIC* tm, int, LPARAM data) {
  reinterpret_cast<std::vector<Enumerated>*>(data)->push_back(Enumerated{*lf, *tm});
  return 1;
}

// A null face lists the faces, a name lists the sizes of that face. The local vector can be passed
// by address because it is read only after EnumFonts has returned.
std::vector<Enumerated> enumerate(const char* face) {
  std::vector<Enumerated> out;
  HDC dc = GetDC(nullptr);
  EnumFonts(dc, face, collect, reinterpret_cast<LPARAM>(&out));
  ReleaseDC(nullptr, dc);
  return out;
}

TEST(Fonts, EnumeratingFacesMarksTheFixedPitchOnes) {
  std::vector<Enumerated> all = enumerate(nullptr);
  bool sawMono = false, sawProportional = false;
  for (const Enumerated& e : all) {
    std::string name = e.lf.lfFaceName;
    if (name == "DejaVu Sans Mono") {
      sawMono = true;
      // Only the lowest bit tells the pitch; the mask keeps the family bits above it out of the
      // comparison.
      EXPECT_EQ(e.lf.lfPitchAndFamily & 0x01, FIXED_PITCH);
      EXPECT_EQ(e.lf.lfWeight, FW_NORMAL);
      EXPECT_EQ(e.lf.lfCharSet, ANSI_CHARSET);
    }
    if (name == "DejaVu Sans") {
      sawProportional = true;
      EXPECT_EQ(e.lf.lfPitchAndFamily & 0x01, 0);
    }
  }
  EXPECT_TRUE(sawMono);
  EXPECT_TRUE(sawProportional);
}

TEST(Fonts, EnumeratedSizesReproduceTheirCells) {
  // Pixel height: width x cell height of DejaVu Sans Mono with full hinting.
  const int expected[][3] = {{8, 5, 9},    {10, 6, 11},  {12, 7, 14}, {13, 8, 15}, {14, 8, 16},
                             {16, 10, 19}, {18, 11, 21}, {20, 12, 24}, {24, 14, 28}};
  std::vector<Enumerated> sizes = enumerate("DejaVu Sans Mono");
  // Must stop the test on a mismatch, since the loop indexes the expected table by the position in
  // the result.
  ASSERT_EQ(sizes.size(), std::size(expected));
  for (size_t i = 0; i < sizes.size(); ++i) {
    const LOGFONT& lf = sizes[i].lf;
    SCOPED_TRACE(lf.lfHeight);
    EXPECT_EQ(lf.lfHeight, expected[i][0]);
    EXPECT_EQ(lf.lfWidth, expected[i][1]);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(lf.lfPitchAndFamily & 0x01, FIXED_PITCH);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(sizes[i].tm.tmHeight, expected[i][2]);
    // Feeds the enumerated LOGFONT back as a request: the entry of height 10 must again give width
    // 6 and height 11.
    TEXTMETRIC again = metricsOf(lf);
    EXPECT_EQ(again.tmAveCharWidth, expected[i][1]);
    EXPECT_EQ(again.tmHeight, expected[i][2]);
  }
}

TEST(Fonts, EnumerationStopsWhenTheProcedureSaysSo) {
  int calls = 0;
  // A lambda without captures converts to the plain callback pointer, so the counter has to travel
  // through the LPARAM.
  auto first = [](const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) -> int {
    ++*reinterpret_cast<int*>(data);
    return 0;
  };
  HDC dc = GetDC(nullptr);
  // The result is the callback's last return value. The face has nine sizes, so a single call
  // shows that the 0 ended the listing.
  EXPECT_EQ(EnumFonts(dc, "DejaVu Sans Mono", first, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  ReleaseDC(nullptr, dc);
  EXPECT_TRUE(enumerate("No Such Face").empty());
  EXPECT_FALSE(enumerate("Courier").empty());  // an alias lists the face it stands for
}

TEST(Fonts, DeviceCapsDescribeTheScreen) {
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_GE(GetDeviceCaps(dc, BITSPIXEL), 8);
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
  ReleaseDC(nullptr, dc);
}

}  // namespace
