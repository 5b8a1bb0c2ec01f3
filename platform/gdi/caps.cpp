// Device capabilities: the screen as the program sees it.
#include "core/backend.h"
#include "plat/gdi.h"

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
