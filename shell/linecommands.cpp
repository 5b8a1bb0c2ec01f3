// The line commands of the menu and the keyboard: Clear Comm Port, Break and
// long Break, and the timer that ends a break.
#include "shell/serial.h"
#include "shell/shell.h"

void ClearCommPort() {
  FlushComm(shell.commId, 0);
  FlushComm(shell.commId, 1);
  // Output stopped by the host's XOFF resumes ...
  EscapeCommFunction(shell.commId, SETXON);
  ShowOutputHeld(FALSE);
  // ... and a host held by our XOFF is let go, ahead of any queued output.
  if (shell.lineState & LS_SEND) TransmitCommChar(shell.commId, 17);
}

void StartBreak(HWND hwnd) {
  if (!shell.curBreakEnabled || shell.breakActive) return;
  shell.breakActive = TRUE;
  SetCommBreak(shell.commId);
  // Without its timer the break would never end: end it at once.
  if (!SetTimer(hwnd, IDT_BREAK, BREAK_MS, nullptr)) EndBreak(hwnd, IDT_BREAK);
}

void StartLongBreak(HWND hwnd) {
  if (shell.breakActive) return;
  shell.breakActive = TRUE;
  EscapeCommFunction(shell.commId, CLRDTR);
  EscapeCommFunction(shell.commId, CLRRTS);
  SetCommBreak(shell.commId);
  if (!SetTimer(hwnd, IDT_LONGBREAK, LONGBREAK_MS, nullptr)) EndBreak(hwnd, IDT_LONGBREAK);
}

void EndBreak(HWND hwnd, UINT timerId) {
  if (timerId != IDT_BREAK && timerId != IDT_LONGBREAK) return;
  KillTimer(hwnd, timerId);
  ClearCommBreak(shell.commId);
  if (timerId == IDT_LONGBREAK) {
    EscapeCommFunction(shell.commId, SETDTR);
    EscapeCommFunction(shell.commId, SETRTS);
  }
  shell.breakActive = FALSE;
}
