// What the X server shows of the screen window: the terminal's screen is
// presented straight to its own X window, so its pixels there are checked
// against the window's backing store, as output leaves them and after the
// window was covered and shown again (an expose).
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/qt/native.h"
#include "plat/testing.h"
#include "shell/state.h"
#include "support/program_fixture.h"

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The number of pixels of the screen window whose colour on the X server
// differs from its store's, the caret's cell left out (it blinks).
int DifferingPixels(HWND hwnd) {
  QWidget* w = plat::qt::widgetOfHandle(hwnd);
  xcb_connection_t* c = Connection();
  if (!w || !c) return -1;
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(w->winId()), 0, 0,
                    static_cast<uint16_t>(w->width()), static_cast<uint16_t>(w->height()), ~0u),
      nullptr);
  if (!img) return -1;
  const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
  RECT caret{0, 0, 0, 0};
  plat::testing::GetCaretRect(&caret);
  int differing = 0;
  for (int y = 0; y < w->height(); ++y)
    for (int x = 0; x < w->width(); ++x) {
      if (x >= caret.left && x < caret.right && y >= caret.top && y < caret.bottom) continue;
      COLORREF want = plat::testing::GetStorePixel(hwnd, x, y);
      uint32_t got = px[y * w->width() + x] & 0xFFFFFF;
      if (got != ((uint32_t{GetRValue(want)} << 16) | (uint32_t{GetGValue(want)} << 8) | GetBValue(want)))
        ++differing;
    }
  free(img);
  return differing;
}

class ProgramPixels : public e2e::ProgramTest {};

TEST_F(ProgramPixels, TheServerShowsTheStoreAfterOutputAndAfterAnExpose) {
  InChild([&] {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host));
    RunTarvek([&] {
      ASSERT_NE(Connection(), nullptr);
      std::string text;
      for (int line = 0; line < 40; ++line)
        text += "\033[" + std::to_string(line % 2 ? 7 : 1) + "mline " + std::to_string(line) + "\033[m\r\n";
      host.write(text + "\033[5;10Hlast");
      PumpUntil([&] { return ScreenRow(4).find("last") != std::string::npos; });
      // The server shows the frame once the pump has presented it; under
      // load that may take longer than any fixed pause.
      auto shown = [&] { return DifferingPixels(shell.hwndScreen) == 0; };
      PumpUntil(shown);
      EXPECT_EQ(DifferingPixels(shell.hwndScreen), 0);
      // Covered and shown again: the server has lost the pixels, and the
      // window draws them again from its store.
      ShowWindow(shell.hwndMain, SW_HIDE);
      PumpFor(200);
      ShowWindow(shell.hwndMain, SW_SHOWNORMAL);
      PumpUntil(shown);
      EXPECT_EQ(DifferingPixels(shell.hwndScreen), 0);
      Close();
    });
  });
}

}  // namespace
