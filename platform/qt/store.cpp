// Presenting the backing stores: a contiguous RGB32 image per store, filled
// from the store's scanline table only for rows that changed, and widget
// updates throttled to about 60 a second so that a burst of scrolls costs
// one repaint, not one per scroll.
#include "qt/store.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/backend.h"
#include "core/window.h"
#include "gdi/surface.h"
#include "qt/app.h"
#include "qt/native.h"
#include "qt/present.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

constexpr int kFlushIntervalMs = 16;

struct Presented : SurfaceExtra {
  QImage image;
};

std::vector<HWND>& pending() {
  static std::vector<HWND> v;
  return v;
}

QElapsedTimer& sinceFlush() {
  static QElapsedTimer t;
  return t;
}

void flushNow();

QTimer& flushTimer() {
  static QTimer* t = [] {
    ensureApp();
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [] { flushNow(); });
    return timer;
  }();
  return *t;
}

void scheduleFlush() {
  QTimer& t = flushTimer();
  if (t.isActive()) return;
  qint64 waited = sinceFlush().isValid() ? sinceFlush().elapsed() : kFlushIntervalMs;
  t.start(static_cast<int>(std::max<qint64>(0, kFlushIntervalMs - waited)));
}

// A frame has passed since the last presentation (or there was none).
bool frameDue() { return !sinceFlush().isValid() || sinceFlush().elapsed() >= kFlushIntervalMs; }

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void flushNow() {
  flushTimer().stop();
  applyDeferredGeometry();
  backend::paintFrameWindows();
  resolveCaretDamage();
  std::vector<HWND> list;
  list.swap(pending());
  // The frame's clock runs from the last presentation that showed anything.
  if (!list.empty()) sinceFlush().start();
  for (HWND h : list) {
    Window* w = fromHandle(h);
    if (!w || !w->surface) continue;  // gone meanwhile
    Surface& s = *w->surface;
    s.queued = false;
    // Painted and handed to the window system now, in one paint: the
    // frame is due, and a posted update would cost one more pass of the
    // event loop before the pixels leave.
    if (QWidget* widget = widgetOf(w)) {
      QRegion damage;
      for (const RECT& r : s.damage.rects()) damage += qrect(r);
      auto* sw = dynamic_cast<StoreWidget*>(widget);
      if (sw && sw->direct()) presentDirect(sw, damage);
      else widget->repaint(damage);
    }
    s.damage.clear();
  }
  finishPresenting();
}

Presented& presentedOf(Surface& s) {
  auto* p = static_cast<Presented*>(s.extra.get());
  if (!p) {
    s.extra = std::make_unique<Presented>();
    p = static_cast<Presented*>(s.extra.get());
  }
  if (p->image.width() != s.width || p->image.height() != s.height) {
    p->image = QImage(std::max(1, s.width), std::max(1, s.height), QImage::Format_RGB32);
    s.dirty.clear();
    s.dirty.add(s.bounds());
  }
  return *p;
}

// Copies the rows that changed from the scanline table into the image.
void assemble(Surface& s, Presented& p) {
  if (s.dirty.empty()) return;
  uchar* bits = p.image.bits();
  qsizetype stride = p.image.bytesPerLine();
  for (const RECT& r0 : s.dirty.rects()) {
    RECT r = rectIntersect(r0, s.bounds());
    if (rectEmpty(r)) continue;
    size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(bits + y * stride + r.left * 4, s.rows[y] + r.left, bytes);
  }
  s.dirty.clear();
}

}  // namespace

void requestFlush() { scheduleFlush(); }

void presentNow() { flushNow(); }

void paintStore(Window* w, QPainter& p, const QRect& rect) {
  if (!w || !w->surface || w->surface->width <= 0 || w->surface->height <= 0) return;
  Surface& s = *w->surface;
  Presented& pr = presentedOf(s);
  assemble(s, pr);
  QRect r = rect.intersected(QRect(0, 0, s.width, s.height));
  if (!r.isEmpty()) p.drawImage(r.topLeft(), pr.image, r);
}

}  // namespace plat::qt

namespace plat::backend {

void storeChanged(Window* w, const RECT& rc) {
  if (!w || !w->surface) return;
  Surface& s = *w->surface;
  RECT r = rectIntersect(rc, s.bounds());
  if (rectEmpty(r)) return;
  s.dirty.add(r);
  s.damage.add(r);
  if (!s.queued) {
    s.queued = true;
    qt::pending().push_back(w->handle);
  }
  qt::scheduleFlush();
}

// The loop is about to wait. A quiet line shows its last change at once;
// while data keeps coming, an empty queue between two reads is no reason to
// present more often than once a frame: the frame timer, armed by the
// change, presents it in time.
void flushStores() {
  qt::resolveCaretDamage();
  if (qt::pending().empty() && !frameWindowsToPaint()) return;
  if (qt::frameDue()) qt::flushNow();
  else qt::scheduleFlush();
}

void framePaintWanted() { qt::scheduleFlush(); }

}  // namespace plat::backend
