// Text output: runs of bytes on the cell grid of the selected font.
#include <algorithm>

#include "gdi/dc.h"
#include "gdi/fontservice.h"
#include "gdi/glyphs.h"
#include "gdi/objects.h"
#include "gdi/record.h"

using namespace plat;
using namespace plat::gdi;

namespace {

// Draws a run of bytes as equal cells, one per byte, and measures such runs. TextOut reports the
// whole run to the recorder, then paints only the cells that each clip part touches: coloured
// cells copied in batches for an opaque background, otherwise masks blended over the old pixels.
void recordText(const DC* dc, const RECT& run, LPCSTR text, int count) {
  emit(testing::GdiRecord::Text, hwndOf(dc), [&](testing::GdiRecord& r) {
    r.rect = run;
    r.text.assign(text, static_cast<size_t>(count));
    r.textColor = dc->textColor;
    r.bkColor = dc->bkColor;
    r.font = dc->font->logFont;
  });
}

// The cells of the run that touch `part`: [first, last).
void cellsIn(const RECT& part, int x, int cw, int count, int* first, int* last) {
  *first = std::max(0, (part.left - x) / cw);
  *last = std::min(count, (part.right - x + cw - 1) / cw);
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  DC* dc = dcOf(hdc);
  if (!dc || !text || count < 0) return FALSE;
  if (count == 0) return TRUE;
  count = std::min(count, 0x7FFF);  // Windows' limit; keeps the run's extent in range
  const fontsvc::Realized* f = realize(dc->font);
  int cw = f->cellWidth, ch = f->cellHeight;
  RECT run{x, y, x + count * cw, y + ch};
  if (recording()) recordText(dc, run, text, count);
  // Recording comes first, so a run is reported even when there is no surface to draw on.
  Surface* s = targetOf(dc);
  if (!s) return TRUE;

  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  RECT done;
  if (dc->bkMode == OPAQUE) {
    glyphs::ColouredCells& cells =
        glyphs::coloured(f, store::pixelOf(dc->textColor), store::pixelOf(dc->bkColor));
    done = forEachClip(dc, *s, run, [&](const RECT& part) {
      int first, last;
      // With x 10, cw 8 and a part from 20 to 30, first is 10 / 8 = 1 and last is 27 / 8 = 3:
      // cells 1 and 2 are drawn, and blitCells trims their overhang.
      cellsIn(part, x, cw, count, &first, &last);
      const uint32_t* chunk[128];
      for (int i = first; i < last; i += 128) {
        // The last batch may be short: 300 cells go as 128, 128 and 44.
        int n = std::min(128, last - i);
        for (int k = 0; k < n; ++k) chunk[k] = cells.cell(bytes[i + k]);
        store::blitCells(*s, x + i * cw, y, chunk, n, cw, ch, part);
      }
    });
  } else {
    uint32_t fg = store::pixelOf(dc->textColor);
    done = forEachClip(dc, *s, run, [&](const RECT& part) {
      int first, last;
      cellsIn(part, x, cw, count, &first, &last);
      for (int i = first; i < last; ++i) store::blend(*s, x + i * cw, y, glyphs::mask(f, bytes[i]), cw, ch, fg, part);
    });
  }
  changed(dc, done);
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR, int count) {
  DC* dc = dcOf(hdc);
  if (!dc) return 0;
  const fontsvc::Realized* f = realize(dc->font);
  // Width goes in the low word, height in the high word; a negative count measures as zero wide.
  return static_cast<DWORD>(MAKELONG(std::max(0, count) * f->cellWidth, f->cellHeight));
}
