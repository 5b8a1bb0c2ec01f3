// The main window procedure: size and focus, painting and erasing, the
// clipboard chain, the keyboard and commands, the input hand-off, closing;
// the vertical scroll bar and the wheel over the history, and the middle
// button's paste of the primary selection.
#include "emulation/emulator.h"
#include "kermit/kermit.h"
#include "screen/screen.h"
#include "shell/commands.h"
#include "shell/pastelog.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

void OnCreate(HWND hwnd) {
  shell.curTextColor = settings.textColor;
  shell.curScreenColor = settings.screenColor;
  shell.hbrMain = CreateSolidBrush(ColorOf(shell.curScreenColor));
  if (!KrmInit(hwnd, shell.rxBuffer, &shell.rxCursor, &shell.commId))
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The horizontal scroll range is the number of columns that do not fit.
void ResizeScreenDirectly(LPARAM size) {
  if (!shell.screenReady || !IsWindow(shell.hwndScreen)) return;
  LRESULT hidden = SendMessage(shell.hwndScreen, STM_RESIZE, reinterpret_cast<WPARAM>(shell.hwndScreen), size);
  SetScrollPos(shell.hwndMain, SB_HORZ, 0, FALSE);
  SetScrollRange(shell.hwndMain, SB_HORZ, 0, LOWORD(hidden), TRUE);
}

void OnSize(HWND hwnd, WPARAM type, LPARAM size) {
  if (type == SIZE_MINIMIZED) return;
  shell.clientWidth = static_cast<INT16>(LOWORD(size));
  shell.clientHeight = static_cast<INT16>(HIWORD(size));
  EnumChildWindows(hwnd, MAINHASRESIZED, size);
  if (GetFocus() == hwnd) SetCaretForFocus(TRUE);
  ResizeScreenDirectly(size);
}

void FillBackground(HDC hdc, const RECT& rc) {
  if (!shell.hbrMain) return;
  HBRUSH old = SelectObject(hdc, shell.hbrMain);
  FillRect(hdc, &rc, shell.hbrMain);
  SelectObject(hdc, old);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!IsIconic(hwnd)) {
    FillBackground(hdc, ps.rcPaint);
  } else if (KrmTransferActive()) {
    KrmDrawIconText(hwnd, hdc);
  } else if (shell.hIconProgram) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawIcon(hdc, (rc.right - GetSystemMetrics(SM_CXICON)) / 2,
             (rc.bottom - GetSystemMetrics(SM_CYICON)) / 2, shell.hIconProgram);
    DrawIcon(hdc, 2, 2, shell.hIconProgram);
  }
  EndPaint(hwnd, &ps);
}

void OnClose(HWND hwnd) {
  if (KrmQueryClose() != IDYES) return;
  if (shell.hbrMain) DeleteObject(shell.hbrMain);
  shell.hbrMain = nullptr;
  ClosePort(hwnd, &shell.commId);
  // Leave the viewer chain also when no viewer follows us, so that the
  // chain never keeps a window that is gone.
  ChangeClipboardChain(hwnd, shell.hwndNextViewer);
  shell.hwndNextViewer = nullptr;
  CloseLog();
  ReleasePaste();
  DestroyWindow(hwnd);
}

void OnHScroll(WPARAM code, LPARAM lParam) {
  int lo, hi;
  GetScrollRange(shell.hwndMain, SB_HORZ, &lo, &hi);
  int pos = GetScrollPos(shell.hwndMain, SB_HORZ);
  int next;
  switch (code) {
    case SB_LINELEFT: next = pos > lo ? pos - 1 : pos; break;
    case SB_LINERIGHT: next = pos < hi ? pos + 1 : pos; break;
    case SB_THUMBPOSITION: next = LOWORD(lParam); break;
    default: return;
  }
  if (next == pos && code != SB_THUMBPOSITION) return;
  SetScrollPos(shell.hwndMain, SB_HORZ, next, TRUE);
  SendMessage(shell.hwndScreen, STM_COMMAND, STCMD_HSCROLL, MAKELPARAM(next, 0));
}

// The vertical bar is there while the history holds lines: its range is the
// history's length, the bottom (the screen itself) its largest position. A
// window at its fitted size makes room for the bar as it comes and gives the
// room back as it goes.
void ShowViewState(LRESULT state) {
  int back = LOWORD(state), lines = HIWORD(state);
  int lo, was;
  GetScrollRange(shell.hwndMain, SB_VERT, &lo, &was);
  BOOL refit = (was > lo) != (lines > 0) && MainWindowFitted();
  SetScrollRange(shell.hwndMain, SB_VERT, 0, lines, FALSE);
  SetScrollPos(shell.hwndMain, SB_VERT, lines - back, TRUE);
  if (refit) FitMainWindow();
}

LRESULT View(WPARAM code, LPARAM amount) { return SendMessage(shell.hwndScreen, STM_VIEW, code, amount); }

