// The command dispatcher: one table from command numbers to what they do.
// Menu items run their dialogs or the shell's line and setup commands; F5
// breaks the line; the programmable function keys send their strings;
// Shift+Page Up and Down move the view into the history, Shift+Insert and
// Ctrl+Shift+V paste, Ctrl+Shift+C copies the selection; every other number
// (cursor, editing and keypad keys, PF1..PF4, F10) is the terminal's and
// goes to the active key translator.
#include "shell/commands.h"

#include "dialogs/dialogs.h"

#include "emulation/emulator.h"
#include "resources/stringids.h"
#include "screen/dialogs.h"
#include "shell/pastelog.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

struct COMMAND;
typedef void (*COMMANDPROC)(HWND hwnd, const COMMAND& entry, WORD command);

// Commands first..last run `action`. A dialog command also names its
// template and procedure.
struct COMMAND {
  WORD first, last;
  COMMANDPROC action;
  int dialogTemplate = 0;
  DLGPROC dialogProc = nullptr;
};

int RunEntryDialog(HWND hwnd, const COMMAND& entry) {
  if (!entry.dialogProc) return 0;
  return RunDialog(hwnd, entry.dialogProc, entry.dialogTemplate);
}

// Dialog results are of no interest, except the Log file dialog's.
void Dialog(HWND hwnd, const COMMAND& entry, WORD) { RunEntryDialog(hwnd, entry); }

// The dialog ends with 1 when it opened a log and 0 when cancelled; -1 (it
// could not be shown) opened nothing either.
void OpenLog(HWND hwnd, const COMMAND& entry, WORD) {
  if (RunEntryDialog(hwnd, entry) > 0) ShowLogMenuItem(hwnd, TRUE);
}

void CloseLogFile(HWND hwnd, const COMMAND&, WORD) {
  if (shell.logFile > 0) CloseLog();
  ShowLogMenuItem(hwnd, FALSE);
}

void Paste(HWND hwnd, const COMMAND&, WORD) { StartPaste(hwnd); }
void CopySelection(HWND, const COMMAND&, WORD) {
  SendMessage(shell.hwndScreen, STM_COPYSELECTION, CF_TEXT, 0);
}
void ViewPage(HWND, const COMMAND&, WORD command) {
  SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_PAGE, command == IDK_VIEWPAGEUP ? 1 : -1);
}

void Recall(HWND hwnd, const COMMAND&, WORD) { RecallSetup(hwnd); }
void ClearComm(HWND, const COMMAND&, WORD) { ClearCommPort(); }
void Break(HWND hwnd, const COMMAND&, WORD) { StartBreak(hwnd); }
void LongBreak(HWND hwnd, const COMMAND&, WORD) { StartLongBreak(hwnd); }
void Answerback(HWND, const COMMAND&, WORD) { SendAnswerback(); }

void FunctionKeyString(HWND, const COMMAND&, WORD command) {
  char name[8];
  if (FunctionKeyName(command, name, sizeof name)) SendProfileString(name);
}

void ToKeyTranslator(HWND, const COMMAND&, WORD command) { TranslateKey(command); }

const COMMAND kCommands[] = {
    {IDM_ABOUT, IDM_ABOUT, Dialog, 1, ABOUTBOXPROC},
    {IDM_MINISETUP, IDM_MINISETUP, Dialog, 5, MINIBOXPROC},
    {IDM_MODEM, IDM_MODEM, Dialog, 2, MODEMBOXPROC},
    {IDM_PORT, IDM_PORT, Dialog, IDD_PORT, PORTBOXPROC},
    {IDM_DISPLAY, IDM_DISPLAY, Dialog, 3, DISPLAYBOXPROC},
    {IDM_GENERAL, IDM_GENERAL, Dialog, 4, GENERALBOXPROC},
    {IDM_CLEARCOMM, IDM_CLEARCOMM, ClearComm},
    {IDM_COPYLINES, IDM_COPYLINES, Dialog, IDD_COPYLINES, COPYBOXPROC},
    {IDM_FUNCTIONKEYS, IDM_FUNCTIONKEYS, Dialog, 7, EDITFUNCTIONKEYS},
    {IDM_LOGOPEN, IDM_LOGOPEN, OpenLog, IDD_LOGFILE, LOGFILEBOXPROC},
    {IDM_LOGCLOSE, IDM_LOGCLOSE, CloseLogFile},
    {IDM_PASTE, IDM_PASTE, Paste},
    {IDM_RECALL, IDM_RECALL, Recall},
    {IDM_KEYBOARD, IDM_KEYBOARD, Dialog, 9, KEYBOARDBOXPROC},
    {IDM_FONTS, IDM_FONTS, Dialog, IDD_FONTS, FONTSBOXPROC},
    {IDM_COPYSELECTION, IDM_COPYSELECTION, CopySelection},

    // Keys whose terminal strings are empty: the view and Paste.
    {IDK_VIEWPAGEUP, IDK_VIEWPAGEDOWN, ViewPage},
    {IDK_PASTEINSERT, IDK_PASTEINSERT, Paste},

    // F1..F12: PF1..PF4 and F10 are the terminal's, F5 breaks.
    {300, 303, ToKeyTranslator},
    {IDM_BREAK, IDM_BREAK, Break},
    {305, 308, FunctionKeyString},
    {309, 309, ToKeyTranslator},
    {310, 311, FunctionKeyString},
    // Shift+F1..F12: Shift+F5 is the long break.
    {320, 323, FunctionKeyString},
    {IDM_LONGBREAK, IDM_LONGBREAK, LongBreak},
    {325, 331, FunctionKeyString},
    // Ctrl+F1..F12: Ctrl+F5 sends the answerback message.
    {340, 343, FunctionKeyString},
    {IDM_ANSWERBACK, IDM_ANSWERBACK, Answerback},
    {345, 351, FunctionKeyString},
    // Ctrl+Shift+F1..F12 all send strings.
    {360, 371, FunctionKeyString},
};

const COMMAND kTerminalKey = {0, 0, ToKeyTranslator};

const COMMAND& Lookup(WORD command) {
  for (const COMMAND& entry : kCommands)
    if (command >= entry.first && command <= entry.last) return entry;
  return kTerminalKey;
}

}  // namespace

void DoMenuCommand(HWND hwnd, WORD command) {
  const COMMAND& entry = Lookup(command);
  entry.action(hwnd, entry, command);
}

void ShowLogMenuItem(HWND hwnd, BOOL logOpen) {
  UINT from = logOpen ? IDM_LOGOPEN : IDM_LOGCLOSE;
  UINT to = logOpen ? IDM_LOGCLOSE : IDM_LOGOPEN;
  char text[40];
  LoadString(shell.hInst, logOpen ? IDS_CLOSELOG : IDS_LOGSESSION, text, sizeof text);
  if (ModifyMenu(GetMenu(hwnd), from, MF_BYCOMMAND | MF_STRING, to, text)) DrawMenuBar(hwnd);
}

void SendTypedChar(BYTE ch, int repeatCount) {
  if (shell.curBkspIsDelete && (ch == 8 || ch == 127)) ch = ch == 8 ? 127 : 8;
  BOOL addLf = ch == 13 && termModes.autoLfCr;
  if (repeatCount < 1) repeatCount = 1;
  // A piece ends once it holds 32 bytes; a line feed after the last
  // carriage return may make it 33.
  BYTE piece[33];
  while (repeatCount > 0) {
    int n = 0;
    for (; n < 32 && repeatCount > 0; --repeatCount) {
      piece[n++] = ch;
      if (addLf) piece[n++] = 10;
    }
    SendToLine(piece, n);
  }
}
