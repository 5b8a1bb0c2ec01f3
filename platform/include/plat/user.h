// USER: windows, classes, messages, the message queue, timers, carets, focus,
// menus and accelerators, scroll bars, message boxes, beeps, the keyboard
// state, the clipboard and its viewer chain, dialogs and their controls.
//
// Semantics that the program relies on:
// - SendMessage calls the window procedure at once and may re-enter.
// - The queue hands out posted messages first, then WM_PAINT for a window
//   with an update region, then WM_TIMER for an expired timer.
// - Modal dialogs and message boxes run the platform's own loop, which
//   dispatches every queued message (to every window) and timer, but does
//   not return to the program's pump.
// - An idle PeekMessage costs no CPU: when nothing happened since the last
//   empty PeekMessage, it waits for a native event, a timer, serial data or
//   room in a transmit queue before it answers "empty".
#pragma once

#include "plat/types.h"

// ---- Messages -------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
#define WM_DRAWCLIPBOARD 0x0308
#define WM_CHANGECBCHAIN 0x030D
#define WM_USER 0x0400

// WM_SYSCOMMAND codes
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// WM_SIZE types
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_HSCROLL / WM_VSCROLL codes (wParam). From a scroll-bar control,
// lParam is MAKELONG(thumb position, control's window handle).
// WM_COMMAND from a control: wParam = control id, lParam = MAKELONG(control's
// window handle, notification code); from an accelerator: MAKELONG(0, 1);
// from a menu: 0.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

// Scroll bar kinds for the scroll-bar functions
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

// ---- Window styles -----------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define CW_USEDEFAULT ((int)(INT16)0x8000)

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// This platform's own: the window's WM_PAINT is not handed out whenever the
// queue is empty, but sent once a frame (about 60 a second, and at once when
// the program goes idle), right before the screen shows its pixels. A window
// that draws what a fast stream of changes leaves (a terminal screen) paints
// each frame once instead of after every change. UpdateWindow still paints
// at once.
#define CS_FRAMEPAINT 0x00010000

// ShowWindow commands
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// ---- Resources ---------------------------------------------------------------
// A resource is named by a string or by a number made with MAKEINTRESOURCE.
#define MAKEINTRESOURCE(n) ((LPCSTR)(uintptr_t)(WORD)(n))
#define IS_INTRESOURCE(p) (((uintptr_t)(p)) >> 16 == 0)
#define IDC_ARROW MAKEINTRESOURCE(32512)

// ---- Classes and windows ---------------------------------------------------
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

BOOL RegisterClass(const WNDCLASS* wc);

// Window handles are 16-bit numbers, as on 16-bit Windows, so that
// a handle fits a message's word (WM_COMMAND, WM_CHANGECBCHAIN, WM_VSCROLL).
#define HWND_FROM_WORD(w) ((HWND)(uintptr_t)(WORD)(w))
#define WORD_FROM_HWND(h) ((WORD)(uintptr_t)(h))

// Predefined classes: "STATIC", "BUTTON", "EDIT", "LISTBOX", "COMBOBOX",
// "SCROLLBAR". For a child window, `menu` is the child id.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
#define CHILD_ID(n) ((HMENU)(uintptr_t)(n))
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);  // TRUE when it was visible before
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // TRUE when it was disabled before
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hwnd);
void GetClientRect(HWND hwnd, RECT* rc);
void GetWindowRect(HWND hwnd, RECT* rc);  // screen coordinates
void ClientToScreen(HWND hwnd, POINT* pt);
void ScreenToClient(HWND hwnd, POINT* pt);
LONG GetWindowLong(HWND hwnd, int index);
// A pointer-sized window word at `index` (the 16-bit interface kept a near
// pointer in a window word; pointers are wider here). Independent of the
// extra bytes (cbWndExtra) that GetWindowLong reads.
void* GetWindowPtr(HWND hwnd, int index);
void* SetWindowPtr(HWND hwnd, int index, void* value);
#define GWL_STYLE (-16)
#define GWL_WNDPROC (-4)

// Calls `proc` for every descendant of `parent` (children, their children,
// ...), parents before their children, until it returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

HWND GetFocus();
HWND SetFocus(HWND hwnd);  // the previous focus window
HWND GetActiveWindow();

