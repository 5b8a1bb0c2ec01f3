// GdiFlush: shows what has been drawn now, paced to the display, so that
// an animation made of forced updates (smooth scrolling) is seen step by step.
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <thread>

#include "core/backend.h"
#include "qt/store.h"
#include "plat/gdi.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point lastFlush;
constexpr auto kFrame = std::chrono::microseconds(16667);
}  // namespace

void GdiFlush() {
  plat::qt::presentNow();
  // Let Qt paint the damaged widgets and hand them to the window system now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  auto next = lastFlush + kFrame;
  auto now = Clock::now();
  if (now < next) std::this_thread::sleep_until(next);
  lastFlush = Clock::now();
}
