// The main window's size that shows the whole screen: the terminal's pixel
// size plus the menu bar and the scroll bars the window will have, within
// the desktop's available area. Everything that sizes the main window to
// the screen goes through here.
#include <algorithm>

#include "screen/screen.h"
#include "shell/shell.h"

namespace {

// The client size the last fit gave; a window still at it follows the
// screen when the screen's pixel size changes.
int fittedWidth = -1, fittedHeight = -1;

RECT ClientRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return rc;
}

bool HasShownBar(HWND hwnd, DWORD style, DWORD bit, int bar) {
  int lo = 0, hi = 0;
  GetScrollRange(hwnd, bar, &lo, &hi);
  return (style & bit) && hi > lo;
}

}  // namespace

void FitMainWindow() {
  HWND hwnd = shell.hwndMain;
  if (!shell.screenReady || !IsWindow(shell.hwndScreen) || IsIconic(hwnd) || IsZoomed(hwnd)) return;
  // The screen window always has the whole screen's size once it has been
  // placed, which the resize does.
  RECT client = ClientRect(hwnd);
  SendMessage(shell.hwndScreen, STM_RESIZE, reinterpret_cast<WPARAM>(shell.hwndScreen),
              MAKELPARAM(client.right, client.bottom));
  RECT screen = ClientRect(shell.hwndScreen);

  RECT work, frame{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  AdjustWindowRect(&frame, style, GetMenu(hwnd) != nullptr);
  int roomW = (work.right - work.left) - (frame.right - frame.left);
  int roomH = (work.bottom - work.top) - (frame.bottom - frame.top);

  // A vertical bar that is shown takes its width beside the screen; the
  // horizontal bar is there exactly when not every column fits.
  int vbar = HasShownBar(hwnd, style, WS_VSCROLL, SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int width = std::min<int>(screen.right + vbar, roomW);
  bool hbar = width < screen.right + vbar;
  int height = std::min<int>(screen.bottom, roomH - (hbar ? GetSystemMetrics(SM_CYHSCROLL) : 0));
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The bar is settled before the size, so that the client area is the one
  // asked for (a bar that comes or goes later keeps the outer size).
  if (style & WS_HSCROLL) SetScrollRange(hwnd, SB_HORZ, 0, hbar ? 1 : 0, TRUE);

  POINT at{0, 0};
  ClientToScreen(hwnd, &at);
  int x = std::max<int>(work.left - frame.left, std::min<int>(at.x, work.right - frame.right - width));
  int y = std::max<int>(work.top - frame.top, std::min<int>(at.y, work.bottom - frame.bottom - height));
  fittedWidth = width;
  fittedHeight = height;
  MoveWindow(hwnd, x, y, width, height, TRUE);
}

BOOL MainWindowFitted() {
  RECT client = ClientRect(shell.hwndMain);
  return client.right == fittedWidth && client.bottom == fittedHeight && !IsZoomed(shell.hwndMain);
}
