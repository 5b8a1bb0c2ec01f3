// The platform's modal loop, run by dialogs and message boxes: it dispatches
// every queued message (posted ones, paints, timers) to every window, waits
// without spinning when there is nothing to do, and never returns to the
// program's pump until `done` is true. A WM_QUIT ends it early and is put
// back on the queue for the program's own loop.
#pragma once

#include <functional>

#include "plat/user.h"

namespace plat {
void runModalLoop(const std::function<bool()>& done, HWND dialog);
}
