// Brushes, stock objects and object deletion.
#include "gdi/objects.h"

#include <cstring>
#include <vector>

#include "gdi/fontservice.h"
#include "gdi/slots.h"

namespace plat::gdi {
namespace {

Slots<GdiObject>& objects() {
  static auto* s = new Slots<GdiObject>();  // never destroyed: handles stay checkable to the end
  return *s;
}

GdiObject* allocate(GdiObject::Kind kind) {
  GdiObject* o = objects().take();
  *o = GdiObject{};
  o->kind = kind;
  o->inUse = true;
  return o;
}

GdiObject* makeStockBrush(COLORREF c, bool hollow) {
  GdiObject* o = allocate(GdiObject::Brush);
  o->stock = true;
  o->color = c;
  o->hollow = hollow;
  return o;
}

GdiObject* makeStockFont() {
  GdiObject* o = allocate(GdiObject::Font);
  o->stock = true;
  o->logFont.lfHeight = 13;
  o->logFont.lfWeight = FW_NORMAL;
  o->logFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  return o;
}

struct StockEntry {
  int index;
  GdiObject* object;
};

// The stock objects, made once. Every stock font is the desktop's standard
// fixed-pitch face at the default size: the program draws nothing in a
// proportional face.
const std::vector<StockEntry>& stock() {
  static const std::vector<StockEntry> table = [] {
    GdiObject* font = makeStockFont();
    return std::vector<StockEntry>{
        {WHITE_BRUSH, makeStockBrush(RGB(255, 255, 255), false)},
        {LTGRAY_BRUSH, makeStockBrush(RGB(192, 192, 192), false)},
        {GRAY_BRUSH, makeStockBrush(RGB(128, 128, 128), false)},
        {DKGRAY_BRUSH, makeStockBrush(RGB(64, 64, 64), false)},
        {BLACK_BRUSH, makeStockBrush(RGB(0, 0, 0), false)},
        {NULL_BRUSH, makeStockBrush(0, true)},
        {OEM_FIXED_FONT, font},
        {ANSI_FIXED_FONT, font},
        {ANSI_VAR_FONT, font},
        {SYSTEM_FONT, font},
        {SYSTEM_FIXED_FONT, font},
    };
  }();
  return table;
}

GdiObject* stockObject(int index) {
  for (const StockEntry& e : stock())
    if (e.index == index) return e.object;
  return nullptr;
}

void destroy(GdiObject* o) { objects().give(o); }

// Realised fonts by description, most recent first: the fonts made for
// single runs repeat a few descriptions over and over, and the desktop's
// lookup behind fontsvc::realize is far slower than comparing the bytes.
// Equal descriptions always realise to the same object, so this only
// short-cuts the answer.
struct RecentFont {
  LOGFONT lf;
  const fontsvc::Realized* realized;
};
constexpr size_t kRecentFonts = 8;
RecentFont recentFonts[kRecentFonts];
size_t recentCount = 0;

const fontsvc::Realized* realizeDescription(const LOGFONT& lf) {
  for (size_t i = 0; i < recentCount; ++i)
    if (std::memcmp(&recentFonts[i].lf, &lf, sizeof lf) == 0) {
      RecentFont hit = recentFonts[i];
      for (size_t k = i; k > 0; --k) recentFonts[k] = recentFonts[k - 1];
      recentFonts[0] = hit;
      return hit.realized;
    }
  const fontsvc::Realized* r = fontsvc::realize(lf);
  if (recentCount < kRecentFonts) ++recentCount;
  for (size_t k = recentCount - 1; k > 0; --k) recentFonts[k] = recentFonts[k - 1];
  recentFonts[0] = RecentFont{lf, r};
  return r;
}

}  // namespace

GdiObject* objectOf(HGDIOBJ h) {
  // (A stock object's handle comes from GetStockObject, which makes them.)
  if (!h) return nullptr;
  GdiObject* o = objects().find(h);
  return o && !o->deleted ? o : nullptr;
}

GdiObject* brushOf(HBRUSH h) {
  GdiObject* o = objectOf(reinterpret_cast<HGDIOBJ>(h));
  return o && o->kind == GdiObject::Brush ? o : nullptr;
}

GdiObject* fontOf(HFONT h) {
  GdiObject* o = objectOf(reinterpret_cast<HGDIOBJ>(h));
  return o && o->kind == GdiObject::Font ? o : nullptr;
}

bool brushColor(HBRUSH h, COLORREF* color) {
  GdiObject* b = brushOf(h);
  if (!b || b->hollow) return false;
  *color = b->color;
  return true;
}

GdiObject* defaultFont() {
  static GdiObject* const font = stockObject(SYSTEM_FONT);
  return font;
}
GdiObject* defaultBrush() {
  static GdiObject* const brush = stockObject(WHITE_BRUSH);
  return brush;
}

void destroyObject(GdiObject* o) { destroy(o); }

const fontsvc::Realized* realize(GdiObject* font) {
  if (!font->realized) font->realized = realizeDescription(font->logFont);
  return font->realized;
}

GdiObject* newFont(const LOGFONT& lf) {
  GdiObject* o = allocate(GdiObject::Font);
  o->logFont = lf;
  return o;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int index) { return handleOf(stockObject(index)); }

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject* o = allocate(GdiObject::Brush);
  o->color = color & 0x00FFFFFF;
  return reinterpret_cast<HBRUSH>(o);
}

BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* o = objectOf(obj);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects are never deleted, and that is no error
  if (o->selections > 0) {
    o->deleted = true;  // still selected: goes when the context lets go of it
    return TRUE;
  }
  destroy(o);
  return TRUE;
}
