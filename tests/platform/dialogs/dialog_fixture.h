// What the dialog tests share: a template with every kind of control the
// program uses, a dialog procedure that records what it is told, and the
// way to reach a control's native widget to send it real input.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "plat/resources.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace plat {
struct Window;
Window* fromHandle(HWND hwnd);
}  // namespace plat

namespace dlgtest {

// Template numbers and control ids.
enum : int {
  kAllControls = 900,  // every control kind
  kDirDialog = 901,    // a file list, a directory list and a path label
  kChildBox = 902,     // a modeless child dialog with a caption
};
enum : int {
  kName = 100,      // edit, limited
  kRight = 101,     // right-aligned static
  kCentred = 102,   // centred static
  kPlainOne = 110,  // plain radio buttons (one group)
  kPlainTwo = 111,
  kAutoOne = 112,   // automatic radio buttons (the next group)
  kAutoTwo = 113,
  kPlainCheck = 120,
  kAutoCheck = 121,
  kSorted = 130,    // sorted, notifying list box
  kExtended = 131,  // extended-selection list box
  kCombo = 140,     // drop-down list
  kSpinner = 150,   // vertical scroll bar
  kFiles = 160,     // kDirDialog: unsorted file list
  kDirs = 161,      //             directory list
  kPath = 162,      //             path label
};

struct Msg {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages the recording procedure saw (WM_INITDIALOG, WM_COMMAND,
// WM_VSCROLL, WM_HSCROLL), in order.
extern std::vector<Msg> seen;
BOOL RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the test templates once.
void registerTemplates();

// One top-level window of an own class for the whole test program, the
// owner of dialogs and message boxes; `mainHandler`, when set, sees its
// messages first (a true result: handled).
HWND mainWindow();
extern std::function<bool(HWND, UINT, WPARAM, LPARAM)> mainHandler;

// The native widget of a window.
QWidget* widgetOf(HWND hwnd);

// Runs `tmpl` modally with the recording procedure, calling `drive` from
// inside its modal loop; ends it with `endWith` if `drive` did not.
// Returns DialogBoxParam's value.
int runDialog(int tmpl, const std::function<void(HWND)>& drive, int endWith = 0, HWND owner = nullptr,
              LPARAM param = 0);

}  // namespace dlgtest
