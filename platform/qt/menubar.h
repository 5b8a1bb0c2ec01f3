// Shows a window's menu model as its Qt menu bar.
#pragma once

namespace plat {
struct Window;
}

namespace plat::qt {
class TopFrame;
// Builds the bar anew when the menu's structure changed, otherwise updates
// texts and states in place (a menu may be open while the program changes
// an item).
void syncMenuBar(TopFrame* frame, plat::Window* w);
}  // namespace plat::qt
