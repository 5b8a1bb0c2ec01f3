// What the user sees of a transfer outside the packets: the transfer-status
// box that stands in for the terminal windows (with Verbose on), its fields,
// the state of the Kermit menu, the packet count on the minimised window,
// and the status texts. Field updates without a box (Verbose off, or
// before the transfer starts) do nothing. The counts are shown on a short
// timer rather than with every packet.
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

BOOL childrenHidden = FALSE;  // the terminal windows were hidden for the box

// The counts change with every packet, far faster than anyone can read
// them, and drawing them each time would cost more than moving the packets:
// the newest value of each is shown when this timer of the main window goes
// off, which is also when a minimised window draws its packet count again.
constexpr UINT kCountsMs = 50;

struct Count {
  int field;
  DWORD value;
  BOOL pending;  // a value the box does not show yet
  BOOL shown;    // the box shows `value` (a field never set stays as it is)
};
Count counts[] = {{KRMF_BYTES, 0, FALSE, FALSE},
                  {KRMF_PACKETS, 0, FALSE, FALSE},
                  {KRMF_PERCENT, 0, FALSE, FALSE},
                  {KRMF_RETRIES, 0, FALSE, FALSE}};
BOOL countsDue = FALSE;  // the timer is set

void ShowCounts(HWND, UINT, UINT, DWORD) { KrmShowStatusCounts(); }

void ForgetCounts() {
  if (countsDue) KillTimer(krmShell.hwndMain, IDT_KRMCOUNTS);
  countsDue = FALSE;
  for (Count& c : counts) c.pending = c.shown = FALSE;
}

}  // namespace

BOOL KRMHIDECHILDREN(HWND hwndChild, LPARAM lParam) {
  ShowWindow(hwndChild, static_cast<int>(lParam));
  return TRUE;
}

// The box goes over the terminal windows, which are hidden first.
void KrmOpenStatusBox() {
  if (!krmSettings.verbose || hwndStatus) return;
  EnumChildWindows(krmShell.hwndMain, KRMHIDECHILDREN, SW_HIDE);
  childrenHidden = TRUE;
  ForgetCounts();
  hwndStatus = CreateDialog(krmShell.hInst, MAKEINTRESOURCE(IDD_KRMSTATUS), krmShell.hwndMain, KRMXFERDLGBOX);
}

// The box goes first, then the terminal windows come back. The keyboard
// returns to the main window, which sends what is typed to the line.
void KrmCloseStatusBox() {
  ForgetCounts();
  if (hwndStatus && IsWindow(hwndStatus)) DestroyWindow(hwndStatus);
  hwndStatus = nullptr;
  if (childrenHidden) EnumChildWindows(krmShell.hwndMain, KRMHIDECHILDREN, SW_RESTORE);
  childrenHidden = FALSE;
  if (!GetFocus() && IsWindow(krmShell.hwndMain)) SetFocus(krmShell.hwndMain);
}

HWND KrmStatusBox() { return hwndStatus && IsWindow(hwndStatus) ? hwndStatus : nullptr; }

void KrmSetStatusText(int field, const char* text) {
  if (hwndStatus && IsWindow(hwndStatus)) SetDlgItemText(hwndStatus, field, text);
}

void KrmSetStatusNumber(int field, DWORD value) {
  for (Count& c : counts)
    if (c.field == field && (!c.shown || c.value != value)) {
      c.value = value;
      c.pending = TRUE;
    }
  if (countsDue || !krmShell.hwndMain) return;
  // Without the box only the minimised window shows a count: no timer
  // wakes the program for nothing (the counts wait, pending).
  if (!KrmStatusBox() && !IsIconic(krmShell.hwndMain)) return;
  countsDue = SetTimer(krmShell.hwndMain, IDT_KRMCOUNTS, kCountsMs, ShowCounts) != 0;
  if (!countsDue) KrmShowStatusCounts();  // no timer to be had: show them now
}

void KrmShowStatusCounts() {
  if (countsDue) KillTimer(krmShell.hwndMain, IDT_KRMCOUNTS);
  countsDue = FALSE;
  HWND box = KrmStatusBox();
  for (Count& c : counts) {
    if (!c.pending) continue;
    c.pending = FALSE;
    c.shown = box != nullptr;
    if (!box) continue;
    char text[12];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(c.value));
    SetDlgItemText(box, c.field, text);
  }
  if (krmShell.hwndMain && IsIconic(krmShell.hwndMain)) InvalidateRect(krmShell.hwndMain, nullptr, TRUE);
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
