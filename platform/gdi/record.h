// The drawing recorder that tests and benchmarks install (plat/testing.h).
#pragma once

#include "plat/testing.h"

namespace plat::gdi {

struct RecorderState {
  testing::GdiRecorder recorder;
  bool on = false;
  bool pixels = true;
  testing::GdiRecord scratch{};  // reused by emit()
  bool scratchBusy = false;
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
// Clears every field of `r` but keeps its text's storage.
void clearRecord(testing::GdiRecord& r, testing::GdiRecord::Kind kind, HWND hwnd);

// Hands the recorder a cleared record of `kind` that `fill` completes. One
// record is reused from call to call, so that recording makes no copies;
// a record made while the recorder itself runs gets one of its own.
template <typename Fill>
void emit(testing::GdiRecord::Kind kind, HWND hwnd, Fill&& fill) {
  if (!recorderState.on) return;
  if (recorderState.scratchBusy) {
    testing::GdiRecord r = blankRecord(kind, hwnd);
    fill(r);
    record(r);
    return;
  }
  recorderState.scratchBusy = true;
  clearRecord(recorderState.scratch, kind, hwnd);
  fill(recorderState.scratch);
  record(recorderState.scratch);
  recorderState.scratchBusy = false;
}

}  // namespace plat::gdi
