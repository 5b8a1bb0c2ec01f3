// The transfer-status box: a captioned child of the main window that stands
// in for the hidden terminal while a transfer runs. The engine and the file
// layer fill its fields (status.cpp); its one button opens the cancel dialog.
#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/user.h"
#include "shell/shared.h"

namespace {

constexpr int kLabelLength = 40;  // the longest label, terminator included

void ShowDirection(HWND hDlg) {
  if (krm.command != KRM_SEND) return;
  char label[kLabelLength];
  LoadString(krmShell.hInst, KRMS_SENDING, label, sizeof label);
  SetDlgItemText(hDlg, KRMF_LABEL, label);
}

// The transfer stands still while the cancel dialog is open: the pump that
// feeds the engine does not run inside a modal dialog.
void RunCancelDialog(HWND hDlg) {
  RunDialog(hDlg, KRMCANCELBOXPROC, IDD_KRMCANCEL);
  if (IsWindow(hDlg)) SetFocus(GetDlgItem(hDlg, IDCANCEL));
}

}  // namespace

BOOL KRMXFERDLGBOX(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The main window keeps the keyboard, as it does at all times; the
      // Cancel button has it only after the cancel dialog.
      ShowDirection(hDlg);
      return FALSE;
    case WM_COMMAND:
      if (wParam != IDCANCEL) return FALSE;
      RunCancelDialog(hDlg);
      return TRUE;
    default:
      return FALSE;
  }
}