// ---- Messages and the queue --------------------------------------------------
#define HWND_BROADCAST ((HWND)(uintptr_t)0xFFFF)  // SendMessage: all top-level windows

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);  // FALSE for WM_QUIT
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Painting (the pixels themselves are GDI's, see gdi.h) ----------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still has to be erased
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);  // rc null: whole client area
void ValidateRect(HWND hwnd, const RECT* rc);
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase);
void UpdateWindow(HWND hwnd);  // paints an invalid window before it returns
// Moves the pixels of `scroll` (null: the client area) by dx, dy, clipped to
// `clip` (null: the client area), and invalidates the uncovered part with
// erasing. Children are not moved.
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---- Timers ----------------------------------------------------------------
// With a procedure, DispatchMessage of the WM_TIMER calls it instead of the
// window procedure. A timer's messages do not pile up: one WM_TIMER is
// pending at most. Periods are kept precisely.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);  // id, or 0 on failure
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Caret -------------------------------------------------------------------
// One caret, owned by one window. A negative height grows upward from the
// caret position (the rectangle is x .. x+width, y+height .. y). The caret
// starts hidden; ShowCaret/HideCaret count, and it shows when the count of
// shows exceeds the hides. It blinks at the desktop's rate.
BOOL CreateCaret(HWND hwnd, void* bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
BOOL HideCaret(HWND hwnd);
BOOL ShowCaret(HWND hwnd);

// ---- Keyboard -----------------------------------------------------------------
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// High bit set: the key is down. Low bit: the key is toggled on (Num Lock,
// Scroll Lock, Caps Lock).
INT16 GetKeyState(int virtKey);

// ---- Mouse ---------------------------------------------------------------------
// Mouse messages are posted to the window of the program's own classes under
// the pointer; the window a button was pressed in keeps the moves and the
// release until the last button is up, as if it had captured the mouse, so
// that its coordinates may then lie outside its client area. lParam is
// MAKELPARAM(x, y), client coordinates as signed 16-bit numbers; wParam the
// MK_ flags of the buttons and keys held. WM_MOUSEMOVE is reported only
// while a button is down, and a move waiting in the queue is replaced by the
// next. There are no double-click messages: a double click arrives as two
// WM_LBUTTONDOWN, which GetTickCount and GetDoubleClickTime tell apart.
// Nothing is reported to a window that is disabled (a modal dialog is open).
//
// WM_MOUSEWHEEL (an addition to the 16-bit interface) is posted to the focus
// window: the high word of wParam is the distance turned, signed, in
// WHEEL_DELTA units per notch, positive away from the user; its low word the
// MK_ flags; lParam the pointer in screen coordinates.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define WHEEL_DELTA 120
// Milliseconds since the platform started.
DWORD GetTickCount();
// The desktop's longest time between the two presses of a double click, in
// milliseconds.
UINT GetDoubleClickTime();

// ---- Menus and accelerators ------------------------------------------------------
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define MF_END 0x0080  // in menu templates: the last item of its level

HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);
// For MF_POPUP, `idNewItem` is the popup's HMENU cast to UINT_PTR.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idNewItem, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idNewItem, LPCSTR text);
BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);  // previous state, or -1
UINT GetMenuState(HMENU menu, UINT id, UINT flags);  // MF_ flags, or (UINT)-1
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);  // (UINT)-1 for a popup or a bad position
int GetMenuString(HMENU menu, UINT id, LPSTR buf, int size, UINT flags);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name);
// Turns a WM_KEYDOWN/WM_SYSKEYDOWN that matches an entry into WM_COMMAND
// (wParam = command, lParam high word 1) sent to `hwnd`. TRUE when translated.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);

// ---- Strings, icons, system metrics ------------------------------------------
int LoadString(HINSTANCE inst, UINT id, LPSTR buf, int size);  // length copied, 0 when absent
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
// The standard cursors (IDC_ARROW): the desktop's own pointer is used.
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
// The client area of a window with a caption that fills the desktop's
// available area (without panels), not counting a menu bar or scroll bars.
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
int GetSystemMetrics(int index);

// The desktop's available area (the screen without its panels), in screen
// coordinates, into the RECT that `pv` points at. Other actions: FALSE.
#define SPI_GETWORKAREA 48
BOOL SystemParametersInfo(UINT action, UINT param, void* pv, UINT winIni);

