// Keyboard: the keypad and cursor-key modes, what Backspace sends, the Break
// key, the automatic answerback and its message. The message is written on
// every OK, whether the settings are saved or not.
#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace {

// Shows the keyboard modes in force and, on OK, puts the user's choices into force. Init loads the
// controls from termModes, shell and, for the message, the profile; Apply reads them back into the
// same places and collects them for saving. SetupDialogMessage is handed both, together with the
// tables of groups and boxes.
const RADIOGROUP kGroups[] = {
    kButtons<IDC_KEYS_NUMERIC, IDC_KEYS_APPKEYPAD>,
    kButtons<IDC_KEYS_NORMALCURSOR, IDC_KEYS_APPCURSOR>,
    kButtons<IDC_KEYS_BACKSPACE, IDC_KEYS_DELETE>,
};
// Indexes into kGroups, so both must keep the same order.
enum { kKeypad, kCursorKeys, kBackspace };
const int kBoxes[] = {IDC_KEYS_AUTOANSWER, IDC_KEYS_BREAK, IDC_SAVESETTINGS};
const SETUPDIALOG kKeyboard = {kGroups, kBoxes};
// Apply has to set the field behind each of these keys in its copy, or the old value is what gets
// saved.
const UINT kSaved[] = {KEY_ALTKEYPAD, KEY_CURSORKEYS, KEY_BKSPISDELETE, KEY_BREAKENABLED, KEY_AUTOANSWERBACK};

void Init(HWND hDlg) {
  // In each group the second button stands for the flag being set, so the index 0 or 1 that
  // ReadRadio gives in Apply is stored as the flag itself.
  SetRadioFlag(hDlg, kGroups[kKeypad], termModes.altKeypad);
  SetRadioFlag(hDlg, kGroups[kCursorKeys], termModes.cursorKeys);
  SetRadioFlag(hDlg, kGroups[kBackspace], shell.curBkspIsDelete);
  char key[16], message[DLG_VALUEMAX + 1];
  // The name of the profile entry is itself a string resource, so it must be loaded before the
  // lookup.
  LoadString(shell.hInst, KEY_ABMSG, key, sizeof key);
  GetProfileString(shell.productName, key, "", message, sizeof message);
  SendDlgItemMessage(hDlg, IDC_KEYS_ANSWERBACK, EM_LIMITTEXT, DLG_EDITLIMIT, 0);
  SetDlgItemText(hDlg, IDC_KEYS_ANSWERBACK, message);
  SetBox(hDlg, IDC_KEYS_AUTOANSWER, termModes.autoAnswerback);
  SetBox(hDlg, IDC_KEYS_BREAK, shell.curBreakEnabled);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

void Apply(HWND hDlg) {
  // A copy, so that fields this dialog does not show keep their present values.
  TERMSETTINGS chosen = settings;

  termModes.altKeypad = ReadRadio(hDlg, kGroups[kKeypad]);
  chosen.altKeypad = static_cast<UINT16>(termModes.altKeypad);

  termModes.cursorKeys = ReadRadio(hDlg, kGroups[kCursorKeys]);
  chosen.cursorKeys = static_cast<UINT16>(termModes.cursorKeys);

  shell.curBkspIsDelete = ReadRadio(hDlg, kGroups[kBackspace]);
  chosen.bkspIsDelete = static_cast<UINT16>(shell.curBkspIsDelete);
  // Takes the value just read, so it must follow the assignment above.
  SetHostErase(shell.curBkspIsDelete);

  shell.curBreakEnabled = ReadBox(hDlg, IDC_KEYS_BREAK);
  chosen.breakEnabled = static_cast<UINT16>(shell.curBreakEnabled);

  termModes.autoAnswerback = ReadBox(hDlg, IDC_KEYS_AUTOANSWER);
  chosen.autoAnswerback = static_cast<UINT16>(termModes.autoAnswerback);

  SettingsSave save(ReadBox(hDlg, IDC_SAVESETTINGS));
  save.Keys(chosen, kSaved);

  // The message is the last key either way, so one notice covers them all.
  char message[DLG_VALUEMAX + 1];
  GetDlgItemText(hDlg, IDC_KEYS_ANSWERBACK, message, sizeof message);
  save.Always(KEY_ABMSG, message);
  BroadcastIniChange();
}

}  // namespace

BOOL KEYBOARDBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SetupDialogMessage(hDlg, message, wParam, kKeyboard, SETUPPROCS{Init, Apply, 0});
}
