// The mouse as the toolkit reports it: button and move messages posted to
// the window under the pointer (or the one pressed), the wheel to the focus
// window; and the two clocks a program needs to tell a double click.
#include <chrono>

#include "core/backend.h"
#include "core/window.h"

namespace plat {
void postNativeMouse(Window* target, UINT message, WPARAM wParam, LPARAM lParam);
namespace {

// A disabled window, or one in a disabled top-level window (a modal
// dialog is open over it), takes no input.
bool takesInput(Window* w) {
  for (Window* p = w; p; p = p->parent)
    if (!p->enabled) return false;
  return true;
}

WORD coordinate(int v) { return static_cast<WORD>(static_cast<INT16>(v)); }

}  // namespace

namespace backend {

void mouseEvent(Window* w, UINT msg, int x, int y, WPARAM keys) {
  if (!w || !fromHandle(w->handle) || !takesInput(w)) return;
  postNativeMouse(w, msg, keys, MAKELPARAM(coordinate(x), coordinate(y)));
}

void mouseWheel(Window* top, int delta, int screenX, int screenY, WPARAM keys) {
  if (!top || !fromHandle(top->handle) || !takesInput(top)) return;
  Window* target = fromHandle(GetFocus());
  if (!target || topLevelOf(target) != top) target = top;
  WPARAM wParam = MAKELPARAM(static_cast<WORD>(keys), coordinate(delta));
  postNativeMouse(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(coordinate(screenX), coordinate(screenY)));
}

}  // namespace backend
}  // namespace plat

DWORD GetTickCount() {
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return static_cast<DWORD>(ms.count());
}

UINT GetDoubleClickTime() {
  static const UINT t = plat::backend::doubleClickTime();  // the desktop's setting, read once
  return t;
}
