// Window classes and the window tree: registration, creation and
// destruction, geometry, visibility, text, window words and enumeration.
#include "core/window.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/backend.h"
#include "core/input.h"
#include "plat/kernel.h"

namespace plat {
namespace {

// Keeps three pieces of shared state, the class list, the table from handle numbers to Window
// objects and the list of top-level windows, and builds the window calls on them. Those calls take
// an HWND and turn it into a Window through fromHandle, where an empty slot means the window is
// gone. CreateWindow links a new window to its parent or into the top-level list, makes the native
// window and then sends the first messages; DestroyWindow sends the last messages before it frees
// anything. SendMessage runs window procedures, which may themselves create or destroy windows, so
// a handle can be tested again after it while a plain Window pointer can't.
std::vector<std::unique_ptr<WindowClass>>& classes() {
  static std::vector<std::unique_ptr<WindowClass>> c;
  return c;
}

// Window handles are 16-bit numbers (1 .. 0xFFFE); slot 0 and 0xFFFF
// (HWND_BROADCAST) are never used. Numbers are not reused until the counter
// wraps, so a stale handle is seen as dead.
// Every message and every context looks its window up here: a plain array
// of all 0x10000 numbers, zero before any code runs, so that the lookup
// needs no guard.
Window* handles[0x10000];
Window** table() { return handles; }
unsigned nextHandle = 1;
std::vector<Window*> tops;  // top-level windows in creation order

// Tries each number at most once, starting where the last call stopped. After 0xFFFE the counter
// would be 0xFFFF, so it goes back to 1 and neither reserved number is handed out. Null means that
// all numbers are in use.
HWND allocHandle(Window* w) {
  for (unsigned tries = 0; tries < 0xFFFE; ++tries) {
    unsigned n = nextHandle++;
    if (nextHandle >= 0xFFFF) nextHandle = 1;
    if (!table()[n]) {
      table()[n] = w;
      return HWND_FROM_WORD(n);
    }
  }
  return nullptr;
}

// The predefined classes register themselves through RegisterClass the
// first time any class is looked up; classes registered then are marked.
bool predefinedRegistered = false;
bool registeringPredefined = false;
// The first flag is set before the classes register, because RegisterClass calls findClass, which
// comes back here; set afterwards, the calls would recurse without end. The second flag is up only
// during that registration, and RegisterClass copies it into the class.
void ensurePredefined() {
  if (predefinedRegistered) return;
  predefinedRegistered = true;
  registeringPredefined = true;
  registerPredefinedClasses();
  registeringPredefined = false;
}

}  // namespace

// The range test is made on the full pointer-sized value, so null, HWND_BROADCAST and larger
// values give null and never index past the table.
Window* fromHandle(HWND hwnd) {
  uintptr_t n = reinterpret_cast<uintptr_t>(hwnd);
  return n < 0xFFFF ? handles[n] : nullptr;  // slot 0 stays empty
}

// Returns a copy: windows created or destroyed later change tops, not a list already handed out.
std::vector<Window*> topLevelWindows() { return tops; }

// Follows parent links only. An owned dialog has an owner but no parent, so it is its own top
// level.
Window* topLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

unsigned long paintChanges = 0;

// A shown child inside a hidden parent counts as hidden; the owner plays no part. A null window
// gives true, so callers check for it first.
bool reallyVisible(const Window* w) {
  for (; w; w = w->parent)
    if (!w->visible) return false;
  return true;
}

// Adds up the offsets from the window to just below its top level, whose own position is left out.
// A child at (10, 20) inside a child at (5, 30) gives (15, 50); a top-level window gives (0, 0).
POINT originInTopLevel(const Window* w) {
  POINT p{0, 0};
  for (; w && w->parent; w = w->parent) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

// Names match without regard to case. The returned pointer stays good when more classes are added,
// since the vector holds unique_ptrs and growing it moves those, not the classes; windows rely on
// this for their cls.
WindowClass* findClass(const std::string& name) {
  ensurePredefined();
  for (auto& c : classes())
    if (strcasecmp(c->name.c_str(), name.c_str()) == 0) return c.get();
  return nullptr;
}

}  // namespace plat

using namespace plat;

HINSTANCE GetProgramInstance() { return reinterpret_cast<HINSTANCE>(uintptr_t{1}); }

BOOL RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
  // Predefined classes register themselves through this call too.
  if (findClass(wc->lpszClassName)) return FALSE;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  // A negative count becomes 0, as CreateWindow uses it as the size of the window's extra bytes.
  c->cbWndExtra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
  c->inst = wc->hInstance;
  c->background = wc->hbrBackground;
  c->predefined = registeringPredefined;
  // A menu given by number is a small integer in a pointer's place and must not be read as text.
  // It is kept as "#" and the number, so 12 becomes "#12", which CreateWindow turns back.
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName))
      c->menuName = "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
    else
      c->menuName = wc->lpszMenuName;
  }
  classes().push_back(std::move(c));
  return TRUE;
}

