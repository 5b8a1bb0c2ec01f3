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
int boxesUp = 0;  // message boxes open now, notices included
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

void plat::core::messageBoxOpened() { ++boxesUp; }
void plat::core::messageBoxClosed() {
  --boxesUp;
  if (boxesUp == 0 && !notices.empty()) plat::loop::wake();  // the notices that waited
}

// Shown one at a time from the message loop, owned by the active window,
// once no other box is up.
void plat::core::showPendingNotices() {
  if (boxesUp > 0 || notices.empty()) return;
  while (!notices.empty() && boxesUp == 0) {
    auto [caption, text] = notices.front();
    notices.pop_front();
    HWND owner = GetActiveWindow();
    if (!owner) {
      auto tops = plat::topLevelWindows();
      if (!tops.empty()) owner = tops.front()->handle;
    }
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}
