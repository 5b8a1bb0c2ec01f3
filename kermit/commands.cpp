// Kermit in the program: attached to the main window (the Kermit menu, the
// program icon, the settings, the status sink), the commands of its menu,
// and the question before the program closes during a transfer.
#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit/kermit.h"
#include "plat/user.h"
#include "shell/input.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

// The popup goes at the end of the menu bar. FALSE when it cannot be made.
BOOL AttachMenu(HWND hwnd) {
  char title[80];
  LoadString(krmShell.hInst, KRMS_MENU, title, sizeof title);
  krmShell.hMenu = LoadMenu(krmShell.hInst, "KRMMENU");
  HMENU bar = GetMenu(hwnd);
  if (!bar || !krmShell.hMenu ||
      !AppendMenu(bar, MF_POPUP | MF_BYPOSITION, reinterpret_cast<uintptr_t>(krmShell.hMenu), title)) {
    if (krmShell.hMenu) DestroyMenu(krmShell.hMenu);
    krmShell.hMenu = nullptr;
    return FALSE;
  }
  DrawMenuBar(hwnd);
  return TRUE;
}

}  // namespace

BOOL KrmInit(HWND hwndMain, BYTE* /*rxBuffer: read through rxCursor*/, INPUTCURSOR* rxCursor, INT16* commId) {
  krmShell.hwndMain = hwndMain;
  krmShell.hInst = shell.hInst ? shell.hInst : GetProgramInstance();
  krmShell.rxCursor = rxCursor;
  krmShell.commId = commId;
  BOOL menuMade = AttachMenu(hwndMain);

  char name[16];
  LoadString(krmShell.hInst, KRMS_SECTION, name, sizeof name);
  shell.hIconProgram = LoadIcon(krmShell.hInst, name);

  KrmReadSettings();
  KrmFillStatusSink();

  // Procedure instances are the procedures themselves on this platform and
  // cannot fail; what can is the menu that every Kermit command comes from.
  if (!menuMade) {
    char text[80];
    LoadString(krmShell.hInst, KRMS_INITFAILED, text, sizeof text);
    MessageBox(hwndMain, text, name, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  return TRUE;
}

// The send-file dialog builds the list. The list is released at the end of
// every transfer, so one that is already there was set on purpose (by a
// test or a tool) and is sent as it is.
int KrmChooseSendFiles(HWND owner) {
  if (!krm.sendList.empty()) return static_cast<int>(krm.sendList.size());
  int chosen = RunDialog(owner, KRMSENDFILEPROC, IDD_KRMSEND);
  if (chosen <= 0) krm.sendList.clear();
  return chosen > 0 ? static_cast<int>(krm.sendList.size()) : 0;
}

BOOL KrmCommand(HWND hwnd, WORD command) {
  if (command < KRM_RECEIVE || command > KRM_SET_PACKETS) return FALSE;
  bool busy = krm.active;
  switch (command) {
    case KRM_RECEIVE:
      if (!busy) KrmStartCommand(KRM_RECEIVE);
      break;
    case KRM_SEND:
      if (busy) break;
      krm.command = KRM_SEND;
      if (KrmChooseSendFiles(hwnd) > 0) KrmStartCommand(KRM_SEND);
      break;
    case KRM_CANCEL_ABRUPTLY:
    case KRM_CANCEL_NICELY:
      if (busy) KrmCancelTransfer(KRMS_CANCELLED);
      break;
    case KRM_CANCEL_FILE:
      if (busy) krm.cancel = KC_FILE;
      break;
    case KRM_CANCEL_BATCH:
      if (busy) krm.cancel = KC_BATCH;
      break;
    case KRM_SET_PROTOCOL:
      if (!busy) KrmProtocolDialog(hwnd);
      break;
    case KRM_SET_PACKETS:
      if (!busy) KrmPacketsDialog(hwnd);
      break;
  }
  return TRUE;
}

// The peer has been told before the program closes; should the close not
// happen after all (another program refusing the end of the session), the
// terminal is back.
int KrmQueryClose() {
  if (!krm.active) return IDYES;
  char text[80], caption[16];
  KrmLoadStatus(KRMS_ABORTQUESTION, text, sizeof text);
  KrmLoadStatus(KRMS_SECTION, caption, sizeof caption);
  if (MessageBox(GetFocus(), text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return IDNO;
  KrmAbandonTransfer();
  return IDYES;
}
