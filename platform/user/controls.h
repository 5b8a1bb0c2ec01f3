// The predefined control classes and the dialog class, as the rest of the
// platform sees them. No Qt here: the window procedures of the controls live
// in qt/controls_*.cpp (they drive native widgets), the dialog procedure and
// the template code in user/dialog.cpp. registerPredefinedClasses() itself is
// declared in core/window.h.
#pragma once

#include <string>
#include <vector>

#include "core/window.h"
#include "plat/resources.h"

namespace plat::ctl {

// The class names the program knows.
inline constexpr const char* kDialogClass = "#32770";

// Window procedures of the predefined classes.
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT dialogProc(HWND, UINT, WPARAM, LPARAM);  // the dialog manager's default procedure

// Dialog base units in pixels: the dialog font's average character width and
// its height. A horizontal dialog unit is cx/4 pixels, a vertical one cy/8.
struct BaseUnits {
  int cx, cy;
};
BaseUnits dialogBaseUnits();
inline int unitsToPixelsX(int u, const BaseUnits& b) { return (u * b.cx + 2) / 4; }
inline int unitsToPixelsY(int u, const BaseUnits& b) { return (u * b.cy + 4) / 8; }

// The base units a dialog made from `tmpl` is laid out with: the dialog
// font's, widened (and, where a wrapped label needs it, heightened) until
// every control's text fits its rectangle as the desktop's style draws it.
// Templates drawn for narrower system fonts so keep their layout, larger.
BaseUnits fittingBaseUnits(const DialogResource* tmpl);

// What a dialog frame adds around its client area inside the parent, for a
// dialog that is a child window (the top-level frame is the desktop's).
struct FrameInsets {
  int left, top, right, bottom;
};
FrameInsets childDialogInsets(DWORD style);

// Whether the desktop has made the dialog's window the active one (the
// request to activate it is answered later).
bool nativelyActive(Window* dialog);

// Called once every control of a template exists: labels get their
// mnemonic targets, the default push button its look.
void dialogControlsCreated(Window* dialog);

// Whether `w` is a window of the dialog class.
bool isDialog(const Window* w);
// Whether `w` is a push button (plain or default), a radio button, a check box.
bool isPushButton(const Window* w);
bool isDefPushButton(const Window* w);
bool isRadioButton(const Window* w);

// The group of a control among its siblings: from the nearest sibling with
// WS_GROUP at or before it up to the next one, in creation order.
std::vector<Window*> groupOf(Window* control);

// The control that Tab (Shift+Tab with `previous`) moves the focus to from
// `from` (null: from before the first control): the next tab stop in
// template order; a radio group counts as one stop and is entered at its
// checked button. `from` itself when there is no other.
HWND nextTabStop(Window* dialog, Window* from, bool previous);

// The dialog that contains control `w` got the focus on this control: the
// dialog gives it back there when it is activated again.
void rememberFocus(Window* control);

// The control that should have the focus when the dialog gets it: the one
// that had it last, else the first tab stop (null when there is none).
HWND dialogFocusTarget(Window* dialog);

// The dialog keyboard, as the dialog frame reports it. Enter: the default
// button's command (a disabled default button only beeps); Escape: IDCANCEL
// (likewise). Both are sent as BN_CLICKED from the button, when there is one.
void dialogEnter(Window* dialog);
void dialogEscape(Window* dialog);

// Runs a modal dialog made from `tmpl` (also a template built at run time,
// as message boxes are): creates it, disables the owner, shows it, calls the
// test hook, runs the platform's loop until EndDialog, and returns the
// value; -1 when it could not be created.
int runModalDialog(const DialogResource* tmpl, HWND owner, DLGPROC proc, LPARAM initParam);

// Ordering and searching of list-box and combo-box strings, as Windows
// compares them: without regard to case, byte by byte in the 8-bit set.
int compareNoCase(const std::string& a, const std::string& b);
// Where a sorted list inserts `s`: after every entry that does not compare
// greater, so equal strings keep the order in which they were added.
size_t sortedInsertPos(const std::vector<std::string>& items, const std::string& s);
// The index of the first item after `start` (wrapping; start -1: from the
// first item) that begins with `prefix` (exact: equals it), ignoring case;
// -1 when there is none.
int findString(const std::vector<std::string>& items, int start, const std::string& prefix, bool exact);

// A search text split into its directory part (with its "/"; empty when
// none) and its pattern ("*.*" when empty); a "\" counts as a "/".
void splitSearchText(std::string text, std::string& dir, std::string& pattern);

// The entries of a listing of directory `dir` (empty: the current one) for
// `pattern`, as DlgDirList and LB_DIR add them: files, then "[..]", "[dir]".
std::vector<std::string> directoryEntries(const std::string& dir, const std::string& pattern,
                                          UINT fileType);

}  // namespace plat::ctl
