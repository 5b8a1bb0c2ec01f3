// Beeps and the notices that drivers post for the user.
#include <deque>
#include <string>
#include <utility>

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/input.h"
#include "core/window.h"
#include "plat/testing.h"

namespace {
int beeps = 0;
std::deque<std::pair<std::string, std::string>> notices;
bool showing = false;
}  // namespace

void MessageBeep(UINT) {
  ++beeps;
  plat::backend::beep();
}

int plat::testing::BeepCount() { return beeps; }

void plat::loop::postUserNotice(const std::string& caption, const std::string& text) {
  notices.emplace_back(caption, text);
  wake();
}

// Shown one at a time from the message loop, owned by the active window.
void plat::core::showPendingNotices() {
  if (showing || notices.empty()) return;
  showing = true;
  while (!notices.empty()) {
    auto [caption, text] = notices.front();
    notices.pop_front();
    HWND owner = GetActiveWindow();
    if (!owner) {
      auto tops = plat::topLevelWindows();
      if (!tops.empty()) owner = tops.front()->handle;
    }
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  showing = false;
}
