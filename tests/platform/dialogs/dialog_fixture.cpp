/*
 * Lays out the test dialogs as static tables and runs them on behalf of the tests. A call to
 * runDialog registers the tables, installs a one-shot hook and enters DialogBoxParam; the hook
 * hands the open dialog to the test's callback and then ends it. Meanwhile RecordingProc appends
 * the messages it picks out to the shared vector `seen`, which tests read and clear between steps.
 * The main window is made on first use and then kept, and its procedure offers messages to
 * `mainHandler` before the default handling.
 */
#include "dialog_fixture.h"

#include "platform/qt/native.h"

namespace dlgtest {

std::vector<Msg> seen;

// IDOK and IDCANCEL are recorded like other commands and end nothing, so a test can press both in
// one run and the dialog stays up until EndDialog is called. TRUE for WM_INITDIALOG leaves the
// first focus to the system.
BOOL RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL:
      seen.push_back(Msg{message, wParam, lParam});
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

const DWORD kChild = WS_CHILD | WS_VISIBLE;

// Row order matters: it sets the tab order, and a radio group runs from its WS_GROUP row to the
// next one, so kPlainOne and kPlainTwo end where kAutoOne begins. The "&Name:" label must stay
// directly before the edit for its mnemonic to lead there.
const DialogControl kAll[] = {
    {-1, "STATIC", "&Name:", SS_LEFT, 4, 4, 30, 8},
    {kName, "EDIT", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 36, 2, 60, 12},
    {kRight, "STATIC", "Right", SS_RIGHT, 100, 4, 40, 8},
    {kCentred, "STATIC", "Centre", SS_CENTER, 144, 4, 40, 8},
    {-1, "BUTTON", "Plain", BS_GROUPBOX, 4, 18, 70, 40},
    {kPlainOne, "BUTTON", "&One", BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 28, 60, 12},
    {kPlainTwo, "BUTTON", "Two", BS_RADIOBUTTON, 8, 42, 60, 12},
    {kAutoOne, "BUTTON", "A&uto one", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 80, 28, 60, 12},
    {kAutoTwo, "BUTTON", "Auto two", BS_AUTORADIOBUTTON, 80, 42, 60, 12},
    {kPlainCheck, "BUTTON", "&Plain box", BS_CHECKBOX | WS_GROUP | WS_TABSTOP, 4, 62, 60, 12},
    {kAutoCheck, "BUTTON", "Auto box", BS_AUTOCHECKBOX | WS_TABSTOP, 80, 62, 60, 12},
    {kSorted, "LISTBOX", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 78, 70, 50},
    {kExtended, "LISTBOX", "", LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 80, 78,
     70, 50},
    {kCombo, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 4, 132, 50, 60},
    {kSpinner, "SCROLLBAR", "", SBS_VERT, 60, 132, 10, 30},
    {IDOK, "BUTTON", "&Ok", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 150, 132, 40, 14},
    {IDCANCEL, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 150, 150, 40, 14},
};

const DialogControl kDir[] = {
    {kFiles, "LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 4, 80, 80},
    {kDirs, "LISTBOX", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 90, 4, 80, 80},
    {kPath, "STATIC", "", SS_LEFT, 4, 88, 170, 8},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 100, 40, 14},
};

const DialogControl kChildControls[] = {
    {100, "STATIC", "Receiving file:", SS_RIGHT, 4, 4, 60, 8},
    {IDCANCEL, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 40, 20, 40, 14},
};

const DialogResource kDialogs[] = {
    {MAKEINTRESOURCE(kAllControls), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 200, 170,
     "All controls", kAll, static_cast<int>(std::size(kAll))},
    {MAKEINTRESOURCE(kDirDialog), WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 180, 120, "Files", kDir,
     static_cast<int>(std::size(kDir))},
    {MAKEINTRESOURCE(kChildBox), kChild | WS_CAPTION, 15, 24, 120, 40, "Transfer", kChildControls,
     static_cast<int>(std::size(kChildControls))},
};

const ResourceTable kTable = {nullptr, 0, nullptr, 0, kDialogs, static_cast<int>(std::size(kDialogs)),
                              nullptr, 0, nullptr, 0};

}  // namespace

void registerTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterResources(GetProgramInstance(), &kTable);
}

std::function<bool(HWND, UINT, WPARAM, LPARAM)> mainHandler;

namespace {
LRESULT MainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // An empty `mainHandler` tests false, so without one each message gets the default handling. A
  // true result skips DefWindowProc and answers 0.
  if (mainHandler && mainHandler(h, msg, wParam, lParam)) return 0;
  return DefWindowProc(h, msg, wParam, lParam);
}
}  // namespace

HWND mainWindow() {
  static HWND main = nullptr;
  // The kept handle is tested again on each call, so a main window that has been destroyed is
  // replaced by a new one.
  if (main && IsWindow(main)) return main;
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = GetProgramInstance();
  wc.lpszClassName = "DlgTestMain";
  RegisterClass(&wc);
  main = CreateWindow("DlgTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr,
                      GetProgramInstance(), nullptr);
  return main;
}

QWidget* widgetOf(HWND hwnd) { return plat::qt::widgetOf(plat::fromHandle(hwnd)); }

int runDialog(int tmpl, const std::function<void(HWND)>& drive, int endWith, HWND owner, LPARAM param) {
  registerTemplates();
  seen.clear();
  plat::testing::SetDialogHook([&](HWND dialog) {
    plat::testing::SetDialogHook(nullptr);  // nested boxes are the test's own business
    drive(dialog);
    // `drive` may have ended the dialog already; `endWith` applies only while the handle is still
    // a window.
    if (IsWindow(dialog)) EndDialog(dialog, endWith);
  });
  int r = DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(tmpl), owner, RecordingProc, param);
  // Needed when the dialog never opened: the hook would still be set, holding references to this
  // call's arguments.
  plat::testing::SetDialogHook(nullptr);
  return r;
}

}  // namespace dlgtest
