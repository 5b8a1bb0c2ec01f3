#include "qt/app.h"

#include <QApplication>

namespace plat::qt {

void watchSession();
void watchClipboard();
void scheduleAutoShot();

void ensureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tarvek";
  static char* argv[] = {name, nullptr};
  QApplication::setApplicationName("tarvek");
  // The program quits through its own WM_QUIT, never because a window closed.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  watchSession();
  watchClipboard();
  scheduleAutoShot();
}

}  // namespace plat::qt
