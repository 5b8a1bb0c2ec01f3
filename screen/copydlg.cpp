// The Copy lines dialog: a range of whole screen rows to the clipboard as
// text. While it is open the chosen rows are highlighted on the screen; the
// highlight follows every valid change of the two fields, toggling only the
// rows that enter or leave the range, and is gone when the dialog closes.
#include "screen/dialogs.h"
#include "screen/screen.h"
#include "shell/state.h"

namespace {

// The rows (1-based) highlighted on the screen; both 0 while the dialog is
// closed.
UINT copyFirst = 0, copyLast = 0;

LRESULT ScreenSize() { return SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0); }
UINT ScreenRows() { return LOWORD(ScreenSize()); }

// Toggles the highlight of rows first..last (1-based).
void ToggleRows(UINT first, UINT last) {
  SendMessage(shell.hwndScreen, STM_INVERTLINES, 0, MAKELPARAM(first - 1, last - 1));
}

UINT ReadRow(HWND hDlg, int id) {
  BOOL translated;
  return GetDlgItemInt(hDlg, id, &translated, FALSE);
}

void MoveHighlight(UINT first, UINT last) {
  if (copyFirst < first) ToggleRows(copyFirst, first - 1);       // they leave the range
  else if (copyFirst > first) ToggleRows(first, copyFirst - 1);  // they enter it
  if (copyLast < last) ToggleRows(copyLast + 1, last);           // they enter
  else if (copyLast > last) ToggleRows(last + 1, copyLast);      // they leave
  copyFirst = first;
  copyLast = last;
}

void RemoveHighlight() {
  if (copyFirst > 0 && copyLast >= copyFirst) ToggleRows(copyFirst, copyLast);
  copyFirst = copyLast = 0;
}

void Init(HWND hDlg) {
  UINT rows = ScreenRows();
  copyFirst = 1;
  copyLast = rows;
  ToggleRows(1, rows);
  SetDlgItemInt(hDlg, IDC_COPY_FIRST, 1, FALSE);
  SetDlgItemInt(hDlg, IDC_COPY_LAST, rows, FALSE);
}

// Either field changed: "Ok" only for a range of the screen; a range that
// is not one leaves the highlight where it was.
void OnFieldChange(HWND hDlg) {
  UINT first = ReadRow(hDlg, IDC_COPY_FIRST), last = ReadRow(hDlg, IDC_COPY_LAST);
  BOOL valid = first >= 1 && last <= ScreenRows() && first <= last;
  EnableWindow(GetDlgItem(hDlg, IDOK), valid);
  if (valid) MoveHighlight(first, last);
}

// One press of a spinner arrow moves its number by one, never past the other
// number or the screen. Writing the fields back moves the highlight.
void OnSpinner(HWND hDlg, WPARAM code, HWND bar) {
  if (code != SB_LINEUP && code != SB_LINEDOWN) return;
  bool firstSpinner = GetDlgCtrlID(bar) == IDC_COPY_FIRSTSPIN;
  if (!firstSpinner && GetDlgCtrlID(bar) != IDC_COPY_LASTSPIN) return;
  SetFocus(GetDlgItem(hDlg, firstSpinner ? IDC_COPY_FIRST : IDC_COPY_LAST));
  UINT first = ReadRow(hDlg, IDC_COPY_FIRST), last = ReadRow(hDlg, IDC_COPY_LAST), rows = ScreenRows();
  UINT& number = firstSpinner ? first : last;
  UINT low = firstSpinner ? 1 : first, high = firstSpinner ? last : rows;
  if (code == SB_LINEUP && number > low) --number;
  else if (code == SB_LINEDOWN && number < high) ++number;
  else return;
  SetDlgItemInt(hDlg, IDC_COPY_FIRST, first, FALSE);
  SetDlgItemInt(hDlg, IDC_COPY_LAST, last, FALSE);
}

// The highlighted rows, which are the fields' range whenever "Ok" can be
// pressed, go to the clipboard: each row up to its last non-blank character,
// then CR LF; the zero-filled block ends the text. When memory or the
// clipboard cannot be had, nothing is copied.
void CopyToClipboard() {
  if (copyFirst < 1 || copyLast < copyFirst) return;
  LRESULT size = ScreenSize();
  DWORD bytes = (static_cast<DWORD>(HIWORD(size)) + 2) * LOWORD(size) + 16;
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  if (!block) return;
  void* text = GlobalLock(block);
  if (!text) {
    GlobalFree(block);
    return;
  }
  SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(copyFirst - 1, copyLast - 1), reinterpret_cast<LPARAM>(text));
  GlobalUnlock(block);
  if (!OpenClipboard(shell.hwndMain)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);  // the clipboard owns the block now
  CloseClipboard();
}

void Close(HWND hDlg, int result) {
  EndDialog(hDlg, result);
  RemoveHighlight();
}

}  // namespace

BOOL COPYBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(hDlg);
      return TRUE;
    case WM_VSCROLL:
      OnSpinner(hDlg, wParam, HWND_FROM_WORD(HIWORD(lParam)));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_COPY_FIRST:
        case IDC_COPY_LAST:
          if (HIWORD(lParam) != EN_CHANGE) return FALSE;
          OnFieldChange(hDlg);
          return TRUE;
        case IDOK:
          CopyToClipboard();
          Close(hDlg, 1);
          return TRUE;
        case IDCANCEL: Close(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      // However the dialog ended, no row stays highlighted.
      RemoveHighlight();
      return FALSE;
    default:
      return FALSE;
  }
}
