// Rendered character cells, cached: a coverage mask per font and byte, and
// from it a finished cell per font, colour pair and byte. Drawing a run is
// then a copy of ready pixels onto the cell grid.
#pragma once

#include <cstdint>

#include "gdi/fontservice.h"

namespace plat::gdi::glyphs {

// The coverage mask of `ch` (cellWidth × cellHeight bytes).
const uint8_t* mask(const fontsvc::Realized* font, unsigned char ch);

// The cells of one font in one pair of colours.
class ColouredCells {
 public:
  virtual ~ColouredCells() = default;
  // The finished cell of `ch` (cellWidth × cellHeight pixels).
  virtual const uint32_t* cell(unsigned char ch) = 0;
};
// Valid until the next call (the cache keeps a few colour pairs per font).
ColouredCells& coloured(const fontsvc::Realized* font, uint32_t fg, uint32_t bg);

}  // namespace plat::gdi::glyphs
