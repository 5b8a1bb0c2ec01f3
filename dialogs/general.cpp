// General: the screen and text colours, the emulation and the warning bell.
// The two colours can never be equal: choosing in one group the colour the
// other shows moves the other to the complement. A monochrome display
// offers only black and white.
#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

const RADIOGROUP kGroups[] = {
    kButtons<IDC_GENERAL_SCREEN, IDC_GENERAL_SCREEN + 7>,
    kButtons<IDC_GENERAL_TEXT, IDC_GENERAL_TEXT + 7>,
    kButtons<IDC_GENERAL_VT52, IDC_GENERAL_VT100>,
};
enum { kScreenColor, kTextColor, kEmulation };
const int kBoxes[] = {IDC_GENERAL_BELL, IDC_SAVESETTINGS};
const SETUPDIALOG kGeneral = {kGroups, kBoxes};

const int kBlack = 0, kWhite = 7;

void Init(HWND hDlg) {
  SetRadio(hDlg, kGroups[kScreenColor], shell.curScreenColor);
  SetRadio(hDlg, kGroups[kTextColor], shell.curTextColor);
  SetRadio(hDlg, kGroups[kEmulation], emulator.curTermType == TERM_VT52 ? 0 : 1);
  SetBox(hDlg, IDC_GENERAL_BELL, shell.curWarningBell);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
  if (shell.displayBits == 1)
    for (const RADIOGROUP& group : {kGroups[kScreenColor], kGroups[kTextColor]})
      for (int colour = kBlack + 1; colour < kWhite; ++colour) EnableWindow(GetDlgItem(hDlg, group[colour]), FALSE);
}

// A colour chosen in one group: the other group leaves it.
void ChooseColour(HWND hDlg, int group, int colour) {
  SetRadio(hDlg, kGroups[group], colour);
  const RADIOGROUP& other = kGroups[group == kScreenColor ? kTextColor : kScreenColor];
  if (CheckedRadio(hDlg, other) == colour) SetRadio(hDlg, other, kWhite - colour);
}

void Apply(HWND hDlg) {
  SettingsSave save(ReadBox(hDlg, IDC_SAVESETTINGS));

  shell.curWarningBell = ReadBox(hDlg, IDC_GENERAL_BELL);
  save.Number(127, settings.warningBell, shell.curWarningBell);  // WarningBell

  int type = ReadRadio(hDlg, kGroups[kEmulation]) ? TERM_VT100 : TERM_VT52;
  SelectEmulator(type);
  save.Number(134, settings.termType, type);  // TermType

  shell.curScreenColor = static_cast<INT16>(ReadRadio(hDlg, kGroups[kScreenColor]));
  save.Number(133, settings.screenColor, shell.curScreenColor);  // ScreenColor

  shell.curTextColor = static_cast<INT16>(ReadRadio(hDlg, kGroups[kTextColor]));
  save.Number(132, settings.textColor, shell.curTextColor);  // TextColor

  ApplyColors(shell.curReverse);
  save.Finish();
}

}  // namespace

BOOL GENERALBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  // The colour buttons keep the two colours apart.
  if (message == WM_COMMAND) {
    int index = 0;
    const RADIOGROUP* group = GroupOf(kGeneral, CommandId(wParam), &index);
    if (group == &kGroups[kScreenColor] || group == &kGroups[kTextColor]) {
      ChooseColour(hDlg, static_cast<int>(group - kGroups), index);
      return TRUE;
    }
  }
  return SetupDialogMessage(hDlg, message, wParam, kGeneral, SETUPPROCS{Init, Apply, 0});
}
