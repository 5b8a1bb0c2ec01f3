// The platform's window objects: classes, the window tree and the handle
// table. Shared by user/ (messages, painting state), gdi/ (backing stores)
// and qt/ (native widgets). No Qt here.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/region.h"
#include "plat/user.h"

namespace plat {

struct NativeWindow;  // qt/: the widget behind a window
struct Surface;       // gdi/ + qt/: the backing store of an own-class window
struct DialogState;   // user/dialog: the dialog a window is
struct ControlState;  // qt/controls: the native control a predefined-class window is

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE inst = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;  // empty: none
  bool predefined = false;  // STATIC, BUTTON, EDIT, LISTBOX, COMBOBOX, SCROLLBAR
};

struct ScrollBarState {
  int min = 0, max = 0, pos = 0;
};

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  Window* parent = nullptr;          // the parent of a child window
  std::vector<Window*> children;     // in creation order (z-order: later on top)
  Window* owner = nullptr;           // the owner of a top-level window (dialogs)
  DWORD style = 0;
  int id = 0;                        // child id
  std::string text;
  // Child: position of the window in the parent's client area, and its size.
  // Top-level: position on the screen and size of the client area.
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> extra;        // the window words
  std::map<int, void*> ptrWords;
  HMENU menu = nullptr;
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool maximized = false;
  bool destroying = false;

  // Painting state: the invalid part of the client area and whether the
  // background must be erased before painting it.
  Region update;
  bool erasePending = false;
  bool redraw = true;  // WM_SETREDRAW

  ScrollBarState hscroll, vscroll;

  NativeWindow* native = nullptr;
  Surface* surface = nullptr;
  DialogState* dialog = nullptr;
  ControlState* control = nullptr;

  bool isChild() const { return (style & WS_CHILD) != 0; }
};

// The live window of a handle, or null.
Window* fromHandle(HWND hwnd);
// All live top-level windows, in creation order.
std::vector<Window*> topLevelWindows();
// The top-level window that contains `w` (w itself for a top-level window).
Window* topLevelOf(Window* w);
// Whether the window and all its ancestors are visible.
bool reallyVisible(const Window* w);
// Counts the changes that may give a window something to paint: an update
// region grew, a window was shown, redrawing was switched back on. The
// queue looks for a window to paint only when this moved since a search
// found none (a polling program asks many thousand times a second).
extern unsigned long paintChanges;
inline void notePaintChange() { ++paintChanges; }
// Painted once a frame (CS_FRAMEPAINT), not through the queue.
bool paintsByFrame(const Window* w);
// Position of a child window's client origin in its top-level window's
// client coordinates.
POINT originInTopLevel(const Window* w);

WindowClass* findClass(const std::string& name);

// Registers STATIC, BUTTON, EDIT, LISTBOX, COMBOBOX, SCROLLBAR and the dialog
// class through RegisterClass; called once, before the first class lookup.
void registerPredefinedClasses();

// Own-class windows get a backing store; gdi/ provides these, called by the
// window code when a window is made, changes size, or goes away.
void surfaceCreated(Window* w);
void surfaceResized(Window* w);
void surfaceDestroyed(Window* w);

}  // namespace plat
