// The drawing recorder.
#include "gdi/record.h"

#include <cstring>

namespace plat::gdi {

RecorderState recorderState;

testing::GdiRecord blankRecord(testing::GdiRecord::Kind kind, HWND hwnd) {
  testing::GdiRecord r{};
  r.kind = kind;
  r.hwnd = hwnd;
  std::memset(&r.font, 0, sizeof r.font);
  return r;
}

}  // namespace plat::gdi

namespace plat::testing {

void SetGdiRecorder(GdiRecorder recorder, bool drawPixels) {
  gdi::recorderState.on = static_cast<bool>(recorder);
  gdi::recorderState.recorder = std::move(recorder);
  // Without a recorder the stores are always drawn.
  gdi::recorderState.pixels = drawPixels || !gdi::recorderState.on;
}

}  // namespace plat::testing
