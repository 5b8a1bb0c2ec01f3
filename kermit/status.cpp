// What the user sees of a transfer outside the packets, filled into the
// status sink: the transfer-status box that stands in for the terminal
// windows (with Verbose on), its fields, the state of the Kermit menu, the
// packet count on the minimised window, and the closing message. Field
// updates without a box (Verbose off, or before the transfer starts) do
// nothing. The counts are shown on a short timer rather than with every
// packet.
#include <cstdio>
#include <string>

#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit/kermit.h"
#include "kermit/progress.h"
#include "plat/gdi.h"
#include "plat/user.h"

namespace {

constexpr UINT kCountsTimer = 10202;  // the timer that shows the newest counts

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

void ShowCountsNow() {
  if (countsDue) KillTimer(krmShell.hwndMain, kCountsTimer);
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

void ShowCounts(HWND, UINT, UINT, DWORD) { ShowCountsNow(); }

void ForgetCounts() {
  if (countsDue) KillTimer(krmShell.hwndMain, kCountsTimer);
  countsDue = FALSE;
  for (Count& c : counts) c.pending = c.shown = FALSE;
}

// Grays the items a running transfer must not use, or the cancel items.
void MenuState(BOOL running) {
  HMENU menu = GetMenu(krmShell.hwndMain);
  if (!menu) return;
  for (UINT id : kTransferItems) EnableMenuItem(menu, id, running ? MF_GRAYED : MF_ENABLED);
  for (UINT id : kCancelItems) EnableMenuItem(menu, id, running ? MF_ENABLED : MF_GRAYED);
}

// The box goes over the terminal windows, which are hidden first.
void OpenStatusBox() {
  if (!krmSettings.verbose || hwndStatus) return;
  EnumChildWindows(krmShell.hwndMain, KRMHIDECHILDREN, SW_HIDE);
  childrenHidden = TRUE;
  ForgetCounts();
  hwndStatus = CreateDialog(krmShell.hInst, MAKEINTRESOURCE(IDD_KRMSTATUS), krmShell.hwndMain, KRMXFERDLGBOX);
}

// The box goes first, then the terminal windows come back. The keyboard
// returns to the main window, which sends what is typed to the line.
void CloseStatusBox() {
  ForgetCounts();
  if (hwndStatus && IsWindow(hwndStatus)) DestroyWindow(hwndStatus);
  hwndStatus = nullptr;
  if (childrenHidden) EnumChildWindows(krmShell.hwndMain, KRMHIDECHILDREN, SW_RESTORE);
  childrenHidden = FALSE;
  if (!GetFocus() && IsWindow(krmShell.hwndMain)) SetFocus(krmShell.hwndMain);
}

void SetText(int field, const char* text) {
  if (HWND box = KrmStatusBox()) SetDlgItemText(box, field, text);
}

void SetNumber(int field, DWORD value) {
  for (Count& c : counts)
    if (c.field == field && (!c.shown || c.value != value)) {
      c.value = value;
      c.pending = TRUE;
    }
  if (countsDue || !krmShell.hwndMain) return;
  // Without the box only the minimised window shows a count: no timer
  // wakes the program for nothing (the counts wait, pending).
  if (!KrmStatusBox() && !IsIconic(krmShell.hwndMain)) return;
  countsDue = SetTimer(krmShell.hwndMain, kCountsTimer, kCountsMs, ShowCounts) != 0;
  if (!countsDue) ShowCountsNow();  // no timer to be had: show them now
}

void Started() {
  OpenStatusBox();
  MenuState(TRUE);
}

// The box says what the two sides agreed on, in its caption, after the
// name the program's boxes carry.
void Agreed(const char* summary) {
  if (!KrmStatusBox()) return;
  char name[16];
  KrmLoadStatus(KRMS_SECTION, name, sizeof name);
  SetWindowText(KrmStatusBox(), (std::string(name) + ": " + summary).c_str());
}

// The box keeps the final counts in view while the message is up.
void Ended(const char* message) {
  MenuState(FALSE);
  if (message) {
    char caption[16];
    KrmLoadStatus(KRMS_SECTION, caption, sizeof caption);
    MessageBox(GetFocus(), message, caption, MB_OK | MB_ICONINFORMATION);
  }
  CloseStatusBox();
}

}  // namespace

BOOL KRMHIDECHILDREN(HWND hwndChild, LPARAM lParam) {
  ShowWindow(hwndChild, static_cast<int>(lParam));
  return TRUE;
}

HWND KrmStatusBox() { return hwndStatus && IsWindow(hwndStatus) ? hwndStatus : nullptr; }

void KrmFillStatusSink() {
  krmStatus = KRMSTATUSSINK{Started, SetText, SetNumber, Agreed, ShowCountsNow, Ended};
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
