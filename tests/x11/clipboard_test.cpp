// The desktop clipboard under a real X server: text set by Tarvek is read by
// another program, text set by another program is read by Tarvek, and the
// viewer chain hears of the outside change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace {

int drawClipboard = 0;
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DRAWCLIPBOARD) {
    ++drawClipboard;
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND MakeViewer() {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "ClipTest";
  RegisterClass(&wc);
  HWND h = CreateWindow("ClipTest", "clip", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                        GetProgramInstance(), nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

// Runs `argv`, feeding it `input`, while our loop serves the selection;
// returns what it printed.
std::string RunWhileServing(const char* const argv[], const std::string& input, pid_t* keep = nullptr) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  ssize_t wr = write(in[1], input.data(), input.size());
  (void)wr;
  close(in[1]);
  if (keep) {
    *keep = pid;
    close(out[0]);
    return "";
  }
  std::string result;
  bool done = false;
  // The child's exit makes no event: look every few milliseconds.
  UINT tick = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT, DWORD) {});
  plat::testing::RunLoopUntil([&] {
    int st;
    if (!done && waitpid(pid, &st, WNOHANG) == pid) done = true;
    return done;
  }, 5000);
  KillTimer(nullptr, tick);
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) result.append(buf, n);
  close(out[0]);
  return result;
}

TEST(X11Clipboard, TextGoesBothWaysAndTheChainHearsOutsideChanges) {
  HWND hwnd = MakeViewer();
  SetClipboardViewer(hwnd);
  drawClipboard = 0;

  // Tarvek → another program.
  const char text[] = "line one\r\nline two";
  HGLOBAL mem = GlobalAlloc(GHND, sizeof text);
  std::memcpy(GlobalLock(mem), text, sizeof text);
  GlobalUnlock(mem);
  ASSERT_TRUE(OpenClipboard(hwnd));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  const char* readArgs[] = {"xclip", "-o", "-selection", "clipboard", nullptr};
  EXPECT_EQ(RunWhileServing(readArgs, ""), text);

  // Another program → Tarvek.
  drawClipboard = 0;
  pid_t owner = 0;
  const char* writeArgs[] = {"xclip", "-i", "-selection", "clipboard", nullptr};
  RunWhileServing(writeArgs, "from xclip \xc3\xa9", &owner);  // UTF-8, as desktop programs write it
  EXPECT_TRUE(plat::testing::RunLoopUntil([] { return drawClipboard > 0; }, 5000));
  ASSERT_TRUE(OpenClipboard(hwnd));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  std::string got = static_cast<const char*>(GlobalLock(h));
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(got, "from xclip \xe9");
  if (owner > 0) {
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);
  }
  ChangeClipboardChain(hwnd, nullptr);
  DestroyWindow(hwnd);
}

}  // namespace