namespace {

// Default size of a top-level window's client area: room for an 80 × 24
// terminal with the usual fonts, never larger than most of the screen.
void defaultTopLevelGeometry(Window* w, int x, int y, int cx, int cy) {
  static int cascade = 0;
  int sw = backend::screenWidth(), sh = backend::screenHeight();
  // One default is enough to replace both sizes. A 1024 x 768 screen gives 720 x 440; a 640 x 480
  // one gives 576 x 384.
  if (cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) {
    cx = std::min(720, sw * 9 / 10);
    cy = std::min(440, sh * 8 / 10);
  }
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
    x = 60 + cascade;
    y = 60 + cascade;
    // Offsets run 0, 24, 48, 72, 96 and then 0 again, so defaulted windows open at 60 to 156 in
    // turn.
    cascade = (cascade + 24) % 120;
  }
  w->x = x;
  w->y = y;
  w->w = cx;
  w->h = cy;
}

}  // namespace

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  WindowClass* cls = className ? findClass(className) : nullptr;
  if (!cls) return nullptr;
  // For a child this is the parent and must be alive; for other windows it becomes the owner and
  // may be null.
  Window* par = fromHandle(parent);
  if ((style & WS_CHILD) && !par) return nullptr;

  auto* w = new Window();
  w->handle = allocHandle(w);
  if (!w->handle) {
    delete w;
    return nullptr;
  }
  w->cls = cls;
  w->proc = cls->proc;
  // The visible bit is kept out of the style: w->visible holds that state, and ShowWindow at the
  // end turns it on.
  w->style = style & ~WS_VISIBLE;
  w->text = windowName ? windowName : "";
  w->extra.assign(cls->cbWndExtra, 0);
  w->enabled = (style & WS_DISABLED) == 0;
  if (style & WS_CHILD) {
    w->parent = par;
    // For a child the menu argument carries the control id instead of a menu.
    w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
    w->x = x == CW_USEDEFAULT ? 0 : x;
    w->y = y == CW_USEDEFAULT ? 0 : y;
    w->w = width == CW_USEDEFAULT ? 0 : std::max(0, width);
    w->h = height == CW_USEDEFAULT ? 0 : std::max(0, height);
    par->children.push_back(w);
  } else {
    w->owner = par;
    defaultTopLevelGeometry(w, x, y, width, height);
    w->menu = menu;
    // A menu passed by the caller wins over the class's. The leading "#" tells a number from a
    // name: "#12" is loaded as resource 12.
    if (!w->menu && !cls->menuName.empty() && cls->menuName[0] != '#')
      w->menu = LoadMenu(cls->inst, cls->menuName.c_str());
    else if (!w->menu && !cls->menuName.empty())
      w->menu = LoadMenu(cls->inst, MAKEINTRESOURCE(std::stoi(cls->menuName.substr(1))));
    tops.push_back(w);
  }

  backend::createNative(w);
  // Windows of predefined classes get no surface; MoveWindow and releaseTree test the same flag,
  // and the three must agree.
  if (!cls->predefined) surfaceCreated(w);

  // Size and position come from the window, so WM_CREATE sees real numbers where the caller passed
  // CW_USEDEFAULT.
  CREATESTRUCT cs{param, inst, menu, parent, w->h, w->w, w->y, w->x, static_cast<LONG>(style),
                  windowName, className, 0};
  // An answer of -1 refuses the window, and the caller gets null.
  if (SendMessage(w->handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(w->handle);
    return nullptr;
  }
  if (!fromHandle(cs.hwndParent) && (style & WS_CHILD)) return nullptr;  // parent died in WM_CREATE
  HWND h = w->handle;
  if (!fromHandle(h)) return nullptr;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->w, w->h));
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

