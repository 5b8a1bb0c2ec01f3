// What the user sees of a window, as pixels: for tests that check clipping
// and layering through the toolkit's own rendering. No Qt in this header.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/types.h"

namespace plat::qt {

// Renders `hwnd`'s client area with its children, as the toolkit shows it,
// into 0xAARRGGBB pixels (width × height, row by row). Works offscreen.
bool grabClientPixels(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels);

}  // namespace plat::qt
