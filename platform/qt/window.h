// The widgets of platform windows (Qt side).
#pragma once

#include <QMenuBar>
#include <QScrollBar>
#include <QWidget>

#include "core/window.h"

namespace plat::qt {

// The client area of an own-class window: paints the backing store and the
// caret, and reports the mouse (qt/mouse.cpp). Key events are not taken
// here: the top-level frame has the focus.
class StoreWidget : public QWidget {
 public:
  StoreWidget(plat::Window* w, QWidget* parent);
  plat::Window* win;
  Qt::MouseButtons pressed;  // the buttons whose press was reported
  // Drawn straight to its X window (qt/present.h) while presentGc is set.
  uint32_t presentGc = 0;
  uint8_t presentDepth = 0;
  bool direct() const { return presentGc != 0; }
  // Asked for only while it paints on the screen (a direct widget), which
  // nothing paints but itself; otherwise it paints into the toolkit's
  // backing store.
  QPaintEngine* paintEngine() const override { return nullptr; }
  // Where the caret is drawn over it, as the inverse of what it covers;
  // empty while the caret is elsewhere or not drawn.
  QRect caretRect() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
};

// The outer widget of a top-level own-class window: menu bar on top, the
// client in the middle, scroll bars at the right and bottom.
class TopFrame : public QWidget {
 public:
  explicit TopFrame(plat::Window* w);
  plat::Window* win;
  QMenuBar* bar = nullptr;
  StoreWidget* client = nullptr;
  QScrollBar* hbar = nullptr;
  QScrollBar* vbar = nullptr;
  bool laying = false;
  bool ready = false;  // the first geometry has been set
  void layoutChildren();
  QSize frameExtra() const;  // size of the frame around the client area
  int clientTop() const;     // where the client area begins below the frame's top (the menu bar)

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  // An input method's text, until the keys read before it are handed over.
  QString heldText;
  unsigned long heldAfter = 0;  // the toolkit's count of keys read when it came
  void sendHeldText();
  void takeKey(QKeyEvent* e, bool press);
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other
};

struct NativeData {
  QWidget* widget = nullptr;  // what widgetOf returns
  TopFrame* frame = nullptr;  // own-class top-level windows
  QWidget* outer = nullptr;   // what frameWidgetOf returns for a top-level window
};

NativeData* nativeOf(plat::Window* w);

// A frame-painted child window takes its new place on the screen with the
// next frame: a view that follows a fast-moving cursor moves once a frame,
// not once a line. Called right before a frame is presented.
void applyDeferredGeometry();

// Key translation, in keys.cpp.
void translateKey(plat::Window* top, QKeyEvent* e, bool press);
// Text an input method has composed (a dead key and its letter, a compose
// sequence) becomes typed characters.
void inputMethodText(plat::Window* top, const QString& text);

}  // namespace plat::qt
