// Hooks for tests and tools: they see what the program drew and sent to
// the screen without looking at pixels, and drive the platform without a
// desktop. Nothing in the program calls these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/resources.h"
#include "plat/user.h"

namespace plat::testing {

// One drawing operation, as the GDI saw it.
struct GdiRecord {
  enum Kind { Text, Fill, Scroll, Invalidate, Icon } kind;
  HWND hwnd;        // the window drawn into
  RECT rect;        // Text: the cells covered; Fill/Invalidate: the rectangle; Scroll: the area
  std::string text; // Text: the bytes
  COLORREF textColor, bkColor;  // Text: the colours; Fill: the brush colour in bkColor
  LOGFONT font;     // Text: the font's description
  int dx, dy;       // Scroll: the distance
  RECT clip;        // Scroll: the clip rectangle
  bool erase;       // Invalidate: with erasing
};
using GdiRecorder = std::function<void(const GdiRecord&)>;

// Installs a recorder (empty function: none). With drawPixels false the
// backing stores are left alone, so that a test or benchmark sees only
// what drawing costs without the rasterising.
void SetGdiRecorder(GdiRecorder recorder, bool drawPixels = true);

// The colour of a pixel of a window's backing store (client coordinates).
COLORREF GetStorePixel(HWND hwnd, int x, int y);

// Every dialog template registered so far, in the order of registration
// (for tests that check a property of all of them).
std::vector<const DialogResource*> RegisteredDialogs();

// Writes what the user sees of a top-level window (frame contents, menu bar,
// children) as a PNG file. Works offscreen. TRUE on success.
BOOL SaveWindowPng(HWND hwnd, const char* path);

// Runs the platform's loop until `done` returns true or `ms` milliseconds
// have passed (dispatching every queued message, as a modal loop does).
// Returns done().
bool RunLoopUntil(const std::function<bool()>& done, int ms);

// Input as the user makes it, through the native toolkit's event path.
void SendKey(HWND hwnd, int virtKey, bool shift = false, bool ctrl = false, bool numLock = true);
void SendText(HWND hwnd, const std::string& latin1);
// Presses a button, check box or radio button as a click does (nothing when
// it is disabled); any other control gets a left click in its middle.
void ClickControl(HWND control);
void SetNumLock(bool on);
// The toolkit's widget (a QWidget) that takes the keyboard for a top-level
// window, for tests that make the toolkit's key and input-method events
// themselves.
void* KeyboardWidget(HWND hwnd);
// How many key events were typed as they were heard from the X server,
// ahead of the toolkit (the rest came through the toolkit).
unsigned long KeysTypedAsHeard();
// Chooses the item `item` of the popup `popup` in the window's menu bar, as
// a click on it does (texts as the menu has them, "&" included). FALSE when
// there is no such item or it is greyed.
BOOL ChooseMenuItem(HWND hwnd, const std::string& popup, const std::string& item);

// Calls `hook` whenever a message box opens, instead of showing it; the
// hook's result is the button pressed. Empty function: real boxes.
using MessageBoxHook = std::function<int(HWND owner, const std::string& text,
                                         const std::string& caption, UINT type)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Calls `hook` each time a modal dialog has been created and initialised,
// from inside its modal loop once the desktop has activated it: the test can
// drive it and end it. Message boxes are modal dialogs too: their text is
// the static with id 0xFFFF, their buttons have the ids IDOK .. IDNO.
using DialogHook = std::function<void(HWND dialog)>;
void SetDialogHook(DialogHook hook);

// Counts of beeps made so far (MessageBeep).
int BeepCount();

}  // namespace plat::testing

namespace plat::testing {
// The caret's rectangle in its owner's client coordinates; FALSE when there
// is no caret. Whether it is shown (its hide count is zero).
BOOL GetCaretRect(RECT* rc);
bool IsCaretShown();
}  // namespace plat::testing
