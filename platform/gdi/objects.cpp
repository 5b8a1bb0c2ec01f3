// Brushes, stock objects and object deletion.
#include "gdi/objects.h"

#include <cstring>
#include <unordered_set>

#include "gdi/fontservice.h"

namespace plat::gdi {
namespace {

std::unordered_set<GdiObject*>& live() {
  static std::unordered_set<GdiObject*> s;
  return s;
}

GdiObject* makeStockBrush(COLORREF c, bool hollow) {
  auto* o = new GdiObject{GdiObject::Brush};
  o->stock = true;
  o->color = c;
  o->hollow = hollow;
  live().insert(o);
  return o;
}

GdiObject* makeStockFont() {
  auto* o = new GdiObject{GdiObject::Font};
  o->stock = true;
  o->logFont.lfHeight = 13;
  o->logFont.lfWeight = FW_NORMAL;
  o->logFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  live().insert(o);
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

void destroy(GdiObject* o) {
  live().erase(o);
  delete o;
}

}  // namespace

GdiObject* objectOf(HGDIOBJ h) {
  auto* o = reinterpret_cast<GdiObject*>(h);
  if (!o) return nullptr;
  stock();  // stock objects are live from the start
  auto it = live().find(o);
  return it == live().end() || o->deleted ? nullptr : o;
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

GdiObject* defaultFont() { return stockObject(SYSTEM_FONT); }
GdiObject* defaultBrush() { return stockObject(WHITE_BRUSH); }

void retain(GdiObject* o) {
  if (o) ++o->selections;
}

void release(GdiObject* o) {
  if (!o) return;
  if (--o->selections <= 0 && o->deleted && !o->stock) destroy(o);
}

const fontsvc::Realized* realize(GdiObject* font) {
  if (!font->realized) font->realized = fontsvc::realize(font->logFont);
  return font->realized;
}

GdiObject* newFont(const LOGFONT& lf) {
  auto* o = new GdiObject{GdiObject::Font};
  o->logFont = lf;
  live().insert(o);
  return o;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int index) { return handleOf(stockObject(index)); }

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* o = new GdiObject{GdiObject::Brush};
  o->color = color & 0x00FFFFFF;
  live().insert(o);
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
