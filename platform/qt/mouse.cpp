// The mouse: Qt's button, move and wheel events on the client areas of
// own-class windows become the platform's mouse messages. Qt already keeps
// the moves and the release with the widget that was pressed, which is
// the capture the interface promises.
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <QGuiApplication>

#include "core/backend.h"
#include "qt/app.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

WPARAM keysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The message of a button's press or release; 0 for the other buttons.
UINT buttonMessage(Qt::MouseButton b, bool press) {
  switch (b) {
    case Qt::LeftButton: return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
  }
}

void report(StoreWidget* w, QMouseEvent* e, UINT msg) {
  if (!w->win || !msg) return;
  QPoint p = e->position().toPoint();
  backend::mouseEvent(w->win, msg, p.x(), p.y(), keysOf(e->buttons(), e->modifiers()));
}

}  // namespace

void StoreWidget::mousePressEvent(QMouseEvent* e) {
  pressed |= e->button();
  report(this, e, buttonMessage(e->button(), true));
}

// Qt reports the second press of a double click as a double click, on some
// platforms after a press of its own: it is a press, reported once.
void StoreWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (pressed & e->button()) return;
  mousePressEvent(e);
}

void StoreWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!(pressed & e->button())) return;
  pressed &= ~Qt::MouseButtons(e->button());
  report(this, e, buttonMessage(e->button(), false));
}

void StoreWidget::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() == Qt::NoButton) return;
  report(this, e, WM_MOUSEMOVE);
}

void StoreWidget::wheelEvent(QWheelEvent* e) {
  int delta = e->angleDelta().y();
  if (!win || delta == 0) {
    e->ignore();
    return;
  }
  QPoint g = e->globalPosition().toPoint();
  backend::mouseWheel(plat::topLevelOf(win), delta, g.x(), g.y(), keysOf(e->buttons(), e->modifiers()));
}

}  // namespace plat::qt

namespace plat::backend {
UINT doubleClickTime() {
  plat::qt::ensureApp();
  int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  return ms > 0 ? static_cast<UINT>(ms) : 400;
}
}  // namespace plat::backend
