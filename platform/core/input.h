// Internal entry points of the window code (user/), for the other parts of
// the platform.
#pragma once

#include "core/window.h"

namespace plat::core {

void showTopLevel(Window* w, int cmdShow);
// A top-level window's client area has its new size in w->w, w->h: resize
// the store, invalidate, and send WM_SIZE.
void clientSizeChanged(Window* w, int sizeType);
// The window is about to be freed: forget it as focus, caret owner, timer
// owner, clipboard owner or viewer.
void windowGone(Window* w);
void timersGone(Window* w);
void caretGone(Window* w);
void clipboardGone(Window* w);

// The message queue's view of timers.
bool takeExpiredTimer(HWND filter, MSG* msg);

// Notices posted by drivers, shown from the message loop, one after the
// other: never while a message box is up (the loop of that box waits with
// them), so that a notice never lands on top of a box the user still reads.
void showPendingNotices();
// Kept by MessageBox around the time its box is up.
void messageBoxOpened();
void messageBoxClosed();

}  // namespace plat::core
