// What the window code asks of the native toolkit (implemented in qt/), and
// what the toolkit reports back (implemented in user/). No Qt here.
#pragma once

#include <string>

#include "core/window.h"

namespace plat::backend {

// ---- Asked of the toolkit -------------------------------------------------
void createNative(Window* w);     // after the Window record is complete, before WM_CREATE
void destroyNative(Window* w);
void applyGeometry(Window* w);    // x, y, w, h changed
void applyVisible(Window* w);     // visible changed (child or top-level)
void applyShowState(Window* w, int cmdShow);  // top-level: minimise, maximise, restore
void applyText(Window* w);        // caption of a top-level window, text of a control
void applyEnabled(Window* w);
void applyMenuBar(Window* w);     // the menu model of w->menu changed
void applyScrollBar(Window* w, int bar);  // SB_HORZ / SB_VERT of a window
void setNativeFocus(Window* w);   // keyboard input goes to w's top-level window
void raiseWindow(Window* w);
// The part `rc` (client coordinates of w) of w's backing store changed.
void storeChanged(Window* w, const RECT& rc);
// Presents every changed store (used before the loop waits): at once when a
// frame has passed since the last presentation, else at the next frame.
void flushStores();
// A window of a CS_FRAMEPAINT class has something to paint: present a frame
// soon (painting those windows first, see paintFrameWindows).
void framePaintWanted();
void caretChanged(Window* owner);  // caret shape, position or visibility changed
int screenWidth();
int screenHeight();
int screenDepth();                // bits per pixel
// The desktop's available area (the screen without its panels), in screen
// coordinates.
void workArea(int* left, int* top, int* right, int* bottom);
// What a top-level frame adds around its client area: the window manager's
// border and caption (as the desktop reports them for a shown window, else
// an estimate), and a one-line menu bar when `menu` is set.
void frameMargins(bool menu, int* left, int* top, int* right, int* bottom);
int scrollBarExtent();  // height of a horizontal bar, width of a vertical one
int menuBarHeight();    // a one-line menu bar
UINT caretBlinkTime();
void beep();
// The lock and modifier state as the toolkit last saw it.
bool keyDown(int vk);
bool keyToggled(int vk);

// ---- Reported by the toolkit (implemented in user/) ---------------------------
// Key events become queued messages for the focus window. `ch` is the
// character the key makes (Windows-1252), or -1; TranslateMessage turns it
// into WM_CHAR.
void keyEvent(Window* top, UINT msg, int vk, LPARAM lParam, int ch);
// A character that no key message carries (what an input method composed,
// a dead key's accent that did not combine): queued as WM_CHAR for the
// focus window.
void charEvent(Window* top, int ch);
// The client area of a top-level window got a new size.
void clientResized(Window* top, int width, int height, int sizeType);
void clientMoved(Window* top, int x, int y);
// The user asked to close a top-level window (title-bar button, Alt+F4).
void closeRequested(Window* top);
void activeChanged(Window* top, bool active);
void menuCommand(Window* top, UINT id);
void scrollBarEvent(Window* w, int bar, int code, int pos);  // w's own bar, SB_HORZ/SB_VERT
// A frame is about to be presented: windows of CS_FRAMEPAINT classes paint
// their update regions now.
void paintFrameWindows();
// Whether an update region may have grown since paintFrameWindows last left
// nothing to paint.
bool frameWindowsToPaint();
// The desktop session is ending: returns false when a window refuses.
bool queryEndSession();
void endSession(bool ending);

}  // namespace plat::backend

namespace plat::backend {
// The native keyboard focus moved to `w` (a control, a dialog, a top-level
// window), or away from the program (null).
void focusChanged(Window* w);
}  // namespace plat::backend

namespace plat::backend {
// The desktop clipboard's text, as bytes of the program's character set.
// An owner that does not answer within about a second has no text, and
// clipboardOwnerSilent() tells so until the next ask.
bool clipboardHasText();
std::string clipboardText();
bool clipboardOwnerSilent();
void setClipboardText(const std::string& bytes);
// Reported by the toolkit: the desktop clipboard changed (any program).
void clipboardChanged();
// The desktop's primary selection, in the same bytes (lines end in LF
// there); where the toolkit has none, the backend keeps one of its own.
bool selectionHasText();
std::string selectionText();
void setSelectionText(const std::string& bytes);
}  // namespace plat::backend

namespace plat::backend {
// Reported by the toolkit: a button or a move (WM_LBUTTONDOWN ..
// WM_MBUTTONUP, WM_MOUSEMOVE) at client point x, y of `w`, and the wheel
// over a window of `top` (delta in WHEEL_DELTA units, screen coordinates).
void mouseEvent(Window* w, UINT msg, int x, int y, WPARAM keys);
void mouseWheel(Window* top, int delta, int screenX, int screenY, WPARAM keys);
// Asked of the toolkit: the desktop's double-click time in milliseconds.
UINT doubleClickTime();
}  // namespace plat::backend

namespace plat::backend {
// The icon the desktop shows for the program's windows (task bar, window
// list): the first icon the program registered.
void setProgramIcon(int width, int height, const uint32_t* argb);
}  // namespace plat::backend