namespace {

// Only sends the messages, parent before children. Handles and memory last until releaseTree, so a
// procedure can still use its window in WM_DESTROY. The mark is set first, which makes a nested
// DestroyWindow on the same window return FALSE.
void destroyTree(Window* w) {
  w->destroying = true;
  SendMessage(w->handle, WM_DESTROY, 0, 0);
  // Children are destroyed after their parent has seen WM_DESTROY.
  std::vector<Window*> kids = w->children;
  for (Window* c : kids) destroyTree(c);
}

// Frees from the leaves up. The handle's slot is emptied before the delete, so that fromHandle
// can't return a freed window.
void releaseTree(Window* w) {
  for (Window* c : w->children) releaseTree(c);
  w->children.clear();
  core::windowGone(w);
  if (!w->cls->predefined) surfaceDestroyed(w);
  backend::destroyNative(w);
  table()[WORD_FROM_HWND(w->handle)] = nullptr;
  delete w;
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  if (!w || w->destroying) return FALSE;
  // Owned top-level windows (dialogs) go first, as on Windows: they are gone
  // before their owner gets WM_DESTROY.
  for (Window* t : topLevelWindows())
    if (t->owner == w && !t->destroying) DestroyWindow(t->handle);
  // A top-level window leaves the screen before its procedures do their closing work.
  if (w->visible && !w->isChild()) {
    w->visible = false;
    backend::applyVisible(w);
  }
  destroyTree(w);
  // The window is unlinked before releaseTree deletes it, or its parent or tops would keep a dead
  // pointer. The parent repaints the area the child covered.
  if (w->parent) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    InvalidateRect(w->parent->handle, nullptr, TRUE);
  } else {
    tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
  }
  releaseTree(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return fromHandle(hwnd) != nullptr; }

// Returns whether the window was visible before, not whether the call worked. For a child, any
// command but SW_HIDE shows it, and a call that changes nothing sends no message.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = fromHandle(hwnd);
  if (!w) return FALSE;
  BOOL was = w->visible;
  if (w->isChild()) {
    bool show = cmd != SW_HIDE;
    if (show != w->visible) {
      w->visible = show;
      notePaintChange();
      backend::applyVisible(w);
      if (show)
        InvalidateRect(hwnd, nullptr, TRUE);
      else if (w->parent)
        InvalidateRect(w->parent->handle, nullptr, TRUE);
      SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
    }
    return was;
  }
  core::showTopLevel(w, cmd);
  return was;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = fromHandle(hwnd);
  if (!w) return FALSE;
  width = std::max(0, width);
  height = std::max(0, height);
  if (!w->isChild()) {
    w->x = x;
    w->y = y;
    bool sized = width != w->w || height != w->h;
    w->w = width;
    w->h = height;
    backend::applyGeometry(w);
    if (sized) core::clientSizeChanged(w, SIZE_RESTORED);
    return TRUE;
  }
  bool moved = x != w->x || y != w->y;
  bool sized = width != w->w || height != w->h;
  // An unchanged child stops here, without messages or repainting; a top-level window has its
  // geometry applied even then.
  if (!moved && !sized) return TRUE;
  w->x = x;
  w->y = y;
  w->w = width;
  w->h = height;
  backend::applyGeometry(w);
  if (sized) {
    if (!w->cls->predefined) surfaceResized(w);
    // The repaint argument counts only when the size changes. Either redraw style forces a full
    // repaint, whichever side changed.
    if (repaint || (w->cls->style & (CS_HREDRAW | CS_VREDRAW))) InvalidateRect(hwnd, nullptr, TRUE);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  }
  // Uses the arguments and not w, since the WM_SIZE handler may have destroyed the window.
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  return TRUE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w && w->minimized;
}
BOOL IsZoomed(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w && w->maximized;
}
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w && reallyVisible(w);
}
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w && w->enabled;
}

// Returns TRUE if the window was disabled before. The style bit follows the enabled flag, so
// GetWindowLong reports the same state.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = fromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->enabled;
  bool en = enable != 0;
  if (en != w->enabled) {
    w->enabled = en;
    if (en) w->style &= ~WS_DISABLED; else w->style |= WS_DISABLED;
    backend::applyEnabled(w);
    SendMessage(hwnd, WM_ENABLE, en, 0);
  }
  return wasDisabled;
}

// Falls back to the owner, so a dialog with no parent still names the window it belongs to.
HWND GetParent(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  return w->owner ? w->owner->handle : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w ? w->id : 0;
}

