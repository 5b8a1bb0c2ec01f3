// The templates of the Copy lines, Log file and Fonts dialogs; sizes and
// positions in dialog units. The Fonts dialog is a framed popup headed by
// its title in spaced capitals, like the setup dialogs; Copy lines and Log
// file have the program's name as caption.
#include <iterator>

#include "plat/resources.h"
#include "plat/user.h"
#include "screen/dialogs.h"
#include "shell/pastelog.h"

namespace {

// Describes three dialogs as constant data: style words are combined first, rows of controls use
// them, and kDialogs joins the rows to a number, a style and a size for the exported table. A row
// gives id, class, text and style, then x, y, width and height. Row order is part of the design,
// since Tab follows it and WS_GROUP cuts it into groups. Rows with id -1 are fixed text.
const DWORD kFramed = WS_POPUP | DS_MODALFRAME;
const DWORD kCaptioned = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
const DWORD kTitle = SS_CENTER | SS_NOPREFIX | WS_GROUP;
const DWORD kLabel = SS_LEFT | WS_GROUP;
const DWORD kCentred = SS_CENTER | WS_GROUP;
// Without SS_NOPREFIX an "&" in a directory name would vanish and underline the next letter.
const DWORD kPath = SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP;
const DWORD kList = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
const DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP;
// A spinner stands flush against its edit field: in Copy lines the first field ends at 42 + 18 =
// 60, where the spinner begins.
const DWORD kSpinner = SBS_VERT | WS_GROUP;
const DWORD kCheck = BS_CHECKBOX | WS_GROUP | WS_TABSTOP;
const DWORD kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
// No WS_GROUP, so Cancel stays in the group its Ok row opened.
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// One sentence: "Copy lines [first] through [last] to clipboard".
const DialogControl kCopyLines[] = {
    {-1, "STATIC", "Copy lines", kLabel, 4, 8, 38, 8},
    {IDC_COPY_FIRST, "EDIT", "", kEdit, 42, 6, 18, 12},
    {IDC_COPY_FIRSTSPIN, "SCROLLBAR", "", kSpinner, 60, 6, 8, 12},
    {-1, "STATIC", "through", kCentred, 70, 8, 32, 8},
    {IDC_COPY_LAST, "EDIT", "", kEdit, 104, 6, 18, 12},
    {IDC_COPY_LASTSPIN, "SCROLLBAR", "", kSpinner, 122, 6, 8, 12},
    {-1, "STATIC", "to clipboard", kLabel, 133, 8, 46, 8},
    {IDOK, "BUTTON", "&Ok", kDefault, 48, 22, 38, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 94, 22, 38, 14},
};

const DialogControl kLogFile[] = {
    {-1, "STATIC", "Log file:", kLabel, 6, 6, 60, 8},
    {IDC_LOG_DIR, "STATIC", "", kPath, 6, 17, 208, 8},
    {IDC_LOG_NAME, "EDIT", "", kEdit, 6, 28, 208, 12},
    {IDOK, "BUTTON", "Ok", kDefault, 58, 46, 44, 14},
    {IDCANCEL, "BUTTON", "Cancel", kPush, 118, 46, 44, 14},
};

// The column captions stand under their lists: both size lists end at 66 + 26 = 92, where "80
// Cols" and "132 Cols" begin.
const DialogControl kFonts[] = {
    {-1, "STATIC", "F O N T S", kTitle, 0, 4, 152, 8},
    {-1, "STATIC", "Fontface:", kLabel, 6, 15, 80, 8},
    {-1, "STATIC", "Width and Height:", kLabel, 6, 57, 80, 8},
    {-1, "STATIC", "80 Cols", kCentred, 6, 92, 66, 8},
    {-1, "STATIC", "132 Cols", kCentred, 80, 92, 66, 8},
    {IDC_FONTS_FACES, "LISTBOX", "", kList, 6, 24, 140, 31},
    {IDC_FONTS_SIZE80, "LISTBOX", "", kList, 6, 66, 66, 26},
    {IDC_FONTS_SIZE132, "LISTBOX", "", kList, 80, 66, 66, 26},
    {IDC_FONTS_SAVE, "BUTTON", "&Save Settings", kCheck, 6, 104, 62, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 72, 102, 36, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 110, 102, 36, 14},
};

// Takes the row count from the array itself, so controls must be an array and not a pointer.
#define DIALOG(number, style, cx, cy, caption, controls) \
  {MAKEINTRESOURCE(number), style, 22, 17, cx, cy, caption, controls, static_cast<int>(std::size(controls))}

const DialogResource kDialogs[] = {
    DIALOG(IDD_COPYLINES, kCaptioned, 180, 40, "Tarvek", kCopyLines),
    DIALOG(IDD_LOGFILE, kCaptioned, 220, 66, "Tarvek", kLogFile),
    DIALOG(IDD_FONTS, kFramed, 152, 118, nullptr, kFonts),
};

#undef DIALOG

}  // namespace

// A const at namespace scope is private to its file unless extern is given. Only the dialog pair
// of pointer and count is filled.
extern const ResourceTable kScreenDialogTable = {
    nullptr, 0, nullptr, 0, kDialogs, static_cast<int>(std::size(kDialogs)), nullptr, 0, nullptr, 0};
