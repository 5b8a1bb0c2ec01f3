// GDI objects: brushes and fonts behind HGDIOBJ/HBRUSH/HFONT handles.
// A handle is a pointer to the object; only live objects are accepted, so a
// stale or foreign handle is refused rather than followed.
#pragma once

#include "plat/gdi.h"

namespace plat {
struct Window;
}

namespace plat::fontsvc {
struct Realized;
}

namespace plat::gdi {

struct GdiObject {
  enum Kind { Brush, Font } kind = Brush;
  bool inUse = false;       // a live object (slots are reused)
  bool stock = false;
  bool deleted = false;     // DeleteObject while selected: freed when released
  int selections = 0;       // device contexts that have it selected
  COLORREF color = 0;       // Brush
  bool hollow = false;      // Brush: NULL_BRUSH paints nothing
  LOGFONT logFont{};        // Font: the description it was made from
  const fontsvc::Realized* realized = nullptr;  // Font: what the desktop made of it
};

GdiObject* objectOf(HGDIOBJ h);  // null unless live
GdiObject* brushOf(HBRUSH h);
GdiObject* fontOf(HFONT h);
inline HGDIOBJ handleOf(GdiObject* o) { return reinterpret_cast<HGDIOBJ>(o); }

// The colour of a solid brush; false for a hollow or unknown brush.
bool brushColor(HBRUSH h, COLORREF* color);

// The font a new device context starts with.
GdiObject* defaultFont();
GdiObject* defaultBrush();

// A device context took or gave up an object; an object deleted while it was
// selected is freed when the last context lets go of it.
// (Inline: every context and every selection passes here.)
void destroyObject(GdiObject* o);
inline void retain(GdiObject* o) {
  if (o) ++o->selections;
}
inline void release(GdiObject* o) {
  if (o && --o->selections <= 0 && o->deleted && !o->stock) destroyObject(o);
}

// A new font object for the description (CreateFontIndirect).
GdiObject* newFont(const LOGFONT& lf);

// The realised font of a font object (made on first use).
const fontsvc::Realized* realize(GdiObject* font);

}  // namespace plat::gdi
