// The screen window: its class, the frame it sits in, its creation and its
// window procedure, which turns the screen messages into operations and the
// mouse into the selection.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "screen/ops.h"

namespace {

const char kClassName[] = "$ZudarIvoz$";

// Every screen request looks the record up, so the last answer is kept
// beside its window; it is set at creation and dropped at destruction, the
// only times the window word changes.
HWND recordWindow = nullptr;
SCREENINFO* recordOfWindow = nullptr;

SCREENINFO* RecordOf(HWND hwnd) {
  if (hwnd && hwnd == recordWindow) return recordOfWindow;
  auto* s = static_cast<SCREENINFO*>(GetWindowPtr(hwnd, 0));
  if (s) {
    recordWindow = hwnd;
    recordOfWindow = s;
  }
  return s;
}

void ForgetRecord(HWND hwnd) {
  if (hwnd == recordWindow) recordWindow = nullptr, recordOfWindow = nullptr;
}

// ---- STM_COMMAND: sub-code → operation ------------------------------------------
// Sub-codes 0, 22 and those above 33 have no operation.
constexpr ScreenOp kCommands[] = {
    nullptr,        // 0
    OpHome,         // STCMD_HOME
    OpUp,           // STCMD_UP
    OpDown,         // STCMD_DOWN
    OpRight,        // STCMD_RIGHT
    OpLeft,         // STCMD_LEFT
    OpEraseEol,     // STCMD_ERASEEOL
    OpEraseEos,     // STCMD_ERASEEOS
    OpGoto,         // STCMD_GOTO
    OpRevIndex,     // STCMD_REVINDEX
    OpIndex,        // STCMD_INDEX
    OpNewLine,      // STCMD_NEWLINE
    OpAlign,        // STCMD_ALIGN
    OpSaveCursor,   // STCMD_SAVECURSOR
    OpEraseScreen,  // STCMD_ERASESCREEN
    OpEraseBos,     // STCMD_ERASEBOS
    OpEraseBol,     // STCMD_ERASEBOL
    OpEraseLine,    // STCMD_ERASELINE
    OpDelChar,      // STCMD_DELCHAR
    OpInsLine,      // STCMD_INSLINE
    OpDelLine,      // STCMD_DELLINE
    OpTabStop,      // STCMD_TABSTOP
    nullptr,        // 22
    OpAttribute,    // STCMD_ATTRIBUTE
    OpRegion,       // STCMD_REGION
    OpShowCharset,  // STCMD_SHOWCHARSET
    OpHScroll,      // STCMD_HSCROLL
    OpColumns,      // STCMD_COLUMNS
    OpCr,           // STCMD_CR
    OpTab,          // STCMD_TAB
    OpBackspace,    // STCMD_BACKSPACE
    OpCharset,      // STCMD_CHARSET
    OpOrigin,       // STCMD_ORIGIN
    OpReset,        // STCMD_RESET
};

ScreenOp CommandFor(WPARAM code) {
  return code < std::size(kCommands) ? kCommands[code] : nullptr;
}

// The relative motions. After any of them no wrap is pending, as on a
// VT100, also when the cursor stays on the last column; every placement
// (MoveCursorTo) forgets it too.
constexpr WPARAM kMotions[] = {STCMD_UP,    STCMD_DOWN,    STCMD_RIGHT, STCMD_LEFT,
                               STCMD_INDEX, STCMD_NEWLINE, STCMD_REVINDEX, STCMD_CR,
                               STCMD_TAB,   STCMD_BACKSPACE};

bool IsMotion(WPARAM code) {
  for (WPARAM m : kMotions)
    if (m == code) return true;
  return false;
}

// ---- STM_SETMODE / STM_GETMODE: the plain flags ------------------------------------
struct FlagMode {
  WPARAM code;
  UINT16 SCREENINFO::*field;
  bool readable;  // insert mode is set but never reported
};
constexpr FlagMode kFlagModes[] = {
    {STMODE_WRAP, &SCREENINFO::autoWrap, true},
    {STMODE_INSERT, &SCREENINFO::insertMode, false},
    {STMODE_MARGINBELL, &SCREENINFO::marginBell, true},
    {STMODE_SMOOTH, &SCREENINFO::smoothScroll, true},
};

const FlagMode* FlagModeFor(WPARAM code) {
  for (const FlagMode& m : kFlagModes)
    if (m.code == code) return &m;
  return nullptr;
}

LRESULT Word(INT16 value) { return value; }  // a single-word result, sign-extended

void SetColors(SCREENINFO* s, const COLORREF* colors) {
  if (!colors) return;
  s->rgbText = colors[0];
  s->rgbBackground = colors[1];
  HBRUSH brush = CreateSolidBrush(s->rgbBackground);
  if (brush) {
    if (s->hbrBackground) DeleteObject(s->hbrBackground);
    s->hbrBackground = brush;
  }
  InvalidateRect(s->hwndScreen, nullptr, TRUE);
}

void SetMode(SCREENINFO* s, WPARAM code, LPARAM lParam) {
  if (code == STMODE_COLORS) {
    SetColors(s, reinterpret_cast<const COLORREF*>(lParam));
  } else if (code == STMODE_HISTORY) {
    AllocateHistory(s, LOWORD(lParam));
  } else if (const FlagMode* m = FlagModeFor(code)) {
    s->*(m->field) = LOWORD(lParam);
  }
}

LRESULT GetMode(const SCREENINFO* s, WPARAM code, LPARAM lParam) {
  switch (code) {
    case STMODE_SIZE:
      return MAKELRESULT(s->nRows, s->nCols);
    case STMODE_FONT80:
      return MAKELRESULT(s->cxFont80, s->cyFont80);
    case STMODE_FONT132:
      return MAKELRESULT(s->cxFont132, s->cyFont132);
    case STMODE_HISTORY:
      return s->history.capacity;
    case STMODE_FONTFACE: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out) return 0;
      size_t n = strnlen(s->logFont.lfFaceName, LF_FACESIZE - 1);
      std::memcpy(out, s->logFont.lfFaceName, n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
  }
  const FlagMode* m = FlagModeFor(code);
  return m && m->readable ? Word(static_cast<INT16>(s->*(m->field))) : 0;
}

// ---- STM_CARET -------------------------------------------------------------------
LRESULT CaretMessage(SCREENINFO* s, WPARAM code, LPARAM lParam) {
  switch (code) {
    case STCARET_CREATE:
      CreateScreenCaret(s, LOWORD(lParam) != 0, HIWORD(lParam) != 0);
      break;
    case STCARET_DESTROY:
      if (HideCaret(s->hwndScreen)) DestroyCaret();  // never another window's caret
      break;
    case STCARET_HIDE:
      HideCaret(s->hwndScreen);
      break;
    case STCARET_SHOW:
      ShowCaret(s->hwndScreen);
      break;
    case STCARET_GETPOS:
      return MAKELRESULT(s->curY / s->cyChar + 1, s->curCol + 1);
    case STCARET_GETREPORTPOS:  // a cursor restored above the region counts as its top row
      return MAKELRESULT(std::max(s->curY / s->cyChar - s->originTop, 0) + 1, s->curCol + 1);
  }
  return 0;
}

// Runs `work` with the caret out of the way and puts the caret on the cursor
// afterwards. Only a caret of the screen is touched: while another window
// (a dialog's edit field) holds the caret, it is left where it is.
template <typename Work>
void WithCaretHidden(SCREENINFO* s, Work&& work) {
  bool ours = HideCaret(s->hwndScreen);
  work();
  if (ours) {
    PlaceCaret(s);
    ShowCaret(s->hwndScreen);
  }
}

// Output from the host: the view comes back to the screen first (the
// operations draw on the screen itself), and a selection whose cells the
// output changes is dropped.
template <typename Work>
void AsOutput(SCREENINFO* s, Work&& work) {
  ViewToBottom(s);
  bool check = HasSelection(s) && RememberSelectedCells(s);
  WithCaretHidden(s, work);
  if (check) DropChangedSelection(s);
}

// ---- STM_RESIZE, STM_COPYLINES, STM_INVERTLINES ------------------------------------------
LRESULT Resize(SCREENINFO* s, LPARAM lParam) {
  int width = LOWORD(lParam), height = HIWORD(lParam);
  SizeFrame(s, width, height);
  s->rcView.xView = s->rcView.yView = 0;
  MoveWindow(s->hwndFrame, s->xFrame, s->yFrame, s->cxFrame, s->cyFrame, TRUE);
  MoveWindow(s->hwndScreen, 0, 0, s->rcView.cxScreen, s->rcView.cyScreen, TRUE);
  ShowCursorRow(s);
  return HiddenCells(s, width, height);
}

// ---- Creation -------------------------------------------------------------------------
// The sizes the face offers, as the Fonts dialog lists them.
struct OfferedSizes {
  int count = 0;
  INT16 width[64], height[64];
};

int CollectSize(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
  auto* o = reinterpret_cast<OfferedSizes*>(data);
  if (!lf || o->count >= static_cast<int>(std::size(o->width))) return 0;
  o->width[o->count] = lf->lfWidth;
  o->height[o->count] = lf->lfHeight;
  ++o->count;
  return 1;
}

// A requested cell comes from the profile, which may hold anything: a size
// outside the range the face offers becomes the nearest size it offers;
// one inside the range is kept, since the face is stretched to any width.
void ClampToOffered(const OfferedSizes& o, INT16& cx, INT16& cy) {
  if (o.count == 0) return;
  int minW = *std::min_element(o.width, o.width + o.count), maxW = *std::max_element(o.width, o.width + o.count);
  int minH = *std::min_element(o.height, o.height + o.count), maxH = *std::max_element(o.height, o.height + o.count);
  if (cx >= minW && cx <= maxW && cy >= minH && cy <= maxH) return;
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < o.count; ++i) {
    long d = std::labs(static_cast<long>(o.width[i]) - cx) + std::labs(static_cast<long>(o.height[i]) - cy);
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  cx = o.width[best];
  cy = o.height[best];
}

void ClampRequestedSizes(SCREENINFO* s, HDC dc) {
  OfferedSizes offered;
  EnumFonts(dc, s->logFont.lfFaceName, CollectSize, reinterpret_cast<LPARAM>(&offered));
  ClampToOffered(offered, s->cxFont80, s->cyFont80);
  ClampToOffered(offered, s->cxFont132, s->cyFont132);
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
  auto* s = static_cast<SCREENINFO*>(cs->lpCreateParams);
  ForgetRecord(hwnd);
  SetWindowPtr(hwnd, 0, s);
  if (!s) return 0;
  s->hwndScreen = hwnd;

  HDC dc = GetDC(s->hwndParent);
  EnumFonts(dc, s->logFont.lfFaceName, GETFONTINFO, reinterpret_cast<LPARAM>(&s->logFont));
  ClampRequestedSizes(s, dc);
  ReleaseDC(s->hwndParent, dc);
  // The first font has the 80-column size whatever the column count: the
  // 132-column size is taken only when the screen switches to 132 columns.
  SetUpFont(s, s->hwndParent, 80);

  s->rcView.cxScreen = static_cast<INT16>(s->cxChar * s->nCols);
  s->rcView.cyScreen = static_cast<INT16>(s->nRows * s->cyChar);
  s->rcScroll.right = s->rcView.cxScreen;
  s->rcScroll.bottom = s->rcView.cyScreen;
  s->nCells = static_cast<INT16>(s->nRows * s->nCols);
  s->hCells = AllocateCells(s->nCells);
  s->hbrBackground = CreateSolidBrush(s->rgbBackground);
  s->smoothStep = 4;
  if (!s->hCells) return 0;

  BuildRowTable(s);
  s->regionTop = s->originTop = 0;
  s->regionBottom = s->originBottom = static_cast<INT16>(s->nRows - 1);
  s->curRow = s->curCol = s->curX = s->curY = 0;
  InitTabStops(s);
  return 0;
}

void OnDestroy(SCREENINFO* s) {
  if (s->hbrBackground) DeleteObject(s->hbrBackground);
  if (s->hfont) DeleteObject(s->hfont);
  s->hbrBackground = nullptr;
  s->hfont = nullptr;
  FreeCells(s);
  FreeHistory(s);
}

LRESULT OnEraseBackground(const SCREENINFO* s, HDC dc) {
  RECT rc{s->rcView.xView, s->rcView.yView, s->rcView.cxScreen, s->rcView.cyScreen};
  FillRect(dc, &rc, s->hbrBackground);
  return 1;
}

// True while a paint's background was erased by WM_ERASEBKGND, so that
// PaintScreen need not fill it a second time.
bool erasedInPaint = false;

void OnPaint(SCREENINFO* s) {
  PAINTSTRUCT ps;
  erasedInPaint = false;
  BeginPaint(s->hwndScreen, &ps);
  PaintScreen(s, &ps, erasedInPaint);
  EndPaint(s->hwndScreen, &ps);
}

}  // namespace

