// Accelerator tables: key messages that match an entry become WM_COMMAND.
#include "core/resources.h"
#include "plat/user.h"

// Finds an accelerator table by name and matches key-down messages against it; the first entry
// that fits is sent to the window as a command, and the 1 returned tells the caller that the key
// was used.
HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  return reinterpret_cast<HACCEL>(const_cast<AcceleratorResource*>(plat::res::findAccelerators(name)));
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
  if (!accel || !msg || !hwnd) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
  auto* table = reinterpret_cast<const AcceleratorResource*>(accel);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = GetKeyState(VK_MENU) < 0;
  for (int i = 0; i < table->count; ++i) {
    const ACCEL& a = table->entries[i];
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    // Modifiers must agree both ways: an entry for Ctrl+S does not fire while Shift is down too.
    if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
        ((a.fVirt & FALT) != 0) != alt)
      continue;
    SendMessage(hwnd, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
