// The caret: one per program, owned by one window, shown and hidden with
// a count, blinking at the desktop's rate.
#include "core/caret.h"

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/input.h"
#include "plat/testing.h"

namespace plat {
namespace {

CaretState caret;
int blinkTimer = 0;

void changed(Window* w) {
  if (w && fromHandle(w->handle)) backend::caretChanged(w);
}

void stopBlink() {
  if (blinkTimer) loop::cancelTimer(blinkTimer);
  blinkTimer = 0;
}

void scheduleBlink() {
  stopBlink();
  UINT t = backend::caretBlinkTime();
  if (t == 0 || !caret.owner || caret.hideCount != 0) return;  // 0: the desktop says "do not blink"
  blinkTimer = loop::addTimer(static_cast<int>(t), [] {
    blinkTimer = 0;
    caret.blinkOn = !caret.blinkOn;
    changed(caret.owner);
    scheduleBlink();
  });
}

// Shows the caret solid at once and restarts the blink, as after a move.
void restartBlink() {
  caret.blinkOn = true;
  changed(caret.owner);
  scheduleBlink();
}

}  // namespace

const CaretState& caretState() { return caret; }

void core::caretGone(Window* w) {
  if (caret.owner == w) {
    stopBlink();
    caret = CaretState{};
  }
}

}  // namespace plat

using namespace plat;

BOOL CreateCaret(HWND hwnd, void*, int width, int height) {
  Window* w = fromHandle(hwnd);
  if (!w) return FALSE;
  DestroyCaret();
  caret.owner = w;
  caret.width = width > 0 ? width : 1;
  caret.height = height != 0 ? height : 1;
  caret.x = caret.y = 0;
  caret.hideCount = 1;
  caret.blinkOn = false;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!caret.owner) return FALSE;
  Window* w = caret.owner;
  stopBlink();
  caret = CaretState{};
  changed(w);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!caret.owner) return FALSE;
  if (x == caret.x && y == caret.y) return TRUE;
  changed(caret.owner);  // the old place
  caret.x = x;
  caret.y = y;
  if (caret.hideCount == 0) restartBlink(); else changed(caret.owner);
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt) return FALSE;
  pt->x = caret.x;
  pt->y = caret.y;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!caret.owner || (hwnd && caret.owner->handle != hwnd)) return FALSE;
  ++caret.hideCount;
  if (caret.hideCount == 1) {
    stopBlink();
    changed(caret.owner);
  }
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!caret.owner || (hwnd && caret.owner->handle != hwnd)) return FALSE;
  if (caret.hideCount == 0) return TRUE;
  if (--caret.hideCount == 0) restartBlink();
  return TRUE;
}

UINT GetCaretBlinkTime() { return backend::caretBlinkTime(); }

BOOL plat::testing::GetCaretRect(RECT* rc) {
  if (!caret.owner || !rc) return FALSE;
  *rc = caret.rect();
  return TRUE;
}

bool plat::testing::IsCaretShown() { return caret.owner && caret.hideCount == 0; }
