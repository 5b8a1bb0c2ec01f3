// Kermit's windows: the transfer-status box (which fills the status sink),
// the cancel and send-file dialogs, the two settings dialogs, and the Kermit
// menu's commands. The top layer of Kermit, over the engine.
//
//   commands.cpp    KrmInit (menu, icon, settings, sink), the menu's commands,
//                   the question before closing
//   status.cpp      the status sink: status box, menu state, icon text
//   xferdlg.cpp     the transfer-status box
//   canceldlg.cpp   the cancel dialog
//   senddlg.cpp     the send-file dialog
//   settingsdlg.cpp the protocol-settings and packet-parameters dialogs
#pragma once

#include "plat/types.h"

// ---- The status sink (status.cpp) -------------------------------------------------------
// Fills the status sink (kermit/progress.h): the transfer-status box over
// the terminal windows while a transfer runs (with Verbose on), its
// fields, the menu's state, the packet count of the minimised window, the
// closing message.
void KrmFillStatusSink();
// The transfer-status box; null when none is shown.
HWND KrmStatusBox();

// ---- Transfer windows (senddlg.cpp, xferdlg.cpp, canceldlg.cpp) --------------------------
// The Send... command's choice of files: the number of names to send.
int KrmChooseSendFiles(HWND owner);
// The send-file dialog: ends with the number of files chosen (0: none,
// cancelled), which it has put into the send list.
BOOL KRMSENDFILEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The transfer-status box (modeless); its Cancel button runs the cancel dialog.
BOOL KRMXFERDLGBOX(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The cancel dialog: YES posts the chosen cancel command to the main window.
BOOL KRMCANCELBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows one descendant of the main window with the show command `lParam`.
BOOL KRMHIDECHILDREN(HWND hwndChild, LPARAM lParam);

// ---- Settings dialogs (settingsdlg.cpp) -------------------------------------------------
// The protocol-settings and packet-parameters dialogs: 1 on OK, 0 on Cancel.
int KrmProtocolDialog(HWND owner);
int KrmPacketsDialog(HWND owner);
// Their procedures.
BOOL KRMPROTOCOL(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KRMPACKETS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
