// The end of the desktop session: the session manager's request becomes
// WM_QUERYENDSESSION and WM_ENDSESSION; SIGTERM and SIGHUP (a logout that
// kills the program, a closed terminal) end the session without asking.
#include <QApplication>
#include <QSessionManager>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "core/backend.h"
#include "core/eventloop.h"
#include "qt/app.h"

namespace plat::qt {
namespace {

int sigPipe[2] = {-1, -1};

void onSignal(int) {
  char c = 1;
  ssize_t r = write(sigPipe[1], &c, 1);
  (void)r;
}

}  // namespace

void watchSession() {
  static bool done = false;
  if (done) return;
  done = true;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& m) {
      if (!plat::backend::queryEndSession()) m.cancel();
    });
  }
  if (pipe2(sigPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    plat::loop::addWatch(sigPipe[0], plat::loop::Readable, [](unsigned) {
      char buf[16];
      while (read(sigPipe[0], buf, sizeof buf) > 0) {
      }
      plat::backend::endSession(true);
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
  }
}

}  // namespace plat::qt
