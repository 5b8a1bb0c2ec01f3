// The entry point, start-up and the two message pumps.
#include <strings.h>

#include "emulation/emulator.h"
#include "emulation/host.h"
#include "resources/resources.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

SHELLSTATE shell;

namespace {

const COLORREF kColors[8] = {RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),
                             RGB(255, 255, 0), RGB(0, 0, 255),   RGB(255, 0, 255),
                             RGB(0, 255, 255), RGB(255, 255, 255)};

BOOL RegisterMainClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 2;
  wc.hInstance = hInstance;
  wc.hIcon = nullptr;  // the window draws its minimised image itself
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // the window erases its own background
  wc.lpszMenuName = shell.productName;
  wc.lpszClassName = shell.productName;
  return RegisterClass(&wc);
}

BOOL CreateMainWindow(HINSTANCE hInstance) {
  char title[80];
  LoadString(hInstance, IDS_CAPTION, title, sizeof title);
  shell.hwndMain = CreateWindow(shell.productName, title,
                                WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                0, CW_USEDEFAULT, 0, nullptr, nullptr, hInstance, nullptr);
  return shell.hwndMain != nullptr;
}

void PostClose() { PostMessage(shell.hwndMain, WM_SYSCOMMAND, SC_CLOSE, 0); }

// The face the screen is made with: the profile's own, or the desktop's
// monospace face where the profile names none: no face, or the default
// "Courier" where no face of that name is installed (the desktop would
// only substitute a font of its choice, often a thin one).
LPCSTR ScreenFace(HINSTANCE hInstance) {
  char standard[LF_FACESIZE];
  LoadString(hInstance, IDS_DEFAULTFACE, standard, sizeof standard);
  const char* face = settings.fontFace;
  if (face[0] && strcasecmp(face, standard) != 0) return face;
  if (face[0]) {
    LOGFONT found{};
    HDC dc = GetDC(shell.hwndMain);
    EnumFonts(dc, face, GETFONTINFO, reinterpret_cast<LPARAM>(&found));
    ReleaseDC(shell.hwndMain, dc);
    if (strcasecmp(found.lfFaceName, face) == 0) return face;
  }
  return "monospace";
}

// One message: accelerators first, then translation and dispatch.
void HandleMessage(MSG& msg) {
  if (msg.message == WM_QUIT) {
    shell.quitReceived = TRUE;
    shell.exitCode = static_cast<int>(msg.wParam);
    return;
  }
  if (TranslateAccelerator(shell.hwndMain, shell.hAccel, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

}  // namespace

COLORREF ColorOf(int index) { return kColors[index & 7]; }

namespace {

// The line-state rule: Local shows what is sent and sends nothing; Line
// sends, and shows it too when local echo is on.
UINT16 LineStateFor(BOOL localMode, BOOL echo) {
  return static_cast<UINT16>(localMode ? LS_ECHO : LS_SEND | (echo ? LS_ECHO : 0));
}

}  // namespace

void SetLineState(BOOL localMode) {
  shell.pump = localMode ? BlockingPump : PollingPump;
  shell.lineState = LineStateFor(localMode, shell.localEchoOn);
}

void SetLocalEcho(BOOL on) {
  shell.localEchoOn = on;
  shell.lineState = LineStateFor(shell.lineState == LS_ECHO, on);
}

void PollingPump() {
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HandleMessage(msg);
    return;
  }
  if (shell.pollPaused) return;
  ReadSerialInput();
  PostMessage(shell.hwndMain, WM_USER, 0, 0);
}

void BlockingPump() {
  MSG msg;
  GetMessage(&msg, nullptr, 0, 0);
  HandleMessage(msg);
}

BOOL InitInstance(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow) {
  shell.hInst = hInstance;
  shell.pump = PollingPump;
  shell.commId = NO_PORT;
  emulationHost.input = &shell.rxCursor;
  shell.rxCursor = INPUTCURSOR{shell.rxBuffer, 0};
  // There is no instance data to share on this platform: a later instance
  // loads the same name and table, and only skips registering the class.
  LoadString(hInstance, IDS_PRODUCTNAME, shell.productName, sizeof shell.productName);
  if (!hPrevInstance && !RegisterMainClass(hInstance)) return FALSE;
  shell.hAccel = LoadAccelerators(hInstance, shell.productName);
  if (!LoadProfile(hInstance)) return FALSE;
  if (!CreateMainWindow(hInstance)) return FALSE;

  shell.hwndScreen = CreateScreenWindow(
      hInstance, hPrevInstance, shell.hwndMain, &shell.screen, ColorOf(settings.textColor),
      ColorOf(settings.screenColor), 0, 0, settings.rows, settings.columns, settings.lineWrap,
      ScreenFace(hInstance), settings.nFontWidth, settings.nFontHeight, settings.sFontWidth,
      settings.sFontHeight);
  if (!shell.hwndScreen) PostClose();
  emulationHost.screen = shell.hwndScreen;
  shell.hwndNextViewer = SetClipboardViewer(shell.hwndMain);
  shell.screenReady = TRUE;
  SelectEmulator(settings.termType);
  shell.localEchoOn = settings.localEcho != 0;
  SetLineState(settings.localMode);
  if (settings.reverseVideo) {
    ApplyColors(TRUE);
    termModes.reverse = TRUE;
  }
  if (!OpenPort(hInstance)) {
    PostClose();
    return TRUE;
  }
  SetLiveFlags();
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_MARGINBELL, settings.marginBell);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_SMOOTH, settings.smoothScroll);
  SendMessage(shell.hwndScreen, STM_SETMODE, STMODE_HISTORY, settings.scrollbackLines);
  FitMainWindow();
  ShowWindow(shell.hwndMain, nCmdShow);
  UpdateWindow(shell.hwndMain);
  return TRUE;
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  RegisterProgramResources(hInstance);
  if (!InitInstance(hInstance, hPrevInstance, nCmdShow)) return 0;
  while (!shell.quitReceived) shell.pump();
  return shell.exitCode;
}
