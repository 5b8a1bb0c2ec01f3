// Presenting the backing stores (gdi/surface.h) through Qt: damage is
// collected and handed to the widgets at most about 60 times a second, or at
// once when the message loop is about to wait (backend::flushStores).
#pragma once

#include <QPainter>
#include <QRect>

namespace plat {
struct Window;
}

namespace plat::qt {

// Draws the part `rect` (client coordinates) of `w`'s backing store; the
// widget's paint event calls it. Rows changed since the last call are
// assembled into the presentation image first.
void paintStore(plat::Window* w, QPainter& p, const QRect& rect);

// Asks for a flush at the next opportunity (at most about 60 a second).
void requestFlush();
// Paints the frame-painted windows and presents every changed store now,
// whenever the last frame was.
void presentNow();

// Turns the caret's changes since the last flush into damage (the caret is
// drawn over the store when the widget paints); defined with the widgets.
void resolveCaretDamage();

}  // namespace plat::qt
