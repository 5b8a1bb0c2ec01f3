// Display: auto wrap, new-line mode, the margin bell, the cursor and the
// length of the history. The cursor's changes show when the main window gets
// the focus back, which it does as the dialog closes.
#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace {

const RADIOGROUP kGroups[] = {
    kButtons<IDC_DISPLAY_BLANKED, IDC_DISPLAY_SHOWN>,
    kButtons<IDC_DISPLAY_UNDERLINE, IDC_DISPLAY_BLOCK>,
};
enum { kCursor, kCursorType };
const int kBoxes[] = {IDC_DISPLAY_WRAP, IDC_DISPLAY_AUTOLFCR, IDC_DISPLAY_MARGINBELL, IDC_SAVESETTINGS};
const SETUPDIALOG kDisplay = {kGroups, kBoxes};
const UINT kSaved[] = {KEY_LINEWRAP,  KEY_AUTOLFCR,    KEY_MARGINBELL,
                       KEY_CURSOR,    KEY_BLOCKCURSOR, KEY_SCROLLBACKLINES};

LRESULT ScreenMode(WPARAM code) { return SendMessage(shell.hwndScreen, STM_GETMODE, code, 0); }

void Init(HWND hDlg) {
  SetRadioFlag(hDlg, kGroups[kCursor], termModes.cursorShown);
  SetRadioFlag(hDlg, kGroups[kCursorType], shell.curBlockCursor);
  SetBox(hDlg, IDC_DISPLAY_WRAP, ScreenMode(STMODE_WRAP));
  SetBox(hDlg, IDC_DISPLAY_AUTOLFCR, termModes.autoLfCr);
  SetBox(hDlg, IDC_DISPLAY_MARGINBELL, ScreenMode(STMODE_MARGINBELL));
  SetDlgItemInt(hDlg, IDC_DISPLAY_SCROLLBACK, static_cast<UINT>(ScreenMode(STMODE_HISTORY)), FALSE);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

// A new length empties the history, so only a change is applied; text that
// is no number keeps the length, one beyond the limit is the limit.
int HistoryLines(HWND hDlg) {
  int current = static_cast<int>(ScreenMode(STMODE_HISTORY));
  BOOL number = FALSE;
  UINT lines = GetDlgItemInt(hDlg, IDC_DISPLAY_SCROLLBACK, &number, FALSE);
  if (!number) return current;
  int wanted = lines > 32767 ? 32767 : static_cast<int>(lines);
  if (wanted != current) SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_HISTORY, wanted);
  return wanted;
}

void Apply(HWND hDlg) {
  TERMSETTINGS chosen = settings;

  BOOL wrap = ReadBox(hDlg, IDC_DISPLAY_WRAP);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_WRAP, wrap);
  chosen.lineWrap = static_cast<UINT16>(wrap);

  termModes.autoLfCr = ReadBox(hDlg, IDC_DISPLAY_AUTOLFCR);
  chosen.autoLfCr = static_cast<UINT16>(termModes.autoLfCr);

  BOOL bell = ReadBox(hDlg, IDC_DISPLAY_MARGINBELL);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_MARGINBELL, bell);
  chosen.marginBell = static_cast<UINT16>(bell);

  termModes.cursorShown = ReadRadio(hDlg, kGroups[kCursor]);
  chosen.cursorShown = static_cast<UINT16>(termModes.cursorShown);

  shell.curBlockCursor = ReadRadio(hDlg, kGroups[kCursorType]);
  chosen.blockCursor = static_cast<UINT16>(shell.curBlockCursor);

  chosen.scrollbackLines = static_cast<INT16>(HistoryLines(hDlg));

  SaveSettings(ReadBox(hDlg, IDC_SAVESETTINGS), chosen, kSaved);
}

}  // namespace

BOOL DISPLAYBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SetupDialogMessage(hDlg, message, wParam, kDisplay, SETUPPROCS{Init, Apply, 0});
}
