// Routines that the shell, the emulators and the dialogs share: the caret
// on focus changes, colours, the column switch, message boxes and dialogs.
#include <cstdio>
#include <cstring>

#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/shell.h"

void SetCaretForFocus(BOOL focused) {
  if (!shell.screenReady || !IsWindow(shell.hwndScreen)) return;
  // The low word says whether the cursor is shown, the high word whether it is a block.
  SendMessage(shell.hwndScreen, STM_CARET, focused ? STCARET_CREATE : STCARET_DESTROY,
              MAKELPARAM(termModes.cursorShown, shell.curBlockCursor));
}

void ApplyColors(BOOL reverse) {
  // Text colour first, background second. Reversing swaps only this local pair, so the current
  // colours stay unreversed and a second call with the same flag gives the same result.
  COLORREF pair[2] = {ColorOf(shell.curTextColor), ColorOf(shell.curScreenColor)};
  if (reverse) {
    COLORREF t = pair[0];
    pair[0] = pair[1];
    pair[1] = t;
  }
  if (shell.hbrMain) DeleteObject(shell.hbrMain);
  shell.hbrMain = CreateSolidBrush(pair[1]);
  // The enumeration runs COLORCHANGE for the children before it returns, so a pointer to the local
  // pair is good for long enough.
  EnumChildWindows(shell.hwndMain, COLORCHANGE, reinterpret_cast<LPARAM>(pair));
  InvalidateRect(shell.hwndMain, nullptr, TRUE);
}

void SetScreenColumns(int columns) {
  // Asked before the column switch, while the window still stands as the old width left it. Until
  // the screen is ready, only the column command is sent.
  BOOL fitted = shell.screenReady && MainWindowFitted();
  SendMessage(shell.hwndScreen, STM_COMMAND, STCMD_COLUMNS, MAKELPARAM(columns, 0));
  if (!shell.screenReady) return;
  // A window at its fitted size follows the screen's new width.
  if (fitted) FitMainWindow();
  if (GetFocus() == shell.hwndMain) SetCaretForFocus(TRUE);
  LRESULT hidden = SendMessage(shell.hwndScreen, STM_RESIZE, reinterpret_cast<WPARAM>(shell.hwndScreen),
                               MAKELPARAM(shell.clientWidth, shell.clientHeight));
  // The position goes back to 0 without a redraw; the range call after it draws the bar once.
  SetScrollPos(shell.hwndMain, SB_HORZ, 0, FALSE);
  SetScrollRange(shell.hwndMain, SB_HORZ, 0, LOWORD(hidden), TRUE);
  // A host on a pseudo-terminal follows the new width.
  LRESULT size = SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0);
  if (shell.commId >= 0 && size) SetCommWindowSize(shell.commId, LOWORD(size), HIWORD(size));
}

int MessageBoxId(HWND hwndOwner, UINT stringId, UINT style) {
  // Room for 79 characters and the NUL; LoadString cuts a longer string.
  char text[80];
  LoadString(shell.hInst, stringId, text, sizeof text);
  return MessageBox(hwndOwner, text, shell.productName, style);
}

int MessageBoxFileError(HWND hwndOwner, UINT stringId, LPCSTR path, int error, UINT style, LPCSTR caption) {
  char format[160];
  LoadString(shell.hInst, stringId, format, sizeof format);
  std::string text(std::strlen(format) + std::strlen(path) + 200, '\0');
  // snprintf returns the length without the NUL, so the resize drops the spare room reserved for
  // the system's reason.
  text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), format, path, std::strerror(error))));
  return MessageBox(hwndOwner, text.c_str(), caption ? caption : shell.productName, style);
}

std::string DialogItemText(HWND hDlg, int id) {
  HWND item = GetDlgItem(hDlg, id);
  // One more than the length, for the NUL that GetWindowText writes: "COM1" needs 5, and the
  // resize to the returned 4 removes it again.
  std::string text(static_cast<size_t>(GetWindowTextLength(item)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

int RunDialog(HWND hwndOwner, DLGPROC dialogProc, int templateNumber) {
  // The instance must outlive the dialog. DialogBox is modal and returns only when the dialog has
  // ended, so it can be freed straight after.
  DLGPROC proc = static_cast<DLGPROC>(MakeProcInstance(dialogProc, shell.hInst));
  int result = DialogBox(shell.hInst, MAKEINTRESOURCE(templateNumber), hwndOwner, proc);
  FreeProcInstance(proc);
  return result;
}
