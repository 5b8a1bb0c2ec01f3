// The paced clipboard paste and the session log: the menu commands that
// start them, what the input notification and closing need of them, and
// the Log file dialog.
#pragma once

#include "plat/types.h"

// ---- Paste --------------------------------------------------------------------------
// Copies the clipboard's text into a pending paste (line feeds dropped
// unless new-line mode is on) and greys the Paste item. Nothing happens
// when the clipboard holds no text or a paste is still pending.
void StartPaste(HWND hwnd);
// The same for the text of another clipboard format: CF_PRIMARY, the
// desktop's primary selection, which a middle click pastes.
void StartPasteOf(HWND hwnd, UINT format);
// Writes the next piece (at most 80 bytes) of a pending paste to the port,
// when the transmit queue has room; releases the paste after the last one.
void PasteNextChunk();
// Releases a pending paste without sending the rest.
void ReleasePaste();

// ---- Session log ----------------------------------------------------------------------
// Closes the log; a log that was given nothing and is empty is deleted.
// A close that fails is reported.
void CloseLog();
// Appends received bytes to the open log (nothing when none is open). A
// write that fails (a full disk) closes the log, keeping what it holds, and
// tells the user.
void WriteLog(const BYTE* bytes, UINT count);

// The Log file dialog: ends with 1 when a log was opened, 0 when cancelled.
BOOL LOGFILEBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Opens (appending to or replacing an existing file, after asking) the file
// named in the dialog as the log. 1 when the log is open; 0 when the dialog
// must stay open (the question was cancelled, or the file cannot be opened).
BOOL OpenLogFromDialog(HWND hDlg);

#define IDD_LOGFILE 8
#define IDC_LOG_NAME 100  // edit field: the file name
#define IDC_LOG_DIR 101   // static: the current directory
