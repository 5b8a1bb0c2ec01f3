// The function-key editor: the string of one programmable key at a time,
// chosen by a function-key button and a modifier button. Only the keys the
// command dispatcher sends as strings can be chosen. The text is stored as
// typed, in the $ notation that is decoded when the key is pressed.
#include <cerrno>
#include <cstdio>

#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace {

const RADIOGROUP kKeys = kButtons<IDC_FKEY_F1, IDC_FKEY_F1 + 11>;
const RADIOGROUP kModifiers = kButtons<IDC_FKEY_NONE, IDC_FKEY_NONE + 3>;

constexpr UINT16 Key(int number) { return static_cast<UINT16>(1u << (number - 1)); }

// Per modifier: the prefix of its profile keys, the function keys that are
// the terminal's own (PF1..PF4, Break, F10) and the key chosen with it.
struct MODIFIER {
  const char* prefix;
  UINT16 disabledKeys;
  int firstKey;
};
const MODIFIER kModifierTable[] = {
    {"F", Key(1) | Key(2) | Key(3) | Key(4) | Key(5) | Key(10), 6},  // none
    {"SF", Key(5) | Key(10), 1},                                     // Shift
    {"CF", Key(5) | Key(10), 1},                                     // Control
    {"CSF", Key(10), 1},                                             // Control Shift
};

// The profile key of the checked buttons: "F6", "SF1", "CSF12", ...
void SelectedKey(HWND hDlg, char* name, int size) {
  const MODIFIER& m = kModifierTable[ReadRadio(hDlg, kModifiers)];
  std::snprintf(name, static_cast<size_t>(size), "%s%d", m.prefix, ReadRadio(hDlg, kKeys) + 1);
}

// The key's string into the edit field, all selected so that typing
// replaces it.
void Load(HWND hDlg) {
  char name[16], text[DLG_VALUEMAX + 1];
  SelectedKey(hDlg, name, sizeof name);
  GetProfileString(shell.productName, name, "", text, sizeof text);
  SetDlgItemText(hDlg, IDC_FKEY_STRING, text);
  SendDlgItemMessage(hDlg, IDC_FKEY_STRING, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// A modifier chosen: its first key selected, the other keys enabled by it.
void ChooseModifier(HWND hDlg, int modifier) {
  const MODIFIER& m = kModifierTable[modifier];
  SetRadio(hDlg, kModifiers, modifier);
  SetRadio(hDlg, kKeys, m.firstKey - 1);
  for (size_t i = 0; i < kKeys.size(); ++i)
    EnableWindow(GetDlgItem(hDlg, kKeys[i]), !(m.disabledKeys & Key(static_cast<int>(i) + 1)));
  Load(hDlg);
}

// The edit field's text becomes the selected key's value; an empty field
// makes the key send nothing.
void Save(HWND hDlg) {
  SetFocus(GetDlgItem(hDlg, IDOK));
  char name[16], text[DLG_VALUEMAX + 1];
  SelectedKey(hDlg, name, sizeof name);
  GetDlgItemText(hDlg, IDC_FKEY_STRING, text, sizeof text);
  if (!WriteProfileString(shell.productName, name, text)) ReportSaveFailure(hDlg, errno);
  BroadcastIniChange();
  SetDlgItemText(hDlg, IDC_FKEY_STRING, text);
  SetFocus(GetDlgItem(hDlg, IDC_FKEY_STRING));
}

}  // namespace

BOOL EDITFUNCTIONKEYS(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(hDlg, IDC_FKEY_STRING, EM_LIMITTEXT, DLG_EDITLIMIT, 0);
      ChooseModifier(hDlg, 0);
      return TRUE;
    case WM_COMMAND: {
      int id = CommandId(wParam);
      if (int key = PositionOf(kKeys, id); key >= 0) {
        SetRadio(hDlg, kKeys, key);
        Load(hDlg);
        return TRUE;
      }
      if (int modifier = PositionOf(kModifiers, id); modifier >= 0) {
        ChooseModifier(hDlg, modifier);
        return TRUE;
      }
      switch (id) {
        case IDOK:
          Save(hDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
