// The event loop on Qt: socket notifiers for file descriptors, precise
// single-shot timers, and the blocking wait for the message queue.
#include "core/eventloop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "qt/app.h"

namespace plat::loop {
namespace {

struct Watch {
  int fd = -1;
  unsigned events = 0;
  WatchCallback cb;
  std::unique_ptr<QSocketNotifier> rd, wr;
};

std::map<int, std::unique_ptr<Watch>>& watches() {
  static std::map<int, std::unique_ptr<Watch>> w;
  return w;
}
// A Qt timer with the callback of the timer it serves now. Stopped ones are
// kept for the next timer, connected once: a program that restarts a timer
// with every packet would otherwise post a deferred delete each time (and
// every posted event wakes the event loop once more) and make a connection.
struct PooledTimer {
  QTimer timer;
  int id = 0;  // 0: free
  std::function<void()> cb;
};
std::map<int, PooledTimer*>& timers() {
  static std::map<int, PooledTimer*> t;
  return t;
}
std::vector<PooledTimer*>& spareTimers() {
  static std::vector<PooledTimer*> v;
  return v;
}

void expire(PooledTimer* p) {
  if (p->id == 0) return;
  timers().erase(p->id);
  p->id = 0;
  std::function<void()> cb = std::move(p->cb);
  p->cb = nullptr;
  noteActivity();
  cb();
  spareTimers().push_back(p);  // only now: its signal was still running
}
int nextId = 1;
unsigned long activity = 0;

void fire(int id, unsigned ev) {
  auto it = watches().find(id);
  if (it == watches().end()) return;
  noteActivity();
  WatchCallback cb = it->second->cb;  // the callback may remove the watch
  cb(ev);
}

void apply(int id, Watch& w) {
  bool wantR = (w.events & Readable) != 0;
  bool wantW = (w.events & Writable) != 0;
  if (wantR && !w.rd) {
    w.rd = std::make_unique<QSocketNotifier>(w.fd, QSocketNotifier::Read);
    QObject::connect(w.rd.get(), &QSocketNotifier::activated, [id] { fire(id, Readable); });
  }
  if (wantW && !w.wr) {
    w.wr = std::make_unique<QSocketNotifier>(w.fd, QSocketNotifier::Write);
    QObject::connect(w.wr.get(), &QSocketNotifier::activated, [id] { fire(id, Writable); });
  }
  if (w.rd) w.rd->setEnabled(wantR);
  if (w.wr) w.wr->setEnabled(wantW);
}

}  // namespace

int addWatch(int fd, unsigned events, WatchCallback cb) {
  plat::qt::ensureApp();
  int id = nextId++;
  auto w = std::make_unique<Watch>();
  w->fd = fd;
  w->events = events;
  w->cb = std::move(cb);
  apply(id, *w);
  watches()[id] = std::move(w);
  return id;
}

void setWatchEvents(int id, unsigned events) {
  auto it = watches().find(id);
  if (it == watches().end()) return;
  it->second->events = events;
  apply(id, *it->second);
}

void removeWatch(int id) {
  auto it = watches().find(id);
  if (it == watches().end()) return;
  // Notifiers may be inside their own signal: delete them later.
  if (it->second->rd) { it->second->rd->setEnabled(false); it->second->rd.release()->deleteLater(); }
  if (it->second->wr) { it->second->wr->setEnabled(false); it->second->wr.release()->deleteLater(); }
  watches().erase(it);
}

int addTimer(int ms, std::function<void()> cb) {
  plat::qt::ensureApp();
  int id = nextId++;
  PooledTimer* p;
  if (spareTimers().empty()) {
    p = new PooledTimer();
    p->timer.setSingleShot(true);
    p->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&p->timer, &QTimer::timeout, [p] { expire(p); });
  } else {
    p = spareTimers().back();
    spareTimers().pop_back();
  }
  p->id = id;
  p->cb = std::move(cb);
  timers()[id] = p;
  p->timer.start(ms < 0 ? 0 : ms);
  return id;
}

void cancelTimer(int id) {
  auto it = timers().find(id);
  if (it == timers().end()) return;
  PooledTimer* p = it->second;
  timers().erase(it);
  p->timer.stop();
  p->id = 0;
  p->cb = nullptr;
  spareTimers().push_back(p);
}

void noteActivity() { ++activity; }
unsigned long activityCount() { return activity; }

void processEvents(bool block) {
  plat::qt::ensureApp();
  // processEvents(flags, maxtime) would spin; WaitForMoreEvents blocks properly.
  QCoreApplication::processEvents(block ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  // A loop made only of processEvents never runs deleteLater().
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void wake() {
  if (auto* d = QCoreApplication::eventDispatcher()) d->wakeUp();
}

}  // namespace plat::loop
