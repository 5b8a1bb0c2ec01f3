// The drawing recorder.
#include "gdi/record.h"

#include <cstring>

namespace plat::gdi {

// Holds the one recorder state that emit() and the drawing calls consult, and clears records field
// by field so that the reused scratch record keeps its text buffer.
RecorderState recorderState;

void clearRecord(testing::GdiRecord& r, testing::GdiRecord::Kind kind, HWND hwnd) {
  r.kind = kind;
  r.hwnd = hwnd;
  r.rect = RECT{0, 0, 0, 0};
  r.text.clear();
  r.textColor = r.bkColor = 0;
  std::memset(&r.font, 0, sizeof r.font);
  r.dx = r.dy = 0;
  r.clip = RECT{0, 0, 0, 0};
  r.erase = false;
}

testing::GdiRecord blankRecord(testing::GdiRecord::Kind kind, HWND hwnd) {
  testing::GdiRecord r{};
  clearRecord(r, kind, hwnd);
  return r;
}

}  // namespace plat::gdi

namespace plat::testing {

void SetGdiRecorder(GdiRecorder recorder, bool drawPixels) {
  // Tested before the move below, which leaves `recorder` in an unspecified state.
  gdi::recorderState.on = static_cast<bool>(recorder);
  gdi::recorderState.recorder = std::move(recorder);
  // Without a recorder the stores are always drawn.
  gdi::recorderState.pixels = drawPixels || !gdi::recorderState.on;
}

}  // namespace plat::testing
