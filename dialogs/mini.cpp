// Mini setup: the line state, reverse video, smooth scrolling and the
// column count, the settings a user changes most often.
#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

// Shows four settings of the running terminal and, on OK, carries out the choices at once. Their
// state is spread out: the line state is in shell, reverse video in termModes, and scrolling and
// columns are asked of the screen window. Init turns each into a button index, and Apply turns the
// indexes back into values.
const RADIOGROUP kGroups[] = {
    kButtons<IDC_MINI_LINE, IDC_MINI_LOCAL>,
    kButtons<IDC_MINI_NORMAL, IDC_MINI_REVERSE>,
    kButtons<IDC_MINI_JUMP, IDC_MINI_SMOOTH>,
    kButtons<IDC_MINI_COLS80, IDC_MINI_COLS132>,
};
enum { kLineState, kScreen, kScroll, kColumns };
const int kBoxes[] = {IDC_SAVESETTINGS};
const SETUPDIALOG kMini = {kGroups, kBoxes};
const UINT kSaved[] = {KEY_LOCALMODE, KEY_REVERSEVIDEO, KEY_SMOOTHSCROLL, KEY_COLUMNS};

// The column count is the high word of the reply. It is asked anew at each call, so Apply compares
// with the screen as it is then.
int ScreenColumns() { return HIWORD(SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0)); }

void Init(HWND hDlg) {
  // Inverted, because the second button is the local one: with LS_SEND clear the flag is 1.
  SetRadioFlag(hDlg, kGroups[kLineState], !(shell.lineState & LS_SEND));
  SetRadioFlag(hDlg, kGroups[kScreen], termModes.reverse);
  SetRadioFlag(hDlg, kGroups[kScroll], SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SMOOTH, 0));
  // Any count other than 80 checks the 132 button.
  SetRadioFlag(hDlg, kGroups[kColumns], ScreenColumns() != 80);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

void Apply(HWND hDlg) {
  TERMSETTINGS chosen = settings;

  BOOL local = ReadRadio(hDlg, kGroups[kLineState]);
  SetLineState(local);
  chosen.localMode = static_cast<UINT16>(local);

  BOOL reverse = ReadRadio(hDlg, kGroups[kScreen]);
  // The colours are applied again only when the mode really changes.
  if (reverse != termModes.reverse) {
    termModes.reverse = reverse;
    ApplyColors(reverse);
  }
  chosen.reverseVideo = static_cast<UINT16>(reverse);

  int smooth = ReadRadio(hDlg, kGroups[kScroll]);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_SMOOTH, smooth);
  chosen.smoothScroll = static_cast<UINT16>(smooth);

  // The column switch clears the screen: only when the count changes.
  int columns = ReadRadio(hDlg, kGroups[kColumns]) ? 132 : 80;
  if (ScreenColumns() != columns) SetScreenColumns(columns);
  // Recorded even without a switch: if 132 is in use while 80 is in settings, choosing 132 leaves
  // the screen alone but still puts 132 in the copy.
  chosen.columns = static_cast<INT16>(columns);

  SaveSettings(ReadBox(hDlg, IDC_SAVESETTINGS), chosen, kSaved);
}

}  // namespace

BOOL MINIBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SetupDialogMessage(hDlg, message, wParam, kMini, SETUPPROCS{Init, Apply, 1});
}
