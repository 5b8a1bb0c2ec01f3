// What the GDI asks of the desktop's fonts (implemented in qt/): turning a
// logical font into a real one with a fixed character cell, rendering one
// character cell as a coverage mask, and listing faces and sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/gdi.h"

namespace plat::fontsvc {

// A font as the desktop made it. Every character occupies one cell of
// cellWidth × cellHeight pixels; the baseline is tm.tmAscent below the top.
struct Realized {
  int id = 0;              // unique per realised font
  LOGFONT request{};       // the (normalised) description it was made for
  std::string family;      // the face actually used
  TEXTMETRIC tm{};
  int cellWidth = 0, cellHeight = 0;
  bool symbol = false;     // SYMBOL_CHARSET: DEC special graphics for 0x5F..0x7E
};

// The same description always gives the same object; objects live as long
// as the process (a program makes and deletes fonts around single runs).
const Realized* realize(const LOGFONT& lf);

// Writes the coverage (0 = background .. 255 = text colour) of the cell of
// byte `ch` (Windows-1252) into cellWidth × cellHeight bytes, row by row.
void renderCell(const Realized* font, unsigned char ch, uint8_t* coverage);

struct Face {
  std::string name;
  bool fixedPitch = false;
  bool scalable = true;
};
std::vector<Face> faces();

// The sizes a face offers: for a scalable face a useful list of pixel
// heights, each with the width it produces; for a bitmap face its own sizes.
// A name that is not an installed family but that the desktop maps to a
// fixed-pitch one (an alias such as "Courier") gives that family's sizes;
// `family` then names it. Empty for an unknown face.
struct Size {
  int pixelHeight = 0;
  int width = 0;
};
std::vector<Size> sizes(const std::string& face, std::string* family);

}  // namespace plat::fontsvc
