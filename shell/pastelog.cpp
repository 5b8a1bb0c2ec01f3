// The paced clipboard paste and the session log. A paste is copied out of
// the clipboard at once and written to the port in pieces, one per input
// notification in which nothing was received, so that the host's output
// keeps priority and the transmit queue never overflows. The log receives
// the bytes the input notification consumed (written by the main window).
#include "shell/pastelog.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "emulation/emulator.h"
#include "resources/stringids.h"
#include "shell/commands.h"
#include "shell/serial.h"
#include "shell/shell.h"

namespace {

constexpr int kPastePiece = 80;

void EnablePasteItem(HWND hwnd, BOOL enable) {
  EnableMenuItem(GetMenu(hwnd), IDM_PASTE, enable ? MF_ENABLED : MF_GRAYED);
}

// Copies the NUL-terminated text of `from` (at most `size` bytes) into `to`;
// line feeds are dropped unless new-line mode keeps them. The count stored.
DWORD CopyPasteText(const BYTE* from, DWORD size, BYTE* to) {
  DWORD n = 0;
  for (DWORD i = 0; i < size && from[i]; ++i)
    if (from[i] != 10 || termModes.autoLfCr) to[n++] = from[i];
  return n;
}

}  // namespace

// ---- Paste ----------------------------------------------------------------------------

void StartPaste(HWND hwnd) { StartPasteOf(hwnd, CF_TEXT); }

// The view comes back to the screen, where the pasted text will show.
void StartPasteOf(HWND hwnd, UINT format) {
  SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_BACK, 0);
  if (!OpenClipboard(hwnd)) return;
  HANDLE clip = GetClipboardData(format);
  if (!clip || shell.hPaste) {
    CloseClipboard();
    // The program holding the clipboard did not answer: the wait for it was
    // cut short, and the user learns why nothing happened.
    if (!clip && ClipboardOwnerSilent()) MessageBoxId(hwnd, IDS_PASTENOANSWER, MB_OK | MB_ICONINFORMATION);
    return;
  }
  DWORD size = GlobalSize(clip);
  HGLOBAL paste = GlobalAlloc(GHND, size);
  const BYTE* from = paste ? static_cast<const BYTE*>(GlobalLock(clip)) : nullptr;
  BYTE* to = from ? static_cast<BYTE*>(GlobalLock(paste)) : nullptr;
  if (!to) {
    if (from) GlobalUnlock(clip);
    if (paste) GlobalFree(paste);
    CloseClipboard();
    return;
  }
  shell.pasteSent = 0;
  shell.pasteLength = CopyPasteText(from, size, to);
  GlobalUnlock(paste);
  GlobalUnlock(clip);
  CloseClipboard();
  // Text with nothing to send (empty, or only line feeds) leaves nothing pending.
  if (shell.pasteLength == 0) {
    GlobalFree(paste);
    return;
  }
  shell.hPaste = paste;
  EnablePasteItem(hwnd, FALSE);
}

void ReleasePaste() {
  if (!shell.hPaste) return;
  GlobalFree(shell.hPaste);
  shell.hPaste = nullptr;
}

// Offsets into the paste are 32-bit, so a text of any size is sent whole.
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
    EnablePasteItem(shell.hwndMain, TRUE);
  }
}

// ---- Session log ------------------------------------------------------------------------

namespace {

// Whether the open log was handed any byte: only a log that was never given
// one is deleted at its close, so that data written to it is never lost, even
// when the file reads as empty (a write that failed, or another program
// that emptied it).
BOOL logGiven = FALSE;

// Tells the user that the log could not be written, and why (an errno).
void ReportLogWriteError(int error) {
  MessageBoxFileError(shell.hwndMain, IDS_LOGWRITEERROR, shell.logPath, error, MB_OK | MB_ICONEXCLAMATION);
}

// Ends the open log after a failed write: what was written stays, the menu
// offers a new log, and the user is told.
void AbandonLog(int error) {
  _lclose(shell.logFile);
  shell.logFile = 0;
  ShowLogMenuItem(shell.hwndMain, FALSE);
  ReportLogWriteError(error);
}

}  // namespace

void WriteLog(const BYTE* bytes, UINT count) {
  if (shell.logFile <= 0 || count == 0) return;
  logGiven = TRUE;
  errno = 0;
  UINT written = _lwrite(shell.logFile, bytes, count);
  if (written != count) AbandonLog(errno ? errno : ENOSPC);
}

