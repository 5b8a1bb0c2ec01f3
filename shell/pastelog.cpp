// The session log and the paste, as far as the input notification and
// closing need them.
#include "shell/pastelog.h"

#include "shell/commands.h"
#include "shell/serial.h"
#include "shell/shell.h"

namespace {
constexpr int kPastePiece = 80;
}

void CloseLog() {
  if (shell.logFile <= 0) return;
  LONG length = _llseek(shell.logFile, 0, 2);
  shell.logFile = _lclose(shell.logFile);
  if (length == 0) DeleteFileByPath(shell.logPath);
}

void ReleasePaste() {
  if (!shell.hPaste) return;
  GlobalFree(shell.hPaste);
  shell.hPaste = nullptr;
}

void PasteNextChunk() {
  if (!shell.hPaste) return;
  COMSTAT stat{};
  GetCommError(shell.commId, &stat);
  int room = TX_QUEUE_SIZE - static_cast<int>(stat.cbOutQue);
  DWORD remaining = shell.pasteLength - shell.pasteSent;
  if (remaining > 0 && room > kPastePiece) {
    int n = remaining < kPastePiece ? static_cast<int>(remaining) : kPastePiece;
    if (auto* text = static_cast<const BYTE*>(GlobalLock(shell.hPaste))) {
      WriteComm(shell.commId, text + shell.pasteSent, n);
      GlobalUnlock(shell.hPaste);
    }
    shell.pasteSent += n;
  }
  if (shell.pasteLength <= shell.pasteSent) {
    ReleasePaste();
    EnableMenuItem(GetMenu(shell.hwndMain), IDM_PASTE, MF_ENABLED);
  }
}