// Looks at direct children only, in list order: of several with the same id, the earliest wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* d = fromHandle(dialog);
  if (!d) return nullptr;
  for (Window* c : d->children)
    if (c->id == id) return c->handle;
  return nullptr;
}

// Text goes through messages, so the window's procedure decides what its text is. Null is sent as
// an empty string.
void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }
int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buf)));
}
int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// A dead handle gives an empty rectangle, whereas GetWindowRect leaves the caller's rectangle as
// it was.
void GetClientRect(HWND hwnd, RECT* rc) {
  Window* w = fromHandle(hwnd);
  if (!rc) return;
  *rc = RECT{0, 0, w ? w->w : 0, w ? w->h : 0};
}

// With the top level at (60, 60) and a child at (10, 20), the child's (0, 0) becomes (70, 80).
// ScreenToClient subtracts the same sums.
void ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = fromHandle(hwnd);
  if (!w || !pt) return;
  Window* top = topLevelOf(w);
  POINT o = originInTopLevel(w);
  pt->x += top->x + o.x;
  pt->y += top->y + o.y;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = fromHandle(hwnd);
  if (!w || !pt) return;
  Window* top = topLevelOf(w);
  POINT o = originInTopLevel(w);
  pt->x -= top->x + o.x;
  pt->y -= top->y + o.y;
}

void GetWindowRect(HWND hwnd, RECT* rc) {
  Window* w = fromHandle(hwnd);
  if (!w || !rc) return;
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  *rc = RECT{p.x, p.y, p.x + w->w, p.y + w->h};
}

BOOL SystemParametersInfo(UINT action, UINT, void* pv, UINT) {
  if (action != SPI_GETWORKAREA || !pv) return FALSE;
  auto* rc = static_cast<RECT*>(pv);
  int l, t, r, b;
  backend::workArea(&l, &t, &r, &b);
  *rc = RECT{l, t, r, b};
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu) {
  if (!rc) return FALSE;
  int l = 0, t = 0, r = 0, b = 0;
  backend::frameMargins(menu != 0, &l, &t, &r, &b);
  if ((style & WS_CAPTION) != WS_CAPTION) {
    // No caption and border of the window manager: the menu bar alone.
    int ml, mt, mr, mb;
    backend::frameMargins(false, &ml, &mt, &mr, &mb);
    // Taking the margins without a menu from those with one leaves the menu's share: a top of 50
    // with and 28 without leaves 22. Without a menu the result is 0 on each side.
    l -= ml, t -= mt, r -= mr, b -= mb;
  }
  rc->left -= l;
  rc->top -= t;
  rc->right += r;
  rc->bottom += b;
  return TRUE;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = fromHandle(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
  // The four bytes must lie wholly inside the extra bytes: with 8 of them, index 4 is read and
  // index 5 gives 0. The copy through memcpy allows an index that isn't aligned.
  if (index < 0 || index + 4 > static_cast<int>(w->extra.size())) return 0;
  LONG v;
  std::memcpy(&v, &w->extra[index], 4);
  return v;
}
void* GetWindowPtr(HWND hwnd, int index) {
  Window* w = fromHandle(hwnd);
  if (!w) return nullptr;
  auto it = w->ptrWords.find(index);
  return it == w->ptrWords.end() ? nullptr : it->second;
}
// Pointers live in a map of their own, apart from the 4-byte words, so an index needs no room in
// cbWndExtra. Null is returned both for an unused index and for a stored null.
void* SetWindowPtr(HWND hwnd, int index, void* value) {
  Window* w = fromHandle(hwnd);
  if (!w) return nullptr;
  void* old = GetWindowPtr(hwnd, index);
  w->ptrWords[index] = value;
  return old;
}

namespace {
// Visits each child before that child's own children. It walks handles, because the callback may
// destroy windows: h is looked up before the call and again before going deeper. Children added to
// a list already copied aren't visited.
bool enumTree(Window* w, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND h : kids) {
    Window* c = fromHandle(h);
    if (!c) continue;  // destroyed by an earlier call
    if (!proc(h, lParam)) return false;
    if ((c = fromHandle(h)) && !enumTree(c, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

// FALSE can mean a dead parent, a null callback or a callback that stopped the walk.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = fromHandle(parent);
  if (!w || !proc) return FALSE;
  return enumTree(w, proc, lParam) ? TRUE : FALSE;
}
