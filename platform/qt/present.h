// Frame-painted windows drawn straight to their own X window (qt/present.cpp),
// without the toolkit's backing store, where the display allows it.
#pragma once

#include <QRegion>

namespace plat::qt {

class StoreWidget;

// Makes `widget` a native window that draws itself on the screen; false
// (and the widget paints through the backing store) when the display is not
// X11 or its pixels are not the store's.
bool makeDirect(StoreWidget* widget);
// Lets the widget's graphics context go (the widget is going away).
void forgetDirect(StoreWidget* widget);

// Sends `region` of the widget's store, the caret drawn over it, to its
// window. Nothing waits for the server: finishPresenting sends what was
// queued.
void presentDirect(StoreWidget* widget, const QRegion& region);
void finishPresenting();

// While a GrabScope lives, direct widgets paint into the toolkit's
// rendering (a screenshot) instead of the screen.
class GrabScope {
 public:
  GrabScope();
  ~GrabScope();
  GrabScope(const GrabScope&) = delete;
  GrabScope& operator=(const GrabScope&) = delete;

 private:
  bool was;
};
bool renderingForGrab();

}  // namespace plat::qt
