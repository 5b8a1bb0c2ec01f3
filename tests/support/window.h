// A small top-level window of a class of its own, whose procedure a test
// writes to see what the program sends or posts to a window (commands,
// WM_WININICHANGE).
#pragma once

#include "plat/user.h"

namespace testsupport {

// Registers `className` with `proc` (once; a second call keeps the first
// registration) and creates a hidden window of it.
inline HWND ListeningWindow(const char* className, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetProgramInstance();
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindow(className, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetProgramInstance(), nullptr);
}

}  // namespace testsupport
