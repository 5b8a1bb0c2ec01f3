#include "qt/app.h"

#include <QApplication>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "core/eventloop.h"

namespace plat::qt {

void watchSession();
void watchClipboard();
void scheduleAutoShot();

namespace {
// Input and window-system events count as activity, so that an idle
// PeekMessage does not wait right after one (paints and timers do not).
class ActivityFilter : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::Wheel:
      case QEvent::Resize: case QEvent::Close: case QEvent::WindowActivate:
      case QEvent::WindowDeactivate: case QEvent::FocusIn: case QEvent::FocusOut:
      case QEvent::WindowStateChange: case QEvent::Clipboard:
        plat::loop::noteActivity();
        break;
      default:
        break;
    }
    return false;
  }
};
}  // namespace

void ensureApp() {
  if (QCoreApplication::instance()) return;
  // Qt wants a private runtime directory; without a desktop session there
  // is none, and it would warn on every start.
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    QByteArray dir = "/tmp/runtime-" + QByteArray::number(getuid());
    if (mkdir(dir.constData(), 0700) == 0 || errno == EEXIST) qputenv("XDG_RUNTIME_DIR", dir);
  }
  static int argc = 1;
  static char name[] = "tarvek";
  static char* argv[] = {name, nullptr};
  QApplication::setApplicationName("tarvek");
  // The program quits through its own WM_QUIT, never because a window closed.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  app->installEventFilter(new ActivityFilter());
  watchSession();
  watchClipboard();
  scheduleAutoShot();
}

}  // namespace plat::qt
