// The plain radio buttons and check boxes of the setup dialogs.
#include "dialogs/buttons.h"

#include "plat/user.h"

void SetRadio(HWND hDlg, RADIOGROUP group, int index) {
  // Every button is written on each call, whatever its state before: index 1 in a group of three
  // sends 0, 1, 0.
  for (size_t i = 0; i < group.size(); ++i) CheckDlgButton(hDlg, group[i], static_cast<int>(i) == index);
}

// The comparison folds the flag to position 0 or 1, so a stored 5 checks the second button.
void SetRadioFlag(HWND hDlg, RADIOGROUP group, long flag) { SetRadio(hDlg, group, flag != 0); }

int CheckedRadio(HWND hDlg, RADIOGROUP group) {
  for (size_t i = 0; i < group.size(); ++i)
    if (IsDlgButtonChecked(hDlg, group[i])) return static_cast<int>(i);
  return -1;
}

int ReadRadio(HWND hDlg, RADIOGROUP group) {
  int i = CheckedRadio(hDlg, group);
  // With nothing checked, a two-button group reads as 1. An empty group would still give -1, so
  // callers that index a table with the result need at least one button.
  return i >= 0 ? i : static_cast<int>(group.size()) - 1;
}

void SetBox(HWND hDlg, int id, long on) { CheckDlgButton(hDlg, id, on != 0); }

BOOL ReadBox(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) != 0; }

int PositionOf(RADIOGROUP group, int id) {
  for (size_t i = 0; i < group.size(); ++i)
    if (group[i] == id) return static_cast<int>(i);
  return -1;
}

const RADIOGROUP* GroupOf(const SETUPDIALOG& dialog, int id, int* index) {
  for (const RADIOGROUP& group : dialog.groups) {
    int i = PositionOf(group, id);
    if (i < 0) continue;
    if (index) *index = i;
    // The pointer refers to the dialog's own table and lasts as long as that does. Without a match
    // `*index` is left untouched.
    return &group;
  }
  return nullptr;
}

BOOL ClickSetupButton(HWND hDlg, const SETUPDIALOG& dialog, int id) {
  int index = 0;
  if (const RADIOGROUP* group = GroupOf(dialog, id, &index)) {
    SetRadio(hDlg, *group, index);
    return TRUE;
  }
  for (int box : dialog.checkBoxes)
    if (box == id) {
      SetBox(hDlg, id, !ReadBox(hDlg, id));
      return TRUE;
    }
  return FALSE;
}

BOOL SetupDialogMessage(HWND hDlg, UINT message, WPARAM wParam, const SETUPDIALOG& dialog,
                        const SETUPPROCS& procs) {
  switch (message) {
    case WM_INITDIALOG:
      procs.init(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (CommandId(wParam)) {
        case IDOK:
          // Runs before EndDialog because `apply` reads the chosen values from the dialog's
          // controls.
          procs.apply(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, procs.cancelResult);
          return TRUE;
        default:
          return ClickSetupButton(hDlg, dialog, CommandId(wParam));
      }
    default:
      return FALSE;
  }
}