int GETFONTINFO(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
  if (lf && data) std::memcpy(reinterpret_cast<LOGFONT*>(data), lf, sizeof(LOGFONT));
  return 0;
}

BOOL RegisterScreenClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  // Painted once a frame from the cells: lines that a fast stream scrolls
  // past between two frames are never drawn.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_FRAMEPAINT;
  wc.lpfnWndProc = ZUDARIVOZWNDPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 2;
  wc.hInstance = hInstance;
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc);
}

HWND CreateScreenWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, HWND hwndParent,
                        SCREENINFO* s, COLORREF rgbText, COLORREF rgbBackground, int x, int y,
                        int nRows, int nCols, int autoWrap, LPCSTR faceName, int cxFont80,
                        int cyFont80, int cxFont132, int cyFont132) {
  if (!hPrevInstance && !RegisterScreenClass(hInstance)) return nullptr;
  if (!s) return nullptr;
  // The record is the creator's; every field not set here starts at 0.
  *s = SCREENINFO{};
  s->hwndParent = hwndParent;
  s->rgbText = rgbText;
  s->rgbBackground = rgbBackground;
  s->nCols = static_cast<INT16>(nCols);
  s->nRows = static_cast<INT16>(nRows);
  s->autoWrap = static_cast<UINT16>(autoWrap);
  if (faceName) std::strncpy(s->logFont.lfFaceName, faceName, LF_FACESIZE - 1);
  s->cxFont80 = static_cast<INT16>(cxFont80);
  s->cyFont80 = static_cast<INT16>(cyFont80);
  s->cxFont132 = static_cast<INT16>(cxFont132);
  s->cyFont132 = static_cast<INT16>(cyFont132);
  s->xFrame = static_cast<INT16>(x);
  s->yFrame = static_cast<INT16>(y);

  s->hwndFrame = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, 0, 0,
                              hwndParent, CHILD_ID(0), hInstance, nullptr);
  if (!s->hwndFrame) return nullptr;
  HWND hwnd = CreateWindow(kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           s->rcView.xView, s->rcView.yView, 0, 0, s->hwndFrame, CHILD_ID(1),
                           hInstance, s);
  s->hwndScreen = hwnd;
  if (!hwnd || !s->hCells) {
    // Nothing half-made stays behind: the frame takes the screen window with it.
    DestroyWindow(s->hwndFrame);
    s->hwndFrame = s->hwndScreen = nullptr;
    return nullptr;
  }
  return hwnd;
}