void OnVScroll(WPARAM code, LPARAM lParam) {
  int lo, lines;
  GetScrollRange(shell.hwndMain, SB_VERT, &lo, &lines);
  switch (code) {
    case SB_LINEUP: View(STVIEW_SCROLL, 1); break;
    case SB_LINEDOWN: View(STVIEW_SCROLL, -1); break;
    case SB_PAGEUP: View(STVIEW_PAGE, 1); break;
    case SB_PAGEDOWN: View(STVIEW_PAGE, -1); break;
    case SB_TOP: View(STVIEW_BACK, lines); break;
    case SB_BOTTOM: View(STVIEW_BACK, 0); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: View(STVIEW_BACK, lines - static_cast<INT16>(LOWORD(lParam))); break;
    default: return;
  }
  ShowViewState(View(STVIEW_GET, 0));
}

// Three lines a notch, as desktop terminals scroll; finer wheels add up.
void OnMouseWheel(WPARAM wParam) {
  static int rest = 0;
  rest += static_cast<INT16>(HIWORD(wParam)) * 3;
  int lines = rest / WHEEL_DELTA;
  rest -= lines * WHEEL_DELTA;
  if (lines) View(STVIEW_SCROLL, lines);
}

void OnDrawClipboard(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (IsWindow(shell.hwndNextViewer)) SendMessage(shell.hwndNextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
  if (!OpenClipboard(hwnd)) return;
  UINT state = IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(GetMenu(hwnd), IDM_PASTE, state);
  CloseClipboard();
}

void OnChangeCbChain(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) == shell.hwndNextViewer)
    shell.hwndNextViewer = HWND_FROM_WORD(LOWORD(lParam));
  if (shell.hwndNextViewer)
    SendMessage(shell.hwndNextViewer, WM_CHANGECBCHAIN, wParam, lParam);
}

// The input notification: the received bytes go to exactly one consumer.
void OnInput() {
  INPUTCURSOR& rx = shell.rxCursor;
  if (KrmTransferActive()) {
    KrmEngine();
    return;
  }
  KrmPassOverLateEol();
  if (rx.count <= 0) {
    if (shell.hPaste) PasteNextChunk();
    return;
  }
  ScanReceivedBlock(rx);
  // Exactly the bytes consumed in this notification.
  WriteLog(shell.rxBuffer, static_cast<UINT>(rx.next - shell.rxBuffer));
}

}  // namespace

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE: OnSize(hwnd, wParam, lParam); return 0;
    case WM_SETFOCUS: SetCaretForFocus(TRUE); return 0;
    case WM_KILLFOCUS: SetCaretForFocus(FALSE); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_CLOSE: OnClose(hwnd); return 0;
    case WM_QUERYENDSESSION: return KrmQueryClose() == IDYES;
    case WM_ENDSESSION:
      if (wParam) {
        ClosePort(hwnd, &shell.commId);
        CloseLog();
      }
      return 0;
    case WM_ERASEBKGND:
      FillBackground(reinterpret_cast<HDC>(wParam), RECT{0, 0, shell.clientWidth, shell.clientHeight});
      return 1;
    case WM_KEYDOWN:
      if (wParam == VK_SCROLL) shell.pollPaused = !shell.pollPaused;
      return 0;
    case WM_CHAR: SendTypedChar(static_cast<BYTE>(wParam), LOWORD(lParam)); return 0;
    case WM_COMMAND:
      if (!KrmCommand(hwnd, static_cast<WORD>(wParam))) DoMenuCommand(hwnd, static_cast<WORD>(wParam));
      return 0;
    case WM_TIMER: EndBreak(hwnd, static_cast<UINT>(wParam)); return 0;
    case WM_HSCROLL: OnHScroll(wParam, lParam); return 0;
    case WM_VSCROLL: OnVScroll(wParam, lParam); return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(wParam); return 0;
    case STN_VIEW: ShowViewState(View(STVIEW_GET, 0)); return 0;
    // The middle button pastes the primary selection, as on any X desktop.
    case WM_MBUTTONUP: StartPasteOf(hwnd, CF_PRIMARY); return 0;
    case WM_DRAWCLIPBOARD: OnDrawClipboard(hwnd, wParam, lParam); return 0;
    case WM_CHANGECBCHAIN: OnChangeCbChain(wParam, lParam); return 0;
    case WM_USER: OnInput(); return 0;
    case WM_COMMNOTIFY: OnCommNotify(wParam, lParam); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

BOOL MAINHASRESIZED(HWND hwndChild, LPARAM lParam) {
  if (IsWindow(hwndChild))
    SendMessage(hwndChild, STM_RESIZE, reinterpret_cast<WPARAM>(shell.hwndScreen), lParam);
  return TRUE;
}

BOOL COLORCHANGE(HWND hwndChild, LPARAM lParam) {
  if (IsWindow(hwndChild)) SendMessage(hwndChild, STM_SETMODE, STMODE_COLORS, lParam);
  return TRUE;
}
