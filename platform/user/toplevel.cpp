// Top-level windows and focus: showing, minimising and restoring, client
// size changes, activation and the keyboard focus, and the events the
// toolkit reports (keys, close requests, menu commands, scroll bars, the end
// of the desktop session).
#include <cstdlib>

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/input.h"
#include "core/window.h"
#include "plat/gdi.h"

namespace plat {
void postNativeKey(Window* target, UINT message, WPARAM vk, LPARAM lParam, int ch);
namespace {

Window* focus = nullptr;
Window* active = nullptr;
// The entry at -1000 in ptrWords is a mark; only its presence counts.
bool shownOnce(Window* w) { return w->ptrWords.count(-1000) != 0; }

// Moves the focus and tells both windows, as SetFocus does.
void moveFocus(Window* to) {
  if (to == focus) return;
  Window* from = focus;
  // Set before the messages go out, so GetFocus already gives the new window inside WM_KILLFOCUS.
  focus = to;
  if (from) SendMessage(from->handle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to ? to->handle : nullptr), 0);
  // The WM_KILLFOCUS handler may have moved the focus again, or destroyed `to`, in which case
  // windowGone cleared `focus`; WM_SETFOCUS must then not follow.
  if (to && focus == to)
    SendMessage(to->handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(from ? from->handle : nullptr), 0);
}

}  // namespace

namespace core {

void showTopLevel(Window* w, int cmd) {
  bool wasVisible = w->visible;
  switch (cmd) {
    case SW_HIDE:
      w->visible = false;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      w->visible = true;
      break;
    default:
      w->visible = true;
      break;
  }
  if (w->visible != wasVisible) {
    notePaintChange();
    SendMessage(w->handle, WM_SHOWWINDOW, w->visible, 0);
  }
  backend::applyShowState(w, cmd);
  // The first showing reports the size, as Windows does, so that the
  // program lays out its children from its size handling.
  if (w->visible && !shownOnce(w)) {
    // Marked before the report, so that a show call made from the WM_SIZE handler does not report
    // again. A window first shown minimised gets no report here; clientResized sends one when the
    // minimised flag changes.
    w->ptrWords[-1000] = w;
    if (!w->minimized) clientSizeChanged(w, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  }
  if (w->visible && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE &&
      cmd != SW_MINIMIZE && cmd != SW_SHOWMINIMIZED && w->enabled) {
    backend::setNativeFocus(w);
    backend::activeChanged(w, true);
  }
  if (!w->visible && active == w) backend::activeChanged(w, false);
}

void clientSizeChanged(Window* w, int sizeType) {
  // A minimised window is painted too (it draws its icon), as on Windows.
  if (sizeType != SIZE_MINIMIZED && !w->cls->predefined) surfaceResized(w);
  InvalidateRect(w->handle, nullptr, TRUE);
  // While minimised, w->w and w->h keep the restored size, so the icon's size is reported instead.
  LPARAM size = sizeType == SIZE_MINIMIZED
                    ? MAKELPARAM(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))
                    : MAKELPARAM(w->w, w->h);
  SendMessage(w->handle, WM_SIZE, sizeType, size);
}

// Clears the bare pointers without sending WM_KILLFOCUS; left set, a later moveFocus would use a
// dead window.
void windowGone(Window* w) {
  if (focus == w) focus = nullptr;
  if (active == w) active = nullptr;
  timersGone(w);
  caretGone(w);
  clipboardGone(w);
}

}  // namespace core

namespace backend {

void keyEvent(Window* top, UINT msg, int vk, LPARAM lParam, int ch) {
  if (!top || !top->enabled) return;
  Window* target = focus && topLevelOf(focus) == top ? focus : top;
  postNativeKey(target, msg, static_cast<WPARAM>(vk), lParam, ch);
}

// The character is the message's own parameter, and -1 records none in keyChars, so
// TranslateMessage makes no second one. The mask undoes sign extension: -23 becomes 0xE9.
void charEvent(Window* top, int ch) { keyEvent(top, WM_CHAR, ch & 0xFF, 1, -1); }

void clientResized(Window* top, int width, int height, int sizeType) {
  if (!fromHandle(top->handle)) return;
  bool minimized = sizeType == SIZE_MINIMIZED;
  // Restoring counts as a change even at the old size: a 640 by 480 window that is minimised and
  // comes back at 640 by 480 gets WM_SIZE both times. A change of the maximised state alone sends
  // nothing.
  bool changed = minimized != top->minimized || (!minimized && (width != top->w || height != top->h));
  top->minimized = minimized;
  top->maximized = sizeType == SIZE_MAXIMIZED;
  if (!minimized) {
    top->w = width;
    top->h = height;
  }
  if (changed) core::clientSizeChanged(top, sizeType);
}

void clientMoved(Window* top, int x, int y) {
  if (top->x == x && top->y == y) return;
  top->x = x;
  top->y = y;
  SendMessage(top->handle, WM_MOVE, 0, MAKELPARAM(x, y));
}

void closeRequested(Window* top) {
  if (!top->enabled) return;  // a modal dialog owns the input
  SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void activeChanged(Window* top, bool isActive) {
  if (isActive) {
    if (active == top) return;
    active = top;
    if (!focus || topLevelOf(focus) != top) moveFocus(top);
  } else {
    // A late loss report is ignored: if B became active before the loss of A arrives, B stays
    // active and keeps its focus.
    if (active != top) return;
    active = nullptr;
    if (focus && topLevelOf(focus) == top) moveFocus(nullptr);
  }
}

void focusChanged(Window* w) {
  if (w) {
    active = topLevelOf(w);
    moveFocus(w);
  } else {
    active = nullptr;
    moveFocus(nullptr);
  }
}

// Posted, so the command runs from the message loop and not inside the call that reported it.
void menuCommand(Window* top, UINT id) { PostMessage(top->handle, WM_COMMAND, id, 0); }

void scrollBarEvent(Window* w, int bar, int code, int pos) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(w->handle, msg, static_cast<WPARAM>(code), MAKELPARAM(pos, 0));
}

bool queryEndSession() {
  for (Window* t : topLevelWindows())
    if (fromHandle(t->handle) && !SendMessage(t->handle, WM_QUERYENDSESSION, 0, 0)) {
      // One refusal ends the asking, and the top-level windows are told that the session goes on,
      // including those not asked yet.
      for (Window* u : topLevelWindows()) SendMessage(u->handle, WM_ENDSESSION, FALSE, 0);
      return false;
    }
  return true;
}

void endSession(bool ending) {
  for (Window* t : topLevelWindows()) SendMessage(t->handle, WM_ENDSESSION, ending, 0);
  if (ending) std::exit(0);
}

}  // namespace backend
}  // namespace plat

using namespace plat;

HWND GetFocus() { return focus ? focus->handle : nullptr; }

HWND SetFocus(HWND hwnd) {
  HWND old = GetFocus();
  Window* w = fromHandle(hwnd);
  // A stale handle changes nothing, while a null one takes the focus away.
  if (hwnd && !w) return old;
  if (w) {
    Window* top = topLevelOf(w);
    // Native focus is requested when another top-level window becomes active, or for a predefined
    // control; for other windows inside the active one, moveFocus alone records the change.
    if (active != top) {
      active = top;
      backend::setNativeFocus(w);
    } else if (w->cls->predefined) {
      backend::setNativeFocus(w);
    }
  }
  moveFocus(w);
  return old;
}

HWND GetActiveWindow() { return active ? active->handle : nullptr; }
