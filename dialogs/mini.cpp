// Mini setup: the line state, reverse video, smooth scrolling and the
// column count, the settings a user changes most often.
#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

const RADIOGROUP kGroups[] = {
    kButtons<IDC_MINI_LINE, IDC_MINI_LOCAL>,
    kButtons<IDC_MINI_NORMAL, IDC_MINI_REVERSE>,
    kButtons<IDC_MINI_JUMP, IDC_MINI_SMOOTH>,
    kButtons<IDC_MINI_COLS80, IDC_MINI_COLS132>,
};
enum { kLineState, kScreen, kScroll, kColumns };
const int kBoxes[] = {IDC_SAVESETTINGS};
const SETUPDIALOG kMini = {kGroups, kBoxes};

int ScreenColumns() { return HIWORD(SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0)); }

void Init(HWND hDlg) {
  SetRadioFlag(hDlg, kGroups[kLineState], !(shell.lineState & LS_SEND));
  SetRadioFlag(hDlg, kGroups[kScreen], shell.curReverse);
  SetRadioFlag(hDlg, kGroups[kScroll], SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SMOOTH, 0));
  SetRadioFlag(hDlg, kGroups[kColumns], ScreenColumns() != 80);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

void Apply(HWND hDlg) {
  SettingsSave save(ReadBox(hDlg, IDC_SAVESETTINGS));

  BOOL local = ReadRadio(hDlg, kGroups[kLineState]);
  SetLineState(local);
  save.Number(137, settings.localMode, local);  // LocalMode

  BOOL reverse = ReadRadio(hDlg, kGroups[kScreen]);
  if (reverse != shell.curReverse) {
    shell.curReverse = reverse;
    ApplyColors(reverse);
  }
  save.Number(135, settings.reverseVideo, reverse);  // ReverseVideo

  int smooth = ReadRadio(hDlg, kGroups[kScroll]);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_SMOOTH, smooth);
  save.Number(136, settings.smoothScroll, smooth);  // SmoothScroll

  // The column switch clears the screen: only when the count changes.
  int columns = ReadRadio(hDlg, kGroups[kColumns]) ? 132 : 80;
  if (ScreenColumns() != columns) SetScreenColumns(columns);
  save.Number(113, settings.columns, columns);  // Columns

  save.Finish();
}

}  // namespace

BOOL MINIBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SetupDialogMessage(hDlg, message, wParam, kMini, SETUPPROCS{Init, Apply, 1});
}