void CloseLog() {
  if (shell.logFile <= 0) return;
  LONG length = _llseek(shell.logFile, 0, 2);
  errno = 0;
  shell.logFile = _lclose(shell.logFile);
  if (shell.logFile != 0) {
    // The system may report a failed write only now (a full disk, a lost
    // network file system).
    shell.logFile = 0;
    ReportLogWriteError(errno ? errno : EIO);
    return;
  }
  if (length == 0 && !logGiven) DeleteFileByPath(shell.logPath);
}

namespace {

// The name the dialog offers: that of the last log, else "TARVEK.LOG".
// logPath keeps the last log's full path after closing; taking the name
// from it keeps a long Linux file name whole, as no short buffer would.
std::string OfferedName() {
  if (const char* slash = std::strrchr(shell.logPath, '/')) return slash + 1;
  char name[16];
  LoadString(shell.hInst, IDS_LOGFILE, name, sizeof name);
  return name;
}

void InitLogDialog(HWND hDlg) {
  // As much as the field can hold: a path is never cut to a fixed length.
  SendDlgItemMessage(hDlg, IDC_LOG_NAME, EM_LIMITTEXT, 0, 0);
  char dir[OFS_MAXPATHNAME];
  if (!GetCurrentDir(dir, sizeof dir)) dir[0] = 0;
  SetDlgItemText(hDlg, IDC_LOG_DIR, dir);
  SetDlgItemText(hDlg, IDC_LOG_NAME, OfferedName().c_str());
}

// How an existing file is opened: appended to, replaced, or not at all
// (the question was cancelled: 0).
UINT AskAppend(HWND hDlg) {
  switch (MessageBoxId(hDlg, IDS_LOGAPPEND, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return OF_WRITE;
    case IDNO: return OF_CREATE | OF_WRITE;
    default: return 0;
  }
}

// "Error in opening log file.", and why.
void ShowOpenError(HWND hDlg, const std::string& name, const std::string& reason) {
  char text[80];
  LoadString(shell.hInst, IDS_LOGOPENERROR, text, sizeof text);
  MessageBox(hDlg, (std::string(text) + "\n\n" + name + ": " + reason).c_str(), shell.productName,
             MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// The platform's file opening does not search a path: an existing file is
// always the one the name gives (in the current directory for a bare name),
// so for an existing file the question is always asked. A name that is too
// long for a path is refused by the opening, never cut. A pipe, device or
// directory is refused before it is opened: a log is a file that keeps what
// was received.
BOOL OpenLogFromDialog(HWND hDlg) {
  std::string name = DialogItemText(hDlg, IDC_LOG_NAME);
  if (GetFileKindByPath(name.c_str()) == FILEKIND_OTHER) {
    char reason[80];
    LoadString(shell.hInst, IDS_NOTPLAINFILE, reason, sizeof reason);
    ShowOpenError(hDlg, name, reason);
    return FALSE;
  }
  OFSTRUCT of;
  UINT mode = OF_CREATE | OF_WRITE;
  if (OpenFile(name.c_str(), &of, OF_EXIST | OF_WRITE) == 1) {
    mode = AskAppend(hDlg);
    if (!mode) return FALSE;
  }
  // A log still open (none, when the menu offers this dialog) is closed
  // before the file is opened, which may be the same file, so that opening
  // never empties or deletes the log that is open.
  CloseLog();
  HFILE file = OpenFile(name.c_str(), &of, mode);
  if (file <= 0) {
    ShowOpenError(hDlg, name, std::strerror(static_cast<int>(of.nErrCode)));
    return FALSE;
  }
  logGiven = FALSE;
  shell.logFile = file;
  std::memcpy(shell.logPath, of.szPathName, sizeof shell.logPath);
  _llseek(file, 0, 2);
  return TRUE;
}

BOOL LOGFILEBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitLogDialog(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_LOG_NAME:
          if (HIWORD(lParam) != EN_CHANGE) return FALSE;
          EnableWindow(GetDlgItem(hDlg, IDOK), GetWindowTextLength(GetDlgItem(hDlg, IDC_LOG_NAME)) > 0);
          return TRUE;
        case IDOK:
          if (OpenLogFromDialog(hDlg)) EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}
