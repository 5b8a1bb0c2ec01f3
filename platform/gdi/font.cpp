// Fonts: creation, metrics and enumeration.
#include <cstring>
#include <strings.h>

#include "gdi/dc.h"
#include "gdi/fontservice.h"
#include "gdi/objects.h"

using namespace plat;
using namespace plat::gdi;

namespace {

void setFace(LOGFONT* lf, const std::string& face) {
  std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
  std::strncpy(lf->lfFaceName, face.c_str(), LF_FACESIZE - 1);
}

// The description an enumeration reports for one size of a face; given to
// CreateFontIndirect it makes exactly that font.
LOGFONT describe(const std::string& face, bool fixedPitch, int height, int width) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<INT16>(height);
  lf.lfWidth = static_cast<INT16>(width);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
  setFace(&lf, face);
  return lf;
}

// The metrics reported with an enumerated font. A proportional face is
// never realised (the layer draws in fixed-pitch faces only), so its metrics
// are those of the size it would be drawn at, marked as variable pitch.
TEXTMETRIC metricsFor(const LOGFONT& lf, bool fixedPitch) {
  TEXTMETRIC tm = fontsvc::realize(lf)->tm;
  tm.tmPitchAndFamily = lf.lfPitchAndFamily;
  if (!fixedPitch) tm.tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  return tm;
}

int fontTypeOf(bool scalable) { return scalable ? 0 : RASTER_FONTTYPE; }

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  LOGFONT copy = *lf;
  copy.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(handleOf(newFont(copy)));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DC* dc = dcOf(hdc);
  if (!dc || !tm) return FALSE;
  *tm = realize(dc->font)->tm;
  return TRUE;
}

int EnumFonts(HDC, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
  if (!proc) return 0;
  int result = 0;
  if (!face) {
    for (const fontsvc::Face& f : fontsvc::faces()) {
      int height = 13, width = 0;
      if (!f.scalable) {
        std::vector<fontsvc::Size> sz = fontsvc::sizes(f.name, nullptr);
        if (!sz.empty()) {
          height = sz.front().pixelHeight;
          width = sz.front().width;
        }
      } else if (f.fixedPitch) {
        width = fontsvc::realize(describe(f.name, true, height, 0))->cellWidth;
      }
      LOGFONT lf = describe(f.name, f.fixedPitch, height, width);
      TEXTMETRIC tm = metricsFor(lf, f.fixedPitch);
      result = proc(&lf, &tm, fontTypeOf(f.scalable), data);
      if (!result) break;
    }
    return result;
  }
  std::string family;
  std::vector<fontsvc::Size> sz = fontsvc::sizes(face, &family);
  bool scalable = true, fixedPitch = true;
  for (const fontsvc::Face& f : fontsvc::faces())
    if (strcasecmp(f.name.c_str(), family.c_str()) == 0) {
      scalable = f.scalable;
      fixedPitch = f.fixedPitch;
    }
  for (const fontsvc::Size& s : sz) {
    LOGFONT lf = describe(family, fixedPitch, s.pixelHeight, s.width);
    TEXTMETRIC tm = metricsFor(lf, fixedPitch);
    result = proc(&lf, &tm, fontTypeOf(scalable), data);
    if (!result) break;
  }
  return result;
}
