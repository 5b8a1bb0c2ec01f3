// The default window procedure.
#include <cstring>

#include "core/backend.h"
#include "core/window.h"
#include "plat/gdi.h"

using namespace plat;

// Gives messages their default handling: system commands become a close message or a change of
// show state, closing destroys the window, and the text messages work on the string kept in the
// window. An unknown handle or an unhandled message yields 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SYSCOMMAND:
      // The low four bits are masked off because Windows reserves them for its own use in this
      // parameter.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Without a class brush nothing is filled, and 0 reports the background as not erased.
      if (!w->cls->background) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, w->cls->background);
      return 1;
    }
    case WM_QUERYENDSESSION:
      return 1;
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      w->text = t ? t : "";
      backend::applyText(w);
      return 1;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // wParam counts the NUL as well: a buffer of 5 takes "wind" from "window" and the result is
      // 4.
      size_t n = w->text.size() < wParam - 1 ? w->text.size() : wParam - 1;
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      notePaintChange();
      return 0;
    default:
      return 0;
  }
}
