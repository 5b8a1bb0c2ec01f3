// The widgets behind platform windows.
#pragma once

#include "plat/types.h"

class QWidget;

namespace plat {
struct Window;
}

namespace plat::qt {

// The widget that shows `w`'s client area: for an own-class window the widget
// that paints its backing store (for a top-level window its client widget,
// below the menu bar and beside the scroll bars — not the outer frame); for a
// predefined control its native control widget. Children of `w` are child
// widgets of this one. Null when `w` has no native widget.
QWidget* widgetOf(plat::Window* w);

// The same for a window handle (tests drive controls through their widgets).
QWidget* widgetOfHandle(HWND hwnd);

// The outer top-level widget of `w`'s top-level window (the one that has the
// title, the menu bar and the scroll bars): use it as the parent of
// transient windows such as dialogs and message boxes, and for screenshots.
QWidget* frameWidgetOf(plat::Window* w);

// The platform window a widget belongs to (itself or its nearest ancestor
// that is a platform window's widget), or null.
plat::Window* windowOfWidget(const QWidget* widget);

}  // namespace plat::qt
