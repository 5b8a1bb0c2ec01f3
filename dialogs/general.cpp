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
const UINT kSaved[] = {KEY_WARNINGBELL, KEY_TERMTYPE, KEY_SCREENCOLOR, KEY_TEXTCOLOR};

const int kBlack = 0, kWhite = 7;

void Init(HWND hDlg) {
  SetRadio(hDlg, kGroups[kScreenColor], shell.curScreenColor);
  SetRadio(hDlg, kGroups[kTextColor], shell.curTextColor);
  SetRadio(hDlg, kGroups[kEmulation], emulator.curTermType == TERM_VT52 ? 0 : 1);
  SetBox(hDlg, IDC_GENERAL_BELL, termModes.warningBell);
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
  TERMSETTINGS chosen = settings;

  termModes.warningBell = ReadBox(hDlg, IDC_GENERAL_BELL);
  chosen.warningBell = static_cast<UINT16>(termModes.warningBell);

  int type = ReadRadio(hDlg, kGroups[kEmulation]) ? TERM_VT100 : TERM_VT52;
  SelectEmulator(type);
  chosen.termType = static_cast<INT16>(type);

  shell.curScreenColor = static_cast<INT16>(ReadRadio(hDlg, kGroups[kScreenColor]));
  chosen.screenColor = shell.curScreenColor;

  shell.curTextColor = static_cast<INT16>(ReadRadio(hDlg, kGroups[kTextColor]));
  chosen.textColor = shell.curTextColor;

  ApplyColors(termModes.reverse);
  SaveSettings(ReadBox(hDlg, IDC_SAVESETTINGS), chosen, kSaved);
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
