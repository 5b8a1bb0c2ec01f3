// The Qt side of a realised font (fontservice.cpp makes it, textdraw.cpp
// renders its cells).
#pragma once

#include <QFont>

#include "gdi/fontservice.h"

namespace plat::qt {

struct QtFont : fontsvc::Realized {
  QFont font;        // the face at the cell's size, stretched to the cell width
  QFont small;       // the same face at about half the size (control-code symbols)
  int xOffset = 0;   // centres a glyph narrower than the cell
  int underlineTop = 0, underlineHeight = 1;
};

}  // namespace plat::qt
