// Which port the program uses: opening it at start-up (the first port, the
// second after asking, then the Port dialog), switching to another port or
// reopening a lost one later, the messages that name the device and the
// cause, and the main window's caption.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/cmdline.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// Whether the caption says that the host's XOFF holds our output.
BOOL outputHeld = FALSE;

// "COM1 (/dev/ttyS0): permission denied; on Debian, join the dialout
// group." The cause is the last failed open's.
std::string Describe(LPCSTR name) {
  char cause[256];
  GetCommOpenFailure(cause, sizeof cause);
  std::string text = std::string(name) + " (" + CommTarget(name) + ")";
  if (*cause) text += std::string(": ") + cause;
  return text + ".";
}

// The error text of the code, then the port with its device and the cause.
std::string FailureText(LPCSTR name, int code) {
  char error[80];
  ErrorText(code, error, sizeof error);
  return std::string(error) + "\n" + Describe(name);
}

// A port that could not be opened again or switched to.
void ShowFailure(HWND owner, LPCSTR name, int code) {
  MessageBox(owner, FailureText(name, code).c_str(), shell.productName, MB_OK | MB_ICONINFORMATION);
}

// One failed name: its failure and "  Try another port?" under the port's
// name. TRUE for Yes.
BOOL AskTryAnother(LPCSTR name, int code) {
  char question[80];
  LoadString(shell.hInst, IDS_TRYANOTHERPORT, question, sizeof question);
  std::string text = FailureText(name, code) + question;
  return MessageBox(shell.hwndMain, text.c_str(), name, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The names start-up tries in order: Port1 and Port2, or the command line's
// port (COM1 when it named a target) and then the other of the two.
std::vector<std::string> StartNames() {
  std::vector<std::string> names;
  if (!runOptions.port.empty()) {
    names.push_back(IsPortName(runOptions.port) ? "COM" + runOptions.port.substr(3) : "COM1");
  }
  for (const char* name : {settings.port1, settings.port2}) {
    bool known = false;
    for (const std::string& n : names) known = known || strcasecmp(n.c_str(), name) == 0;
    if (!known && *name) names.push_back(name);
    if (!runOptions.port.empty() && names.size() == 2) break;
  }
  return names;
}

// The control block from the saved settings (and the command line's
// speed); every other field keeps what the driver reported.
void FillDcb(DCB& dcb) {
  TERMSETTINGS line = settings;
  if (runOptions.speed) line.baudRate = runOptions.speed;
  SetLineParameters(dcb, line, READ_AT_STARTUP);
  SetLineConstants(dcb);
}

// A host on a pseudo-terminal sees the size of the screen, as on a login,
// and erases with what the Backspace key sends.
void TellHost(int id, BOOL bkspIsDelete) {
  LRESULT size = shell.screenReady ? SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_SIZE, 0) : 0;
  if (size)
    SetCommWindowSize(id, LOWORD(size), HIWORD(size));
  else
    SetCommWindowSize(id, settings.rows, settings.columns);
  SetHostErase(bkspIsDelete);
}

// The port `id` is the one in use from now on.
void TakePort(int id, LPCSTR name) {
  shell.commId = static_cast<INT16>(id);
  std::snprintf(shell.portName, sizeof shell.portName, "%s", name);
  shell.portLost = FALSE;
  outputHeld = FALSE;  // the next poll tells of the new port
  SetCommNotifyWindow(id, shell.hwndMain);
  SetCommReconnect(id, settings.reconnect);
  UpdateCaption();
}

// The first port: programmed from the saved settings. Reading or
// programming the parameters fails: the error, then no port.
BOOL StartWith(HWND owner, int id, LPCSTR name) {
  TakePort(id, name);
  TellHost(id, settings.bkspIsDelete);  // the live flags are set after the port
  int r = GetCommState(id, &shell.dcb);
  if (r >= 0) {
    FillDcb(shell.dcb);
    r = SetCommState(&shell.dcb);
  }
  if (r >= 0) return TRUE;
  MessageBoxId(owner, CommErrorString(r), MB_OK | MB_ICONEXCLAMATION);
  ClosePort(owner, &shell.commId);
  return FALSE;
}

}  // namespace

std::string CommTarget(const std::string& name) {
  char target[4096];
  GetCommTarget(name.c_str(), target, sizeof target);
  return target;
}

void UpdateCaption() {
  char prefix[80], waiting[40], device[256];
  LoadString(shell.hInst, IDS_CAPTION, prefix, sizeof prefix);
  std::string caption = std::string(prefix) + shell.portName;
  if (shell.portLost && shell.commId >= 0 && GetCommWaitingDevice(shell.commId, device, sizeof device) > 0) {
    LoadString(shell.hInst, IDS_WAITINGFOR, waiting, sizeof waiting);
    caption += std::string(" (") + waiting + device + ")";
  }
  if (outputHeld) {
    char mark[16];
    LoadString(shell.hInst, IDS_HELD, mark, sizeof mark);
    caption += mark;
  }
  SetWindowText(shell.hwndMain, caption.c_str());
}

void ShowOutputHeld(BOOL held) {
  if ((held != 0) == (outputHeld != 0)) return;  // the usual case: nothing changes
  outputHeld = held;
  UpdateCaption();
}

void OnCommNotify(WPARAM cid, LPARAM what) {
  if (static_cast<INT16>(cid) != shell.commId) return;
  shell.portLost = (what & CN_LOST) != 0;
  UpdateCaption();
}

BOOL OpenPort(HINSTANCE) {
  // A target on the command line is COM1's for this run.
  if (!runOptions.port.empty() && !IsPortName(runOptions.port)) SetCommTarget("COM1", runOptions.port.c_str());
  std::string failures;
  TellHostsTheTerminal();
  for (const std::string& name : StartNames()) {
    int id = OpenComm(name.c_str(), RX_QUEUE_SIZE, TX_QUEUE_SIZE);
    if (id >= 0) return StartWith(shell.hwndMain, id, name.c_str());
    failures += "\n" + Describe(name.c_str());
    if (!AskTryAnother(name.c_str(), id)) return FALSE;
  }
  char none[80];
  LoadString(shell.hInst, IDS_NOPORTS, none, sizeof none);
  MessageBox(shell.hwndMain, (none + failures).c_str(), shell.productName, MB_OK | MB_ICONEXCLAMATION);
  // The user may still choose a port; cancelling ends the program.
  return RunDialog(shell.hwndMain, PORTBOXPROC, IDD_PORT) > 0 && shell.commId >= 0;
}

BOOL SwitchToPort(HWND owner, int index, BOOL force) {
  char name[8] = "COM1";
  name[3] = static_cast<char>('1' + (index & 7));
  TellHostsTheTerminal();
  if (shell.commId == index) {
    if (!force && !shell.portLost) return TRUE;
    int r = ReopenComm(index);
    if (r < 0) {
      ShowFailure(owner, name, r);
      return FALSE;
    }
    TakePort(index, name);
    TellHost(index, shell.curBkspIsDelete);
    return TRUE;
  }
  int id = OpenComm(name, RX_QUEUE_SIZE, TX_QUEUE_SIZE);
  if (id < 0) {
    ShowFailure(owner, name, id);
    return FALSE;
  }
  if (shell.commId < 0) return StartWith(owner, id, name);
  CloseComm(shell.commId);  // its result is not checked
  shell.dcb.Id = static_cast<BYTE>(id);
  TakePort(id, name);
  TellHost(id, shell.curBkspIsDelete);
  SetCommState(&shell.dcb);  // the settings in force go on
  return TRUE;
}
