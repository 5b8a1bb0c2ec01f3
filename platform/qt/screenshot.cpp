// Screenshots of windows through the toolkit's rendering (works offscreen,
// without showing anything).
#include "qt/screenshot.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "core/backend.h"
#include "core/window.h"
#include "plat/testing.h"
#include "qt/native.h"
#include "qt/present.h"

namespace plat::qt {

// Both functions render a window's widget through QWidget::grab(), one into a caller's pixel
// vector, the other into a PNG of the whole top-level frame.
bool grabClientPixels(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels) {
  Window* w = fromHandle(hwnd);
  QWidget* widget = w ? widgetOf(w) : nullptr;
  if (!widget || !width || !height || !pixels) return false;
  // Must outlive the grab: a direct StoreWidget draws through QPainter only while
  // renderingForGrab() holds.
  GrabScope rendering;
  // Reported sizes are device pixels: 100 wide at ratio 2 gives 200.
  QImage img = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  *width = img.width();
  *height = img.height();
  pixels->resize(static_cast<size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    // Rows are packed without gaps: at width 80, row 2 starts at index 160.
    std::copy(row, row + img.width(), pixels->begin() + static_cast<size_t>(y) * img.width());
  }
  return true;
}

}  // namespace plat::qt

BOOL plat::testing::SaveWindowPng(HWND hwnd, const char* path) {
  Window* w = fromHandle(hwnd);
  if (!w || !path) return FALSE;
  // A child's handle also saves its entire top-level window.
  QWidget* frame = qt::frameWidgetOf(topLevelOf(w));
  if (!frame) frame = qt::widgetOf(topLevelOf(w));
  if (!frame) return FALSE;
  qt::GrabScope rendering;
  return frame->grab().save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
}
