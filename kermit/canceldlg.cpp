// The cancel dialog, run from the status box: the user picks one of the four
// ways of stopping the transfer and confirms it. The choice is posted to the
// main window as the matching Kermit menu command, so it takes effect at the
// engine's next pass, exactly as if it had been chosen from the menu.
#include "kermit/dialogs.h"
#include "kermit/ids.h"
#include "kermit/wire.h"
#include "plat/user.h"

namespace {

// The command each button of the dialog stands for, in the order of the buttons.
constexpr WORD kCommandOf[] = {KRM_CANCEL_FILE, KRM_CANCEL_BATCH, KRM_CANCEL_NICELY,
                               KRM_CANCEL_ABRUPTLY};

constexpr int kFirst = IDC_KRMCANCEL_FILE;
constexpr int kLast = IDC_KRMCANCEL_ABRUPTLY;

void PostChoice(HWND hDlg) {
  for (int id = kFirst; id <= kLast; ++id) {
    if (IsDlgButtonChecked(hDlg, id)) {
      PostMessage(krmShell.hwndMain, WM_COMMAND, kCommandOf[id - kFirst], 0);
      return;
    }
  }
}

}  // namespace

BOOL KRMCANCELBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CheckRadioButton(hDlg, kFirst, kLast, kFirst);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          PostChoice(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        default:
          return FALSE;  // the radio buttons check themselves
      }
    default:
      return FALSE;
  }
}
