// The one caret, as the toolkit draws it over its owner's client area.
#pragma once

#include "core/window.h"

namespace plat {

struct CaretState {
  Window* owner = nullptr;
  int width = 0, height = 0;  // a negative height grows upward from y
  int x = 0, y = 0;
  int hideCount = 1;          // shown while 0
  bool blinkOn = false;       // the blink phase
  // The rectangle the caret covers now, in the owner's client coordinates.
  RECT rect() const {
    int top = height < 0 ? y + height : y;
    int bottom = height < 0 ? y : y + height;
    return RECT{x, top, x + width, bottom};
  }
  bool drawn() const { return owner && hideCount == 0 && blinkOn; }
};

const CaretState& caretState();

}  // namespace plat
