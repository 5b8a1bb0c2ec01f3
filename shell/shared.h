// The routines that many parts of the program share: colours, caret,
// column switch, window fit, the line state, message boxes and dialogs.
#pragma once

#include <string>

#include "plat/types.h"
#include "plat/user.h"

// Colour index 0..7 -> RGB: black, red, green, yellow, blue, magenta, cyan, white.
COLORREF ColorOf(int index);

void SetCaretForFocus(BOOL focused);
// The line-state rule: Local selects BlockingPump with LS_ECHO; Line
// selects PollingPump with LS_SEND, plus LS_ECHO when localEchoOn.
void SetLineState(BOOL localMode);
// Local echo on or off; the line state follows unless it is Local.
void SetLocalEcho(BOOL on);
// Recolours the main window and every child; does not change termModes.reverse.
void ApplyColors(BOOL reverse);
void SetScreenColumns(int columns);
// Sizes the main window to show the whole screen, or as much of it as the
// desktop's available area holds (shell/windowfit.cpp); MainWindowFitted:
// the window still has the size the last fit gave it.
void FitMainWindow();
BOOL MainWindowFitted();
// A message box with string `stringId` (an IDS_* or, for an error code of
// the communications functions, CommErrorString), caption productName.
int MessageBoxId(HWND hwndOwner, UINT stringId, UINT style);
// A file the user asked for could not be written or opened: string `stringId`
// is a format that takes the file's path and the system's reason for `error`
// (an errno), in that order. The caption is the product name unless given.
int MessageBoxFileError(HWND hwndOwner, UINT stringId, LPCSTR path, int error, UINT style,
                        LPCSTR caption = nullptr);
int RunDialog(HWND hwndOwner, DLGPROC dialogProc, int templateNumber);
// The whole text of a dialog item, however long.
std::string DialogItemText(HWND hDlg, int id);
