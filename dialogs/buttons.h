// What the setup dialogs share: their radio groups and check boxes, which
// are plain buttons, so that the dialog procedure sets every state itself.
#pragma once

#include <array>
#include <span>

#include "plat/types.h"

// A radio group: its buttons in number order. Position i of the group
// stands for the i-th value of the setting (the i-th table entry, or 0/1).
using RADIOGROUP = std::span<const int>;

// The buttons First .. Last, as a group.
template <int First, int Last>
inline constexpr std::array<int, Last - First + 1> kButtons = [] {
  std::array<int, Last - First + 1> ids{};
  for (int i = 0; i < Last - First + 1; ++i) ids[static_cast<size_t>(i)] = First + i;
  return ids;
}();

// The buttons a click acts on: the radio groups and the check boxes.
struct SETUPDIALOG {
  std::span<const RADIOGROUP> groups;
  std::span<const int> checkBoxes;
};

// Checks the button at `index` of the group and unchecks the others; an
// index outside the group leaves none checked.
void SetRadio(HWND hDlg, RADIOGROUP group, int index);
// A flag shown in a two-button group: the second button for any non-zero
// value, so that an odd profile value never checks a button of another group.
void SetRadioFlag(HWND hDlg, RADIOGROUP group, long flag);
// The position of the first checked button; the last position when none of
// the others is checked.
int ReadRadio(HWND hDlg, RADIOGROUP group);
// The position of the first checked button, or -1 when none is.
int CheckedRadio(HWND hDlg, RADIOGROUP group);

void SetBox(HWND hDlg, int id, long on);
BOOL ReadBox(HWND hDlg, int id);  // 0 or 1

// A click on one of the dialog's buttons: a radio button is checked and the
// rest of its group unchecked, a check box toggles. FALSE for any other
// number.
BOOL ClickSetupButton(HWND hDlg, const SETUPDIALOG& dialog, int id);
// The position of button `id` in the group, or -1.
int PositionOf(RADIOGROUP group, int id);
// The group of button `id` and its position there; null when it is none.
const RADIOGROUP* GroupOf(const SETUPDIALOG& dialog, int id, int* index);

// The command number of a WM_COMMAND.
inline int CommandId(WPARAM wParam) { return static_cast<INT16>(LOWORD(wParam)); }

// How a setup dialog answers its messages: WM_INITDIALOG runs `init`; OK
// runs `apply` and ends the dialog with 1; Cancel ends it with
// `cancelResult`; a click on one of its buttons is taken as
// ClickSetupButton takes it. Dialogs with more to do handle that first.
struct SETUPPROCS {
  void (*init)(HWND hDlg);
  void (*apply)(HWND hDlg);
  int cancelResult;
};
BOOL SetupDialogMessage(HWND hDlg, UINT message, WPARAM wParam, const SETUPDIALOG& dialog,
                        const SETUPPROCS& procs);
