// The shell: the entry point, the two message pumps and the main window.
// It includes the live state (shell/state.h), the input hand-off
// (shell/input.h) and the shared routines (shell/shared.h); the other parts
// of the program include only those narrow headers they need.
#pragma once

#include "plat/types.h"
#include "plat/user.h"
#include "shell/input.h"
#include "shell/shared.h"
#include "shell/state.h"

// ---- Entry point and pumps --------------------------------------------------
// Returns the quit code (0 when start-up failed). The process is not ended
// here: main() returns the value.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL InitInstance(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow);
void PollingPump();   // one pass; reads the port when the queue is empty
void BlockingPump();  // one pass; waits for a message

// ---- Main window --------------------------------------------------------------
LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MAINHASRESIZED(HWND hwndChild, LPARAM lParam);
BOOL COLORCHANGE(HWND hwndChild, LPARAM lParam);
