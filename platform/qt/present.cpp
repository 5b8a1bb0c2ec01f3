// Presenting a frame-painted window straight to its own X window: the
// changed rectangles of its store go out as PutImage requests on Qt's
// connection. Through the toolkit's backing store, each presentation would
// first wait for a round trip to the X server (Qt makes sure the server has
// finished reading its shared image before painting into it again) and
// then paint the widget into a second image; a key's echo would wait for
// both. Here the pixels are copied once into the request, and nothing waits
// for an answer.
//
// Only on X11, and only for the usual visuals (24 or 32 bits a pixel in
// 0xRRGGBB order, the server's byte order the machine's); elsewhere the
// widget paints through the backing store as any other.
#include "qt/present.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "core/window.h"
#include "gdi/surface.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

xcb_connection_t* connection() {
  static xcb_connection_t* c = [] () -> xcb_connection_t* {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
  }();
  return c;
}

// Whether the server takes our pixels as they are in a window of `depth`
// with `visual`.
bool fitsPixels(xcb_connection_t* c, uint8_t depth, xcb_visualid_t visual) {
  if (depth != 24 && depth != 32) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  if (lsb != (std::endian::native == std::endian::little)) return false;
  bool bpp32 = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) bpp32 = f.data->bits_per_pixel == 32;
  if (!bpp32) return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      if (d.data->depth != depth) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                 v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    }
  return false;
}

bool renderingNow = false;
std::vector<uint32_t> scratch;

}  // namespace

bool makeDirect(StoreWidget* widget) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  widget->setAttribute(Qt::WA_NativeWindow);
  auto window = static_cast<xcb_window_t>(widget->winId());
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  bool fits = g && a && fitsPixels(c, g->depth, a->visual);
  uint8_t depth = g ? g->depth : 0;
  free(g);
  free(a);
  if (!fits) return false;
  widget->presentDepth = depth;
  widget->presentGc = xcb_generate_id(c);
  uint32_t noExposures = 0;
  xcb_create_gc(c, widget->presentGc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  widget->setAttribute(Qt::WA_PaintOnScreen);
  return true;
}

void forgetDirect(StoreWidget* widget) {
  xcb_connection_t* c = connection();
  if (c && widget->presentGc) xcb_free_gc(c, widget->presentGc);
  widget->presentGc = 0;
}

bool renderingForGrab() { return renderingNow; }

GrabScope::GrabScope() : was(renderingNow) { renderingNow = true; }
GrabScope::~GrabScope() { renderingNow = was; }

void presentDirect(StoreWidget* widget, const QRegion& region) {
  xcb_connection_t* c = connection();
  plat::Window* w = widget->win;
  if (!c || !widget->presentGc || !w || !w->surface || !widget->isVisible()) return;
  Surface& s = *w->surface;
  QRect bounds = QRect(0, 0, s.width, s.height).intersected(widget->rect());
  const QRect caretRect = widget->caretRect();
  // A request holds at most this many bytes of pixels (24 bytes of header).
  size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4 - 24;
  auto window = static_cast<xcb_window_t>(widget->winId());
  for (const QRect& r0 : region) {
    QRect r = r0.intersected(bounds);
    if (r.isEmpty()) continue;
    size_t rowBytes = static_cast<size_t>(r.width()) * 4;
    int rowsPerRequest = static_cast<int>(std::max<size_t>(1, maxBytes / rowBytes));
    QRect x = r.intersected(caretRect);
    for (int top = r.top(); top <= r.bottom(); top += rowsPerRequest) {
      int rows = std::min(rowsPerRequest, r.bottom() + 1 - top);
      scratch.resize(static_cast<size_t>(r.width()) * rows);
      for (int i = 0; i < rows; ++i)
        std::memcpy(scratch.data() + static_cast<size_t>(i) * r.width(), s.rows[top + i] + r.left(), rowBytes);
      // The caret is the inverse of what it covers, as it is drawn over
      // the backing store.
      for (int y = std::max(top, x.top()); !x.isEmpty() && y <= std::min(top + rows - 1, x.bottom()); ++y)
        for (int xx = x.left(); xx <= x.right(); ++xx)
          scratch[static_cast<size_t>(y - top) * r.width() + (xx - r.left())] ^= 0x00FFFFFFu;
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, widget->presentGc, static_cast<uint16_t>(r.width()),
                    static_cast<uint16_t>(rows), static_cast<int16_t>(r.left()), static_cast<int16_t>(top), 0,
                    widget->presentDepth, static_cast<uint32_t>(rowBytes * rows),
                    reinterpret_cast<const uint8_t*>(scratch.data()));
    }
  }
}

void finishPresenting() {
  if (xcb_connection_t* c = connection()) xcb_flush(c);
}

}  // namespace plat::qt
