// A screenshot on request, for documentation and reviews: with
// TARVEK_SCREENSHOT=FILE.png in the environment, the platform writes a PNG of
// the first top-level window after TARVEK_SCREENSHOT_DELAY milliseconds
// (default 1500) and then closes that window as the user would.
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/window.h"
#include "plat/testing.h"

namespace plat::qt {

void scheduleAutoShot() {
  const char* path = std::getenv("TARVEK_SCREENSHOT");
  if (!path || !*path) return;
  const char* d = std::getenv("TARVEK_SCREENSHOT_DELAY");
  int delay = d && *d ? std::atoi(d) : 1500;
  std::string file = path;
  QTimer::singleShot(delay, [file] {
    auto tops = plat::topLevelWindows();
    if (tops.empty()) return;
    HWND h = tops.front()->handle;
    if (!plat::testing::SaveWindowPng(h, file.c_str()))
      std::fprintf(stderr, "tarvek: cannot write %s\n", file.c_str());
    PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
}

}  // namespace plat::qt
