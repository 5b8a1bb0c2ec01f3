// Costs of the message machinery: nanoseconds per SendMessage and per
// PostMessage + PeekMessage + DispatchMessage round trip.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "plat/user.h"

namespace {
// Volatile makes every increment a real load and store, so the handler's work cannot be optimised
// away.
volatile long counter = 0;
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    counter = counter + 1;
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a platform already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  long n = argc > 1 ? std::atol(argv[1]) : 2000000;
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "MsgBench";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("MsgBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, GetProgramInstance(), nullptr);
  using clk = std::chrono::steady_clock;
  auto t0 = clk::now();
  for (long i = 0; i < n; ++i) SendMessage(hwnd, WM_USER, 0, 0);
  // Nanoseconds per call: 100 ms over the default 2000000 calls would give 50.
  double send = std::chrono::duration<double, std::nano>(clk::now() - t0).count() / n;
  // The queue is emptied before the second timing, so that leftover messages are neither timed nor
  // fetched in place of the posted ones.
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  t0 = clk::now();
  for (long i = 0; i < n; ++i) {
    PostMessage(hwnd, WM_USER, 0, 0);
    // Takes at most one message per post, which keeps the queue from growing as the loop runs.
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  double round = std::chrono::duration<double, std::nano>(clk::now() - t0).count() / n;
  std::printf("SendMessage: %.1f ns\n", send);
  std::printf("PostMessage + PeekMessage + DispatchMessage: %.1f ns\n", round);
  DestroyWindow(hwnd);
  // Exit status 1 means that no WM_USER ever reached Proc, so the printed figures did not measure
  // delivery.
  return counter > 0 ? 0 : 1;
}