// Widens a client rectangle (screen coordinates) to the rectangle of the
// whole top-level window around it: the window manager's border and caption
// for a window with WS_CAPTION and a one-line menu bar when `menu` is set;
// scroll bars are not counted. A top-level window's own position and size
// (MoveWindow, GetWindowRect) are those of its client area on this platform,
// so this is what a window needs to find room on the desktop.
BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu);

// ---- Scroll bars (of a window: SB_HORZ/SB_VERT; of a control: SB_CTL) ---------
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // previous position
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);

// ---- Message boxes and beeps ------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// Modal: runs the platform's loop (queued messages and timers are still
// dispatched) until a button is pressed; returns its ID.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void MessageBeep(UINT type);

// ---- Clipboard -------------------------------------------------------------------
// The desktop's clipboard. CF_TEXT is bytes in the program's 8-bit character
// set (Windows-1252), NUL-terminated, lines ending in CR LF (converted from
// and to the desktop's LF as the text crosses). A program that holds the
// clipboard and does not answer is waited for about a second, not longer.
#define CF_TEXT 1
// The desktop's primary selection (an addition to the Windows interface): the text
// last selected in any program, which a middle click pastes. It is a board
// of its own beside CF_TEXT, in the same encoding, reached through the same
// calls: SetClipboardData(CF_PRIMARY, ...) between OpenClipboard and
// CloseClipboard replaces it without touching CF_TEXT, EmptyClipboard leaves
// it alone, and its changes do not reach the viewer chain. Lines end in
// CR LF on this side and in LF on the desktop's. Where the desktop has no
// primary selection, the platform keeps one for the program itself.
#define CF_PRIMARY 0x0200
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE mem);  // the clipboard owns `mem` afterwards
HANDLE GetClipboardData(UINT format);              // owned by the clipboard: do not free
BOOL IsClipboardFormatAvailable(UINT format);
// An addition to the Windows interface: TRUE when the last GetClipboardData or
// IsClipboardFormatAvailable found no text because the program that holds
// the clipboard did not answer in time.
BOOL ClipboardOwnerSilent();
// The viewer chain: WM_DRAWCLIPBOARD reaches the first viewer whenever the
// clipboard changes (also when another program changed it) and at once when
// a window joins.
HWND SetClipboardViewer(HWND hwnd);  // the next viewer in the chain
BOOL ChangeClipboardChain(HWND remove, HWND next);

// ---- Dialogs ------------------------------------------------------------------------
// Templates are resources (see resources.h). Dialog units: a horizontal unit
// is 1/4 of the dialog font's average character width, a vertical unit 1/8
// of its height (the dialog font is the desktop's default font). A popup's
// position is relative to its owner's client area (DS_ABSALIGN: the
// screen's); a template with WS_CHILD makes a child of the owner, whose
// caption and frame are drawn inside the owner around the client area.
//
// The dialog manager's default procedure calls the dialog procedure first;
// what it leaves (FALSE) is handled so: WM_CLOSE posts WM_COMMAND IDCANCEL,
// DM_GETDEFID / DM_SETDEFID, WM_NEXTDLGCTL, and WM_SETFOCUS gives the focus
// back to the control that had it last. WM_INITDIALOG gets the first tab
// stop in wParam and `initParam` in lParam; TRUE gives that control the
// focus (an edit field with its text selected).
//
// Keys: Tab and Shift+Tab move between WS_TABSTOP controls; the arrow keys
// move through a group of buttons (a radio button reached so is clicked);
// Enter sends the default button's command (a focused push button's own
// instead; a disabled default button only beeps); Escape sends IDCANCEL; an
// "&" mnemonic presses its button or moves the focus to the control after
// its label. The native controls do this, so modal dialogs need nothing from
// the program and modeless ones need no IsDialogMessage.

// Modal: creates the dialog, disables the owner's top-level window, shows
// it, runs the platform's loop (queued messages and timers are dispatched to
// every window; the program's pump does not run) until EndDialog, enables
// the owner again, gives the focus back and destroys the dialog. Returns
// EndDialog's value, -1 when the template is missing or a control cannot be
// made.
int DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam);
// Modeless: shown when the template has WS_VISIBLE; the caller destroys it.
HWND CreateDialog(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc);
// Ends a modal dialog once its procedure returns; a modeless one is hidden.
BOOL EndDialog(HWND dialog, int result);
// Dispatches `msg` and returns TRUE when it is for the dialog or one of its
// controls; FALSE otherwise (keys are handled natively, see above).
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buf, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Decimal digits (with a sign when `isSigned`) between optional spaces, in
// the range of UINT (int); anything else gives 0 and *translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);  // BM_SETCHECK: 0, 1, 2 (grey)
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other button with an id in first..last.
void CheckRadioButton(HWND dialog, int first, int last, int check);
// A group runs from a control with WS_GROUP to the next one. Both skip
// hidden and disabled controls and wrap; with no `ctl`, the first (last).
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous);
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous);

