// The templates of the Kermit settings dialogs: popups with a caption and a
// system menu; sizes and positions in dialog units. Their check boxes and
// radio buttons are the automatic kinds (the dialog procedure sets them on
// opening and reads them on OK), and every list is a drop-down list.
#include <iterator>

#include "kermit/ids.h"
#include "plat/resources.h"
#include "plat/user.h"

namespace {

const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DWORD kCheck = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
const DWORD kFirst = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;  // first button of the radio group
const DWORD kRadio = BS_AUTORADIOBUTTON;
const DWORD kBox = BS_GROUPBOX | WS_GROUP;
const DWORD kLabel = SS_LEFT | WS_GROUP;
const DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
const DWORD kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

const DialogControl kProtocol[] = {
    {IDC_KRM_TIMER, "BUTTON", "&Timer", kCheck, 4, 4, 32, 12},
    {IDC_KRM_BELL, "BUTTON", "&Warning bell", kCheck, 4, 16, 54, 12},
    {IDC_KRM_VERBOSE, "BUTTON", "&Verbose mode", kCheck, 4, 28, 59, 12},
    {IDC_KRM_DISCARD, "BUTTON", "Discard &partial file", kCheck, 4, 40, 71, 12},
    {IDC_KRM_FILEWARN, "BUTTON", "&Duplicate file warning", kCheck, 4, 52, 82, 12},
    {-1, "BUTTON", "Checksum Type", kBox, 90, 4, 66, 58},
    {IDC_KRM_CHECK1, "BUTTON", "&1-Byte", kFirst, 98, 16, 50, 12},
    {IDC_KRM_CHECK1 + 1, "BUTTON", "&2-Byte", kRadio, 98, 28, 50, 12},
    {IDC_KRM_CHECK3, "BUTTON", "&3-Byte-CRC", kRadio, 98, 40, 54, 12},
    {-1, "STATIC", "Send delay for first packet:", kLabel, 4, 70, 41, 24},
    {IDC_KRM_SENDDELAY, "COMBOBOX", "", kList, 50, 70, 25, 29},
    {-1, "STATIC", "Retry limit:", kLabel, 90, 70, 40, 8},
    {IDC_KRM_RETRYLIMIT, "COMBOBOX", "", kList, 132, 70, 25, 29},
    {-1, "STATIC", "Eight-bit quote '&&'  Repeat quote: '~'", kLabel, 4, 102, 61, 18},
    {IDC_KRM_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 90, 102, 59, 12},
    {IDOK, "BUTTON", "OK", kDefault, 39, 126, 32, 14},
    {IDCANCEL, "BUTTON", "Cancel", kPush, 90, 126, 32, 14},
};

// Seven columns, each a label between the two groups with an outbound list
// above it and an inbound list below; a list is as wide as its column.
const DialogControl kPackets[] = {
    {-1, "BUTTON", "Outbound packets", kBox, 4, 4, 272, 48},
    {IDC_KRM_SMARK, "COMBOBOX", "", kList, 8, 16, 40, 60},
    {IDC_KRM_STIMEOUT, "COMBOBOX", "", kList, 52, 16, 30, 60},
    {IDC_KRM_SPADCOUNT, "COMBOBOX", "", kList, 86, 16, 30, 60},
    {IDC_KRM_SPADCHAR, "COMBOBOX", "", kList, 120, 16, 40, 60},
    {IDC_KRM_SEOL, "COMBOBOX", "", kList, 164, 16, 40, 60},
    {IDC_KRM_SQUOTE, "COMBOBOX", "", kList, 208, 16, 30, 60},
    {IDC_KRM_SMAXPKTLEN, "COMBOBOX", "", kList, 242, 16, 30, 60},
    {-1, "STATIC", "Start of packet:", kLabel, 8, 56, 40, 16},
    {-1, "STATIC", "Timeout in secs:", kLabel, 52, 56, 30, 16},
    {-1, "STATIC", "Padding count:", kLabel, 86, 56, 30, 16},
    {-1, "STATIC", "Padding char:", kLabel, 120, 56, 40, 16},
    {-1, "STATIC", "End of line char:", kLabel, 164, 56, 40, 16},
    {-1, "STATIC", "Quote char:", kLabel, 208, 56, 30, 16},
    {-1, "STATIC", "Packet size:", kLabel, 242, 56, 30, 16},
    {-1, "BUTTON", "Inbound packets", kBox, 4, 77, 272, 48},
    {IDC_KRM_RMARK, "COMBOBOX", "", kList, 8, 88, 40, 60},
    {IDC_KRM_RTIMEOUT, "COMBOBOX", "", kList, 52, 88, 30, 60},
    {IDC_KRM_RPADCOUNT, "COMBOBOX", "", kList, 86, 88, 30, 60},
    {IDC_KRM_RPADCHAR, "COMBOBOX", "", kList, 120, 88, 40, 60},
    {IDC_KRM_REOL, "COMBOBOX", "", kList, 164, 88, 40, 60},
    {IDC_KRM_RQUOTE, "COMBOBOX", "", kList, 208, 88, 30, 60},
    {IDC_KRM_RMAXPKTLEN, "COMBOBOX", "", kList, 242, 88, 30, 60},
    {IDC_KRM_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 112, 130, 60, 12},
    {IDOK, "BUTTON", "OK", kDefault, 48, 130, 32, 14},
    {IDCANCEL, "BUTTON", "Cancel", kPush, 200, 130, 32, 14},
    {IDC_KRM_LONGPACKETS, "BUTTON", "&Long packets and windows", kCheck, 8, 150, 120, 12},
};

const DialogResource kDialogs[] = {
    {MAKEINTRESOURCE(IDD_KRMPROTOCOL), kDialog, 12, 17, 161, 145, "Kermit Protocol Settings", kProtocol,
     static_cast<int>(std::size(kProtocol))},
    {MAKEINTRESOURCE(IDD_KRMPACKETS), kDialog, 3, 14, 280, 166, "Kermit Packet Parameters", kPackets,
     static_cast<int>(std::size(kPackets))},
};

}  // namespace

extern const ResourceTable kKermitSettingsDialogTable = {
    nullptr, 0, nullptr, 0, kDialogs, static_cast<int>(std::size(kDialogs)), nullptr, 0, nullptr, 0};
