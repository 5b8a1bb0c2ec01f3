// The drawing recorder that tests and benchmarks install (plat/testing.h).
#pragma once

#include "plat/testing.h"

namespace plat::gdi {

struct RecorderState {
  testing::GdiRecorder recorder;
  bool on = false;
  bool pixels = true;
};
extern RecorderState recorderState;

inline bool recording() { return recorderState.on; }
// False when the recorder asked that the stores be left alone.
inline bool drawPixels() { return recorderState.pixels; }
inline void record(const testing::GdiRecord& r) {
  if (recorderState.on) recorderState.recorder(r);
}
// A record of `kind` with every field cleared.
testing::GdiRecord blankRecord(testing::GdiRecord::Kind kind, HWND hwnd);

}  // namespace plat::gdi
