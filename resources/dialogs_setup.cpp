// The templates of the setup dialogs, the About box and the function-key
// editor. Popups with a dialog frame and no caption, each headed by its title
// in spaced capitals; sizes and positions in dialog units. Every radio group
// and every other control starts a group of its own, so that the arrow keys
// stay inside one group of buttons; the buttons are plain, their dialog
// procedure sets them.
#include <iterator>

#include "dialogs/dialogs.h"
#include "plat/resources.h"
#include "plat/user.h"

namespace {

// Lays out eight dialogs as constant data, from style words through rows of controls to kDialogs
// and the exported table. A row gives id, class, text and style, then x, y, width and height. Rows
// that code has to reach carry an id, while fixed text and group boxes have -1. The order of rows
// is behaviour as well as layout: it sets the Tab order, and a radio group runs from its first
// button to the next row with WS_GROUP. Moving a row can therefore change which buttons belong
// together.
const DWORD kDialog = WS_POPUP | DS_MODALFRAME;
// SS_NOPREFIX shows an "&" as it is instead of underlining the next letter.
const DWORD kTitle = SS_CENTER | SS_NOPREFIX | WS_GROUP;
// Has no WS_GROUP, so the lines of the About box carry on the title's group; nothing in them takes
// the focus.
const DWORD kLine = SS_CENTER | SS_NOPREFIX;
// Leaves "&" active, so a label can carry a shortcut. Its letter leads to the next control that
// takes the focus, which is why a label's row comes right before its field.
const DWORD kLabel = SS_LEFT | WS_GROUP;
// The frame and its caption only. The box doesn't hold the buttons drawn inside it: they are rows
// of their own, placed in dialog coordinates, and must be moved along with it.
const DWORD kBox = BS_GROUPBOX | WS_GROUP;
const DWORD kFirst = BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP;  // first button of a radio group
// Has neither WS_GROUP nor WS_TABSTOP, so these rows must directly follow their kFirst row. A row
// with WS_GROUP put between them would split the choice in two.
const DWORD kRadio = BS_RADIOBUTTON;
// WS_GROUP also closes a radio group standing before it: in the Mini Setup rows, Save Settings
// ends the Columns pair.
const DWORD kCheck = BS_CHECKBOX | WS_GROUP | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text run on past the width of the field; without it typing would stop at
// the edge.
const DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP;
// The button that Enter presses. It opens the last group of its dialog.
const DWORD kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
// Has no WS_GROUP and so shares the group of the kDefault row just before it: the arrow keys move
// between the two, and Tab stops at both.
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Where the dialogs open, from the main window's client origin.
const INT16 kX = 24, kY = 12;

const DialogControl kAbout[] = {
    {-1, "STATIC", "A B O U T", kTitle, 0, 6, 154, 8},
    {-1, "STATIC", "Microsoft Windows", kLine, 0, 22, 154, 8},
    {-1, "STATIC", "Tarvek Terminal Emulator", kLine, 0, 32, 154, 8},
    {IDC_ABOUT_VERSION, "STATIC", "Version", kLine, 0, 46, 154, 8},
    {-1, "STATIC", "Copyright \xA9 2026 the Tarvek developers", kLine, 0, 60, 154, 8},
    {IDOK, "BUTTON", "&Ok", kDefault, 57, 80, 40, 14},
};

// Four boxes 51 wide stand 55 apart, at 6, 61, 116 and 171; the last ends at 222, which leaves the
// same margin of 6 in a width of 228. OK and Cancel line up with the third and fourth box, so a
// change of the step moves them too.
const DialogControl kMiniSetup[] = {
    {-1, "STATIC", "M I N I   S E T U P", kTitle, 0, 4, 228, 8},
    {-1, "BUTTON", "Line State", kBox, 6, 16, 51, 38},
    {IDC_MINI_LINE, "BUTTON", "&Line", kFirst, 12, 28, 42, 10},
    {IDC_MINI_LOCAL, "BUTTON", "Local", kRadio, 12, 40, 42, 10},
    {-1, "BUTTON", "Screen", kBox, 61, 16, 51, 38},
    {IDC_MINI_NORMAL, "BUTTON", "&Normal", kFirst, 67, 28, 42, 10},
    {IDC_MINI_REVERSE, "BUTTON", "Reverse", kRadio, 67, 40, 42, 10},
    {-1, "BUTTON", "Scroll", kBox, 116, 16, 51, 38},
    {IDC_MINI_JUMP, "BUTTON", "&Jump", kFirst, 122, 28, 42, 10},
    {IDC_MINI_SMOOTH, "BUTTON", "Smooth", kRadio, 122, 40, 42, 10},
    {-1, "BUTTON", "Columns", kBox, 171, 16, 51, 38},
    {IDC_MINI_COLS80, "BUTTON", "&80 Cols", kFirst, 177, 28, 42, 10},
    {IDC_MINI_COLS132, "BUTTON", "132 Cols", kRadio, 177, 40, 42, 10},
    {IDC_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 8, 68, 70, 10},
    {IDOK, "BUTTON", "OK", kDefault, 116, 66, 51, 14},
    {IDCANCEL, "BUTTON", "Cancel", kPush, 171, 66, 51, 14},
};

// Xoff Point and Parity count up from a base id, so a button's offset is its place in the list:
// IDC_MODEM_PARITY + 3 is "7 Bit None". New ids must not run into these ranges. Parity Check is
// drawn inside the Parity box but is a group of its own. The two port choices need different
// shortcuts, hence M in "CO&M1" and 1 in "COM&1".
const DialogControl kModem[] = {
    {-1, "STATIC", "M O D E M", kTitle, 0, 3, 246, 8},
    // Column by column, left to right: the Tab order runs down each.
    {-1, "BUTTON", "Baud Rate", kBox, 6, 13, 80, 72},
    {IDC_MODEM_BAUD110, "BUTTON", "  11&0", kFirst, 12, 24, 34, 10},
    {IDC_MODEM_BAUD134, "BUTTON", "134.5", kRadio, 12, 34, 34, 10},
    {IDC_MODEM_BAUD300, "BUTTON", "  300", kRadio, 12, 44, 34, 10},
    {IDC_MODEM_BAUD600, "BUTTON", "  600", kRadio, 12, 54, 34, 10},
    {IDC_MODEM_BAUD1200, "BUTTON", " 1200", kRadio, 12, 64, 34, 10},
    {IDC_MODEM_BAUD2400, "BUTTON", " 2400", kRadio, 12, 74, 34, 10},
    {IDC_MODEM_BAUD4800, "BUTTON", " 4800", kRadio, 48, 24, 36, 10},
    {IDC_MODEM_BAUD9600, "BUTTON", " 9600", kRadio, 48, 34, 36, 10},
    {IDC_MODEM_BAUD19200, "BUTTON", "19200", kRadio, 48, 44, 36, 10},
    {IDC_MODEM_BAUD38400, "BUTTON", "38400", kRadio, 48, 54, 36, 10},
    {IDC_MODEM_BAUD57600, "BUTTON", "57600", kRadio, 48, 64, 36, 10},
    {IDC_MODEM_BAUD115200, "BUTTON", "115200", kRadio, 48, 74, 36, 10},
    {-1, "BUTTON", "Xoff Point", kBox, 6, 89, 80, 42},
    {IDC_MODEM_XOFF, "BUTTON", " &64", kFirst, 12, 100, 34, 10},
    {IDC_MODEM_XOFF + 1, "BUTTON", "128", kRadio, 12, 110, 34, 10},
    {IDC_MODEM_XOFF + 2, "BUTTON", "256", kRadio, 12, 120, 34, 10},
    {IDC_MODEM_XOFF + 3, "BUTTON", "512", kRadio, 48, 100, 36, 10},
    {IDC_MODEM_XOFF + 4, "BUTTON", "768", kRadio, 48, 110, 36, 10},
    {IDC_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 8, 138, 72, 10},
    {-1, "BUTTON", "Parity", kBox, 92, 13, 76, 106},
    {IDC_MODEM_PARITY, "BUTTON", "&8 Bit None", kFirst, 98, 24, 66, 10},
    {IDC_MODEM_PARITY + 1, "BUTTON", "8 Bit Odd", kRadio, 98, 34, 66, 10},
    {IDC_MODEM_PARITY + 2, "BUTTON", "8 Bit Even", kRadio, 98, 44, 66, 10},
    {IDC_MODEM_PARITY + 3, "BUTTON", "7 Bit None", kRadio, 98, 54, 66, 10},
    {IDC_MODEM_PARITY + 4, "BUTTON", "7 Bit Odd", kRadio, 98, 64, 66, 10},
    {IDC_MODEM_PARITY + 5, "BUTTON", "7 Bit Even", kRadio, 98, 74, 66, 10},
    {IDC_MODEM_PARITY + 6, "BUTTON", "7 Bit Mark", kRadio, 98, 84, 66, 10},
    {IDC_MODEM_PARITY + 7, "BUTTON", "7 Bit Space", kRadio, 98, 94, 66, 10},
    {IDC_MODEM_PARITYCHECK, "BUTTON", "&Parity Check", kCheck, 98, 106, 66, 10},
    {IDC_MODEM_LOCALECHO, "BUTTON", "&Local Echo", kCheck, 94, 123, 72, 10},
    {-1, "BUTTON", "Stop Bits", kBox, 174, 13, 66, 34},
    {IDC_MODEM_STOP1, "BUTTON", "1 Stop &Bit", kFirst, 180, 24, 56, 10},
    {IDC_MODEM_STOP2, "BUTTON", "2 Stop Bits", kRadio, 180, 34, 56, 10},
    {IDC_MODEM_XONXOFF, "BUTTON", "&Xon/Xoff", kCheck, 176, 51, 62, 10},
    {-1, "BUTTON", "Comm Port", kBox, 174, 63, 66, 34},
    {IDC_MODEM_COM1, "BUTTON", "CO&M1", kFirst, 180, 74, 56, 10},
    {IDC_MODEM_COM2, "BUTTON", "COM2", kRadio, 180, 84, 56, 10},
    {-1, "BUTTON", "Initial Port", kBox, 174, 99, 66, 34},
    {IDC_MODEM_INITCOM1, "BUTTON", "COM&1", kFirst, 180, 110, 56, 10},
    {IDC_MODEM_INITCOM2, "BUTTON", "COM2", kRadio, 180, 120, 56, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 132, 136, 50, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 190, 136, 50, 14},
};

// The rows run down the left side first and then to Save Settings, Ok and Cancel on the right, and
// Tab goes the same way. The letter R of "Sc&rollback lines:" leads to the edit field because that
// is the next row. A shortcut need not be on a group's first button: "&Displayed" is the second of
// its pair.
const DialogControl kDisplay[] = {
    {-1, "STATIC", "D I S P L A Y", kTitle, 0, 4, 180, 8},
    {-1, "BUTTON", "Cursor", kBox, 6, 16, 80, 36},
    {IDC_DISPLAY_BLANKED, "BUTTON", "Blanked", kFirst, 12, 27, 68, 10},
    {IDC_DISPLAY_SHOWN, "BUTTON", "&Displayed", kRadio, 12, 38, 68, 10},
    {-1, "BUTTON", "Cursor Type", kBox, 94, 16, 80, 36},
    {IDC_DISPLAY_UNDERLINE, "BUTTON", "&Underline", kFirst, 100, 27, 68, 10},
    {IDC_DISPLAY_BLOCK, "BUTTON", "Block", kRadio, 100, 38, 68, 10},
    {IDC_DISPLAY_WRAP, "BUTTON", "Auto &Wrap", kCheck, 8, 58, 76, 10},
    {IDC_DISPLAY_AUTOLFCR, "BUTTON", "Auto &LF/CR", kCheck, 8, 68, 76, 10},
    {IDC_DISPLAY_MARGINBELL, "BUTTON", "&Margin Bell", kCheck, 8, 78, 76, 10},
    {-1, "STATIC", "Sc&rollback lines:", kLabel, 8, 96, 70, 8},
    {IDC_DISPLAY_SCROLLBACK, "EDIT", "", kEdit, 80, 94, 40, 12},
    {IDC_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 96, 58, 78, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 96, 74, 36, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 138, 74, 36, 14},
};

// Both colour groups list the same eight colours in the same order, so one offset means one colour
// in either: + 4 is Blue for the screen and for the text. Offsets 0 to 3 fill the left column and
// 4 to 7 the right, and the arrow keys run down one and then the other. Black is "&Black" in one
// group and "B&lack" in the other to keep the letters apart.
const DialogControl kGeneral[] = {
    {-1, "STATIC", "G E N E R A L", kTitle, 0, 4, 188, 8},
    {-1, "BUTTON", "Screen Color", kBox, 6, 16, 84, 56},
    {IDC_GENERAL_SCREEN, "BUTTON", "&Black", kFirst, 12, 27, 38, 10},
    {IDC_GENERAL_SCREEN + 1, "BUTTON", "Red", kRadio, 12, 37, 38, 10},
    {IDC_GENERAL_SCREEN + 2, "BUTTON", "Green", kRadio, 12, 47, 38, 10},
    {IDC_GENERAL_SCREEN + 3, "BUTTON", "Yellow", kRadio, 12, 57, 38, 10},
    {IDC_GENERAL_SCREEN + 4, "BUTTON", "Blue", kRadio, 50, 27, 38, 10},
    {IDC_GENERAL_SCREEN + 5, "BUTTON", "Magenta", kRadio, 50, 37, 38, 10},
    {IDC_GENERAL_SCREEN + 6, "BUTTON", "Cyan", kRadio, 50, 47, 38, 10},
    {IDC_GENERAL_SCREEN + 7, "BUTTON", "White", kRadio, 50, 57, 38, 10},
    {-1, "BUTTON", "Text Color", kBox, 98, 16, 84, 56},
    {IDC_GENERAL_TEXT, "BUTTON", "B&lack", kFirst, 104, 27, 38, 10},
    {IDC_GENERAL_TEXT + 1, "BUTTON", "Red", kRadio, 104, 37, 38, 10},
    {IDC_GENERAL_TEXT + 2, "BUTTON", "Green", kRadio, 104, 47, 38, 10},
    {IDC_GENERAL_TEXT + 3, "BUTTON", "Yellow", kRadio, 104, 57, 38, 10},
    {IDC_GENERAL_TEXT + 4, "BUTTON", "Blue", kRadio, 142, 27, 38, 10},
    {IDC_GENERAL_TEXT + 5, "BUTTON", "Magenta", kRadio, 142, 37, 38, 10},
    {IDC_GENERAL_TEXT + 6, "BUTTON", "Cyan", kRadio, 142, 47, 38, 10},
    {IDC_GENERAL_TEXT + 7, "BUTTON", "White", kRadio, 142, 57, 38, 10},
    {-1, "BUTTON", "Emulation", kBox, 6, 78, 84, 36},
    {IDC_GENERAL_VT52, "BUTTON", "&VT52", kFirst, 12, 89, 60, 10},
    {IDC_GENERAL_VT100, "BUTTON", "VT100", kRadio, 12, 100, 60, 10},
    {IDC_GENERAL_BELL, "BUTTON", "&Warning Bell", kCheck, 100, 84, 80, 10},
    {IDC_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 100, 98, 80, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 46, 120, 44, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 98, 120, 44, 14},
};

// Three boxes 62 wide stand 68 apart, at 6, 74 and 142, each with a pair of radio buttons.
// Shortcuts avoid letters already taken: N belongs to Numeric, so Normal uses M, and B belongs to
// Backspace, so Break Key uses K. The answerback label has no letter; its field is reached by Tab
// or the mouse.
const DialogControl kKeyboard[] = {
    {-1, "STATIC", "K E Y B O A R D", kTitle, 0, 4, 208, 8},
    {-1, "BUTTON", "Keypad", kBox, 6, 16, 62, 36},
    {IDC_KEYS_NUMERIC, "BUTTON", "&Numeric", kFirst, 12, 27, 54, 10},
    {IDC_KEYS_APPKEYPAD, "BUTTON", "Application", kRadio, 12, 38, 54, 10},
    {-1, "BUTTON", "Cursor Keys", kBox, 74, 16, 62, 36},
    {IDC_KEYS_NORMALCURSOR, "BUTTON", "Nor&mal", kFirst, 80, 27, 54, 10},
    {IDC_KEYS_APPCURSOR, "BUTTON", "Application", kRadio, 80, 38, 54, 10},
    {-1, "BUTTON", "Backspace Mode", kBox, 142, 16, 62, 36},
    {IDC_KEYS_BACKSPACE, "BUTTON", "&Backspace", kFirst, 148, 27, 54, 10},
    {IDC_KEYS_DELETE, "BUTTON", "Delete", kRadio, 148, 38, 54, 10},
    {-1, "STATIC", "Answerback Message:", kLabel, 6, 60, 76, 8},
    {IDC_KEYS_ANSWERBACK, "EDIT", "", kEdit, 84, 58, 120, 12},
    {IDC_KEYS_AUTOANSWER, "BUTTON", "&Auto Answer", kCheck, 8, 76, 62, 10},
    {IDC_KEYS_BREAK, "BUTTON", "Brea&k Key", kCheck, 76, 76, 60, 10},
    {IDC_SAVESETTINGS, "BUTTON", "&Save Settings", kCheck, 142, 76, 62, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 56, 90, 44, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 108, 90, 44, 14},
};

// Two radio groups together name one of 12 x 4 = 48 combinations: the key as an offset from
// IDC_FKEY_F1, the modifier as one from IDC_FKEY_NONE. Both orders match those of the accelerator
// table, where F6 with Control, offsets 5 and 2, is command 300 + 20 x 2 + 5 = 345; reordering one
// side breaks the match. The buttons read Save and Quit but keep the ids IDOK and IDCANCEL.
const DialogControl kFunctionKeys[] = {
    {-1, "STATIC", "F U N C T I O N   K E Y S", kTitle, 0, 4, 304, 8},
    {-1, "STATIC", "String:", kLabel, 6, 18, 28, 8},
    {IDC_FKEY_STRING, "EDIT", "", kEdit, 36, 16, 262, 12},
    {IDC_FKEY_F1, "BUTTON", "F1", kFirst, 6, 34, 24, 10},
    {IDC_FKEY_F1 + 1, "BUTTON", "F2", kRadio, 30, 34, 24, 10},
    {IDC_FKEY_F1 + 2, "BUTTON", "F3", kRadio, 54, 34, 24, 10},
    {IDC_FKEY_F1 + 3, "BUTTON", "F4", kRadio, 78, 34, 24, 10},
    {IDC_FKEY_F1 + 4, "BUTTON", "F5", kRadio, 102, 34, 24, 10},
    {IDC_FKEY_F1 + 5, "BUTTON", "&F6", kRadio, 126, 34, 24, 10},
    {IDC_FKEY_F1 + 6, "BUTTON", "F7", kRadio, 150, 34, 24, 10},
    {IDC_FKEY_F1 + 7, "BUTTON", "F8", kRadio, 174, 34, 24, 10},
    {IDC_FKEY_F1 + 8, "BUTTON", "F9", kRadio, 198, 34, 24, 10},
    {IDC_FKEY_F1 + 9, "BUTTON", "F10", kRadio, 222, 34, 24, 10},
    {IDC_FKEY_F1 + 10, "BUTTON", "F11", kRadio, 246, 34, 24, 10},
    {IDC_FKEY_F1 + 11, "BUTTON", "F12", kRadio, 270, 34, 28, 10},
    {IDC_FKEY_NONE, "BUTTON", "&None", kFirst, 6, 50, 40, 10},
    {IDC_FKEY_NONE + 1, "BUTTON", "Shift", kRadio, 50, 50, 40, 10},
    {IDC_FKEY_NONE + 2, "BUTTON", "Control", kRadio, 94, 50, 44, 10},
    {IDC_FKEY_NONE + 3, "BUTTON", "Control Shift", kRadio, 142, 50, 64, 10},
    {IDOK, "BUTTON", "&Save", kDefault, 200, 64, 46, 14},
    {IDCANCEL, "BUTTON", "&Quit", kPush, 252, 64, 46, 14},
};

// Port: the devices of the machine, the target COMn is to open (a device
// chosen in the list, or pty:/tcp: typed by hand), the COM name it goes to
// and reconnecting after an unplug.
const DWORD kList = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_GROUP | WS_TABSTOP;
// The list has no LBS_SORT, so devices stay in the order in which they are added. Both labels
// stand right before the control they name, which lets D lead to the list and T to the target
// field. Reconnect follows the Assign To pair and closes its group.
const DialogControl kPort[] = {
    {-1, "STATIC", "P O R T", kTitle, 0, 4, 260, 8},
    {-1, "STATIC", "&Devices:", kLabel, 8, 16, 120, 8},
    {IDC_PORT_LIST, "LISTBOX", "", kList, 8, 26, 244, 68},
    {-1, "STATIC", "&Target (a device, pty:COMMAND or tcp:HOST:PORT):", kLabel, 8, 98, 244, 8},
    {IDC_PORT_TARGET, "EDIT", "", kEdit, 8, 108, 244, 12},
    {-1, "BUTTON", "Assign To", kBox, 6, 124, 64, 36},
    {IDC_PORT_COM1, "BUTTON", "COM&1", kFirst, 12, 135, 52, 10},
    {IDC_PORT_COM2, "BUTTON", "COM&2", kRadio, 12, 146, 52, 10},
    {IDC_PORT_RECONNECT, "BUTTON", "&Reconnect", kCheck, 78, 130, 70, 10},
    {IDOK, "BUTTON", "&Ok", kDefault, 150, 144, 48, 14},
    {IDCANCEL, "BUTTON", "&Cancel", kPush, 204, 144, 48, 14},
};

// Fills in what these dialogs share: the frame style, the opening position and a null caption. The
// row count comes from the array, so adding a control needs no second edit, but the array must be
// defined above its use.
#define DIALOG(number, cx, cy, controls) \
  {MAKEINTRESOURCE(number), kDialog, kX, kY, cx, cy, nullptr, controls, static_cast<int>(std::size(controls))}

// Widths and heights are set by hand and must leave room for the lowest and rightmost control. In
// Port the Assign To box ends at 124 + 36 = 160, inside the height of 164; a row added below it
// needs a larger number here.
const DialogResource kDialogs[] = {
    DIALOG(IDD_ABOUT, 154, 102, kAbout),
    DIALOG(IDD_MODEM, 246, 152, kModem),
    DIALOG(IDD_DISPLAY, 180, 114, kDisplay),
    DIALOG(IDD_GENERAL, 188, 140, kGeneral),
    DIALOG(IDD_MINISETUP, 228, 90, kMiniSetup),
    DIALOG(IDD_FUNCTIONKEYS, 304, 82, kFunctionKeys),
    DIALOG(IDD_KEYBOARD, 208, 108, kKeyboard),
    DIALOG(IDD_PORT, 260, 164, kPort),
};

#undef DIALOG

}  // namespace

// The extern gives this const a name other files can link to, as a namespace-scope const is
// otherwise private to its file. The fields are pairs of pointer and count, and the kinds of
// resource not defined here stay null with a count of 0.
extern const ResourceTable kSetupDialogTable = {
    nullptr, 0, nullptr, 0, kDialogs, static_cast<int>(std::size(kDialogs)), nullptr, 0, nullptr, 0};
