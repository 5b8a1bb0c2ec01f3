// Device capabilities and system metrics: the screen as the program sees it.
#include "core/backend.h"
#include "plat/gdi.h"
#include "plat/user.h"

using namespace plat;

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case HORZRES: return backend::screenWidth();
    case VERTRES: return backend::screenHeight();
    case BITSPIXEL: {
      int depth = backend::screenDepth();
      return depth > 0 ? depth : 24;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more colours than a palette holds
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// The sizes the program may ask of the desktop. Icons are always 32 × 32
// (DrawIcon scales the resources' drawings to it); the frame parts have the
// sizes of the classic desktop, for the program's own layout arithmetic.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return backend::screenWidth();
    case SM_CYSCREEN: return backend::screenHeight();
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return backend::scrollBarExtent();
    case SM_CYCAPTION: return 20;
    case SM_CYMENU: return backend::menuBarHeight();
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
      int l, t, r, b, fl, ft, fr, fb;
      backend::workArea(&l, &t, &r, &b);
      backend::frameMargins(false, &fl, &ft, &fr, &fb);
      return index == SM_CXFULLSCREEN ? r - l - fl - fr : b - t - ft - fb;
    }
    default: return 0;
  }
}
