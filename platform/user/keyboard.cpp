// The keyboard state as the program asks for it.
#include "core/keyboard.h"

#include "core/backend.h"
#include "plat/user.h"

namespace plat::keyboard {
namespace {

// The keys whose state travels with each key message, one bit pair each
// (down, toggled).
const int kTracked[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_NUMLOCK, VK_SCROLL, VK_CAPITAL};
bool haveSnapshot = false;
unsigned current = 0;

int indexOf(int vk) {
  for (int i = 0; i < static_cast<int>(std::size(kTracked)); ++i)
    if (kTracked[i] == vk) return i;
  return -1;
}

}  // namespace

unsigned snapshot() {
  unsigned s = 0;
  for (int i = 0; i < static_cast<int>(std::size(kTracked)); ++i) {
    if (backend::keyDown(kTracked[i])) s |= 1u << (2 * i);
    if (backend::keyToggled(kTracked[i])) s |= 2u << (2 * i);
  }
  return s;
}

void useSnapshot(unsigned state) {
  current = state;
  haveSnapshot = true;
}

}  // namespace plat::keyboard

INT16 GetKeyState(int vk) {
  using namespace plat;
  int i = keyboard::indexOf(vk);
  bool down, toggled;
  if (i >= 0 && keyboard::haveSnapshot) {
    down = (keyboard::current >> (2 * i)) & 1;
    toggled = (keyboard::current >> (2 * i)) & 2;
  } else {
    down = backend::keyDown(vk);
    toggled = backend::keyToggled(vk);
  }
  INT16 r = down ? static_cast<INT16>(0x8000) : 0;
  if (toggled) r |= 1;
  return r;
}