LRESULT ZUDARIVOZWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
  SCREENINFO* s = RecordOf(hwnd);
  if (s && msg == WM_DESTROY) {
    ForgetRecord(hwnd);
    OnDestroy(s);
    return 0;
  }
  // Until the cell buffer exists (and after a failed creation) the window
  // has nothing to show and nothing to change.
  if (!s || !s->hCells) return DefWindowProc(hwnd, msg, wParam, lParam);

  switch (msg) {
    case STM_CARET:
      return CaretMessage(s, wParam, lParam);
    case STM_WRITE:
      AsOutput(s, [&] { WriteChars(s, reinterpret_cast<const BYTE*>(lParam), static_cast<int>(wParam)); });
      return 0;
    case STM_RESIZE:
      return Resize(s, lParam);
    case STM_COMMAND: {
      auto work = [&] {
        if (IsMotion(wParam)) s->wrapPending = 0;
        if (ScreenOp op = CommandFor(wParam)) op(s, lParam);
      };
      // Panning is the user's, not the host's: the view stays where it is.
      if (wParam == STCMD_HSCROLL) WithCaretHidden(s, work);
      else AsOutput(s, work);
      return 0;
    }
    case STM_SHOWFRAME:
      ShowWindow(s->hwndFrame, static_cast<int>(wParam));
      return 0;
    case STM_SETMODE:
      SetMode(s, wParam, lParam);
      return 0;
    case STM_GETMODE:
      return GetMode(s, wParam, lParam);
    case STM_COPYLINES:
      CopyLines(s, LOBYTE(wParam), HIBYTE(wParam), reinterpret_cast<char*>(lParam));
      return 0;
    case STM_INVERTLINES:
      InvertLines(s, static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam)));
      return 0;
    case STM_VIEW:
      return ViewMessage(s, wParam, lParam);
    case STM_COPYSELECTION:
      return CopySelection(s, static_cast<UINT>(wParam)) ? 1 : 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      SelectionMouse(s, msg, wParam, lParam);
      return 0;
    case WM_MBUTTONUP:
      // The paste is the main window's.
      return SendMessage(s->hwndParent, msg, wParam, lParam);
    case WM_PAINT:
      OnPaint(s);
      return 0;
    case WM_ERASEBKGND:
      erasedInPaint = true;
      return OnEraseBackground(s, reinterpret_cast<HDC>(wParam));
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
