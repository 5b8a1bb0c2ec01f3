// Drawing the program's icons (the resources' own pixel tables).
#include "core/resources.h"
#include "gdi/dc.h"
#include "gdi/record.h"

using namespace plat;
using namespace plat::gdi;

namespace {
constexpr int kIconSize = 32;  // SM_CXICON × SM_CYICON
}

// The icon fills 32 × 32 pixels whatever size its resource has: drawn at (10, 20), it ends before
// (42, 52).
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  DC* dc = dcOf(hdc);
  const IconResource* res = res::iconOf(icon);
  if (!dc || !res) return FALSE;
  RECT rc{x, y, x + kIconSize, y + kIconSize};
  if (recording()) {
    testing::GdiRecord r = blankRecord(testing::GdiRecord::Icon, hwndOf(dc));
    r.rect = rc;
    record(r);
  }
  Surface* s = targetOf(dc);
  if (!s) return TRUE;
  RECT done = forEachClip(dc, *s, rc, [&](const RECT& part) {
    // Each visible part gets the same full position and size; only the clipping rectangle differs
    // from call to call.
    store::drawArgb(*s, x, y, kIconSize, kIconSize, res->pixels, res->width, res->height, part);
  });
  changed(dc, done);
  return TRUE;
}
