// The templates of the Kermit transfer windows; sizes and positions in
// dialog units. The status box is a captioned child inside the main window;
// the cancel and send-file dialogs are captioned popups with a system menu.
#include <iterator>

#include "kermit/ids.h"
#include "plat/resources.h"
#include "plat/user.h"

namespace {

// Describes three Kermit windows as constant data. Each window has an array of controls built from
// the shared style sets below; kDialogs joins the array to its size, caption and frame style, and
// the exported table at the end carries kDialogs to the registration code. The order within a
// control array matters, because it sets the tab order and, with WS_GROUP, where each group starts
// and ends.
const DWORD kStatusBox = WS_CHILD | WS_VISIBLE | WS_CAPTION;
const DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const DWORD kRightLabel = SS_RIGHT | WS_GROUP;
// Names and numbers are shown as they are: no line breaks, no "&" mnemonics.
const DWORD kValue = SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP;
const DWORD kLabel = SS_LEFT | WS_GROUP;
const DWORD kCentred = SS_CENTER | WS_GROUP;
// An automatic radio button clears the others of its group. The group runs from this WS_GROUP
// button to the next control that has WS_GROUP, so the kRadio buttons must follow it directly.
const DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
const DWORD kRadio = BS_AUTORADIOBUTTON;
const DWORD kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
// Without WS_GROUP the button joins the group of the control before it, so the arrow keys move
// between neighbouring buttons.
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
const DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP;
const DWORD kList = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;

// Controls numbered -1 are fixed captions; those with a number of their own can be addressed while
// a transfer runs. The button adds WS_GROUP because kPush lacks it.
const DialogControl kStatus[] = {
    {KRMF_LABEL, "STATIC", "Receiving file:", kRightLabel, 4, 4, 60, 8},
    {-1, "STATIC", "Saved as:", kRightLabel, 4, 16, 60, 8},
    {-1, "STATIC", "Bytes moved:", kRightLabel, 4, 28, 60, 8},
    {-1, "STATIC", "Total packets:", kRightLabel, 4, 40, 60, 8},
    {-1, "STATIC", "Total retries:", kRightLabel, 4, 52, 60, 8},
    {-1, "STATIC", "Percentage:", kRightLabel, 4, 64, 60, 8},
    {KRMF_FILE, "STATIC", "", kValue, 68, 4, 80, 8},
    {KRMF_SAVEDAS, "STATIC", "", kValue, 68, 16, 80, 8},
    {KRMF_BYTES, "STATIC", "0", kValue, 68, 28, 44, 8},
    {KRMF_PACKETS, "STATIC", "0", kValue, 68, 40, 44, 8},
    {KRMF_RETRIES, "STATIC", "0", kValue, 68, 52, 44, 8},
    {KRMF_PERCENT, "STATIC", "", kValue, 68, 64, 16, 8},
    {IDCANCEL, "BUTTON", "&Cancel", kPush | WS_GROUP, 60, 78, 32, 14},
};

// The four choices form one radio group, which ends at YES because kDefault carries WS_GROUP.
const DialogControl kCancel[] = {
    {IDC_KRMCANCEL_FILE, "BUTTON", "Cancel &File", kFirstRadio, 4, 4, 50, 12},
    {IDC_KRMCANCEL_BATCH, "BUTTON", "Cancel &Batch", kRadio, 4, 20, 56, 12},
    {IDC_KRMCANCEL_NICELY, "BUTTON", "Cancel &Nicely", kRadio, 4, 36, 60, 12},
    {IDC_KRMCANCEL_ABRUPTLY, "BUTTON", "Cancel &Abruptly", kRadio, 4, 52, 63, 12},
    {IDOK, "BUTTON", "YES", kDefault, 78, 12, 32, 14},
    {IDCANCEL, "BUTTON", "NO", kPush, 78, 44, 32, 14},
};

// Only the file list takes LBS_EXTENDEDSEL, so several files can be marked but just one directory.
// Enter presses Select, the default button, and not Send.
const DialogControl kSendFile[] = {
    {-1, "STATIC", "Search specification:", kLabel, 4, 4, 86, 8},
    {IDC_KRMSEND_PATTERN, "EDIT", "", kEdit, 90, 2, 86, 12},
    {IDC_KRMSEND_FILES, "LISTBOX", "", kList | LBS_EXTENDEDSEL, 4, 18, 61, 97},
    {-1, "STATIC", "Files select", kCentred, 4, 118, 61, 8},
    {IDC_KRMSEND_DIRS, "LISTBOX", "", kList, 116, 34, 60, 81},
    {-1, "STATIC", "Path select", kCentred, 116, 118, 60, 8},
    {IDC_KRMSEND_PATH, "STATIC", "Path", kValue, 72, 20, 104, 8},
    {IDOK, "BUTTON", "Selec&t", kDefault, 72, 36, 38, 16},
    {IDC_KRMSEND_SEND, "BUTTON", "&Send", kPush, 72, 66, 38, 16},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 72, 96, 38, 16},
};

// The count comes from the array itself, so adding a control needs no other edit. The argument
// must be a true array: std::size rejects a pointer.
#define DIALOG(number, style, x, y, cx, cy, caption, controls) \
  {MAKEINTRESOURCE(number), style, x, y, cx, cy, caption, controls, static_cast<int>(std::size(controls))}

const DialogResource kDialogs[] = {
    DIALOG(IDD_KRMSTATUS, kStatusBox, 15, 24, 152, 98, "Kermit Transfer Data", kStatus),
    DIALOG(IDD_KRMCANCEL, kPopup, 76, 46, 117, 68, "Kermit Cancel", kCancel),
    DIALOG(IDD_KRMSEND, kPopup, 11, 22, 180, 130, "Kermit Send File", kSendFile),
};

#undef DIALOG

}  // namespace

// A const object is local to its source file by default; extern lets register.cpp link to it. The
// null and 0 pairs stand for the resource kinds this table does not supply.
extern const ResourceTable kKermitTransferDialogTable = {
    nullptr, 0, nullptr, 0, kDialogs, static_cast<int>(std::size(kDialogs)), nullptr, 0, nullptr, 0};
