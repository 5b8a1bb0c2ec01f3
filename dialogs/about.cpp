// The About box: the program's name, its version from the build, a notice.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "plat/user.h"
#include "resources/version.h"

BOOL ABOUTBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      char line[64];
      std::snprintf(line, sizeof line, "Version %s", kTarvekVersion);
      SetDlgItemText(hDlg, IDC_ABOUT_VERSION, line);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
      EndDialog(hDlg, 1);
      return TRUE;
    default:
      return FALSE;
  }
}
