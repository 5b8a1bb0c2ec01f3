// The keyboard state as the program asks for it.
#include "core/backend.h"
#include "plat/user.h"

INT16 GetKeyState(int vk) {
  INT16 r = 0;
  if (plat::backend::keyDown(vk)) r = static_cast<INT16>(0x8000);
  if (plat::backend::keyToggled(vk)) r |= 1;
  return r;
}
