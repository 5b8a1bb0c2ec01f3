// What the user sees of a transfer outside the packets: the fields of the
// transfer-status box, the state of the Kermit menu, the packet count on
// the minimised window, and the status texts.
//
// The status box itself comes with the transfer windows; until it exists
// every field update has no box to go to and does nothing, as with Verbose
// off.
#include <cstdio>

#include "kermit/kermit.h"
#include "kermit/krm.h"
#include "plat/gdi.h"
#include "plat/user.h"

namespace {

HWND hwndStatus = nullptr;  // the transfer-status box, while one is shown

constexpr UINT kTransferItems[] = {KRM_RECEIVE, KRM_SEND, KRM_SET_PROTOCOL, KRM_SET_PACKETS};
constexpr UINT kCancelItems[] = {KRM_CANCEL_ABRUPTLY, KRM_CANCEL_FILE, KRM_CANCEL_BATCH,
                                 KRM_CANCEL_NICELY};

}  // namespace

void KrmSetStatusText(int field, const char* text) {
  if (hwndStatus && IsWindow(hwndStatus)) SetDlgItemText(hwndStatus, field, text);
}

void KrmSetStatusNumber(int field, DWORD value) {
  if (!hwndStatus) return;
  char text[12];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  KrmSetStatusText(field, text);
}

void KrmMenuState(BOOL running) {
  HMENU menu = GetMenu(krmShell.hwndMain);
  if (!menu) return;
  for (UINT id : kTransferItems) EnableMenuItem(menu, id, running ? MF_GRAYED : MF_ENABLED);
  for (UINT id : kCancelItems) EnableMenuItem(menu, id, running ? MF_ENABLED : MF_GRAYED);
}

void KrmLoadStatus(int statusId, char* buf, int size) {
  LoadString(krmShell.hInst, static_cast<UINT>(statusId), buf, size);
}

// The packet count's low 16 bits as a signed number, centred.
void KrmDrawIconText(HWND hwnd, HDC hdc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  char text[8];
  int n = std::snprintf(text, sizeof text, "%d", static_cast<INT16>(krm.packetCount & 0xFFFF));
  DWORD extent = GetTextExtent(hdc, text, n);
  TextOut(hdc, (rc.right - LOWORD(extent)) / 2, (rc.bottom - HIWORD(extent)) / 2, text, n);
}
