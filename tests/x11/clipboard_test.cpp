// The desktop clipboard under a real X server: text set by Tarvek is read by
// another program, text set by another program is read by Tarvek, and the
// viewer chain hears of the outside change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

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

std::string ReadClipboard(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return "<not opened>";
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string got = h ? static_cast<const char*>(GlobalLock(h)) : "<none>";
  if (h) GlobalUnlock(h);
  CloseClipboard();
  return got;
}

void WriteClipboard(HWND hwnd, const std::string& text) {
  HGLOBAL mem = GlobalAlloc(GHND, static_cast<DWORD>(text.size() + 1));
  std::memcpy(GlobalLock(mem), text.data(), text.size());
  GlobalUnlock(mem);
  ASSERT_TRUE(OpenClipboard(hwnd));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

struct LineEnds {
  const char* what;
  std::string program;  // the CF_TEXT text
  std::string desktop;  // what desktop programs see
};

// CF_TEXT ends lines with CR LF, the desktop with LF: each text crosses in
// its own form. Lone CRs stay CRs either way.
const LineEnds kToDesktop[] = {
    {"CR LF becomes LF", "line one\r\nline two", "line one\nline two"},
    {"a last line end", "a\r\nb\r\n", "a\nb\n"},
    {"empty lines", "a\r\n\r\n\r\nb", "a\n\n\nb"},
    {"a lone CR stays", "a\rb", "a\rb"},
    {"a lone LF stays", "a\nb", "a\nb"},
    {"CR CR LF", "a\r\r\nb", "a\r\nb"},
};
const LineEnds kFromDesktop[] = {
    {"mixed line ends", "line1\r\nline2\r\nline3", "line1\nline2\r\nline3"},
    {"a last line end", "a\r\nb\r\n", "a\nb\n"},
    {"empty lines", "\r\na\r\n\r\nb", "\na\n\nb"},
    {"a lone CR stays", "a\rb", "a\rb"},
    {"already CR LF", "a\r\nb", "a\r\nb"},
    {"UTF-8 text in 1252", "from xclip \xe9\r\n", "from xclip \xc3\xa9\n"},
};

TEST(X11Clipboard, TextGoesBothWaysWithEachSidesLineEndsAndTheChainHearsOutsideChanges) {
  HWND hwnd = MakeViewer();
  SetClipboardViewer(hwnd);

  // Tarvek → another program.
  const char* readArgs[] = {"xclip", "-o", "-selection", "clipboard", nullptr};
  for (const LineEnds& c : kToDesktop) {
    WriteClipboard(hwnd, c.program);
    EXPECT_EQ(RunWhileServing(readArgs, ""), c.desktop) << c.what;
  }

  // Another program → Tarvek (desktop programs write UTF-8).
  const char* writeArgs[] = {"xclip", "-i", "-selection", "clipboard", nullptr};
  // Each xclip owns the clipboard until the next one takes it over (and
  // then ends by itself); all are ended at the close.
  std::vector<pid_t> owners;
  for (const LineEnds& c : kFromDesktop) {
    drawClipboard = 0;
    pid_t owner = 0;
    RunWhileServing(writeArgs, c.desktop, &owner);
    owners.push_back(owner);
    EXPECT_TRUE(plat::testing::RunLoopUntil([] { return drawClipboard > 0; }, 5000)) << c.what;
    EXPECT_EQ(ReadClipboard(hwnd), c.program) << c.what;
  }
  for (pid_t owner : owners) {
    if (owner <= 0) continue;
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);
  }
  ChangeClipboardChain(hwnd, nullptr);
  DestroyWindow(hwnd);
}

}  // namespace