// Directory lists. `pathSpec` may name a directory, a pattern or both
// ("*.*", "/tmp/*.txt", "..", "sub"; a backslash counts as "/"); a
// directory part becomes the current directory. Patterns match case-sensitively, "*.*" (as
// "*") matches every file and "NAME.*" also NAME without an extension; only
// regular files are listed, dot-files only with DDL_HIDDEN. Attributes:
// DDL_DIRECTORY adds every subdirectory (whatever the pattern) as "[name]",
// with "[..]" except at the root; DDL_EXCLUSIVE lists only what the other
// bits ask for (DDL_EXCLUSIVE | DDL_DIRECTORY: directories only); there are
// no drives on Linux. The static control `pathId` (0: none) shows the
// current directory. On success `pathSpec` keeps only the pattern ("*.*" for
// a bare directory). Returns FALSE when `pathSpec` is neither a
// directory nor a pattern in an existing directory (a plain file name, a
// missing directory); it is then left unchanged and nothing moves.
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000
int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int pathId, UINT fileType);
// Copies the list box's current selection into `out` (the brackets of a
// directory removed, a "/" appended) and returns TRUE when it is a directory.
// `out` must hold 128 bytes; a longer name is cut. No selection: "" and FALSE.
BOOL DlgDirSelect(HWND dialog, LPSTR out, int listId);

// Control styles and messages of the predefined classes. A control tells its
// parent what the user did, at once (sent, not posted): WM_COMMAND with
// wParam = its id, lParam = MAKELONG(its handle, code); a scroll-bar control
// sends WM_VSCROLL / WM_HSCROLL. What the program does through messages is
// not reported, except that WM_SETTEXT to an edit field sends EN_CHANGE.
// Text is bytes of the program's 8-bit set (Windows-1252). Plain check boxes
// and radio buttons change only through BM_SETCHECK; the automatic kinds
// change when clicked (an automatic radio button clears the other radio
// buttons of its group). A STATIC outside a dialog, with SS_LEFT and no
// text, is a plain container that clips its children and paints nothing; an
// SS_ICON static shows the icon its text names ("#32513" .. "#32516": the
// stop, question, exclamation and information icons).
#define BS_PUSHBUTTON 0x00
#define BS_DEFPUSHBUTTON 0x01
#define BS_CHECKBOX 0x02
#define BS_AUTOCHECKBOX 0x03
#define BS_RADIOBUTTON 0x04
#define BS_3STATE 0x05
#define BS_AUTO3STATE 0x06
#define BS_GROUPBOX 0x07
#define BS_AUTORADIOBUTTON 0x09
#define BS_LEFTTEXT 0x20
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5

#define SS_LEFT 0x00
#define SS_CENTER 0x01
#define SS_RIGHT 0x02
#define SS_ICON 0x03
#define SS_SIMPLE 0x0B
#define SS_LEFTNOWORDWRAP 0x0C
#define SS_NOPREFIX 0x80

#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)  // lParam: low word start, high word end (-1: to the end)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_LIMITTEXT (WM_USER + 21)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002  // byte by byte, capitals folded to small letters
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_HASSTRINGS 0x0040
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_EXTENDEDSEL 0x0800
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)  // wParam: search after this index (-1: all), wrapping; lParam: prefix
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)  // as LB_SELECTSTRING, without selecting
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)  // wParam: room; lParam: int array, ascending
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_SORT 0x0100
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_ERR (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5

#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001

#define DM_GETDEFID (WM_USER + 0)  // MAKELRESULT(default id, DC_HASDEFID)
#define DM_SETDEFID (WM_USER + 1)  // wParam: the new default id
#define DC_HASDEFID 0x534B
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_LOCALEDIT 0x20
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_NOIDLEMSG 0x100
