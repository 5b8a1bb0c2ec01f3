// Idle cost: how much CPU an idle Tarvek uses with its line open and quiet.
// (1) In-process: a pump written like the program's polling pump (peek
//     without waiting, read the port, post the input notification) with COM1
//     on `pty:sleep 600`, for the given seconds.
// (2) The real program: build/tarvek started offscreen with such a profile.
// Prints CPU time as a percentage of wall time; the goal is under 1%.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "plat/comm.h"
#include "plat/kernel.h"
#include "plat/user.h"

namespace {

double cpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

std::string writeProfile() {
  char dir[] = "/tmp/tarvek-idle-XXXXXX";
  if (!mkdtemp(dir)) return {};
  std::string path = std::string(dir) + "/WIN.INI";
  std::ofstream(path) << "[ports]\nCOM1=pty:sleep 600\n";
  return path;
}

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

void inProcess(double seconds) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "IdleBench";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("IdleBench", "idle", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetProgramInstance(), nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  CreateCaret(hwnd, nullptr, 8, -15);
  ShowCaret(hwnd);
  int cid = OpenComm("COM1", 1024, 128);
  if (cid < 0) {
    std::printf("in-process: OpenComm failed (%d)\n", cid);
    return;
  }
  char buf[128];
  long passes = 0;
  double cpu0 = cpuSeconds(RUSAGE_SELF);
  auto t0 = std::chrono::steady_clock::now();
  auto end = t0 + std::chrono::duration<double>(seconds);
  SetTimer(hwnd, 1, static_cast<UINT>(seconds * 1000), nullptr);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    ++passes;
    COMSTAT st;
    GetCommError(cid, &st);
    if (st.cbInQue) ReadComm(cid, buf, sizeof buf);
    PostMessage(hwnd, WM_USER, 0, 0);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
  std::printf("in-process pump: %.1f s wall, %.3f s CPU = %.3f%% (%ld idle passes)\n", wall, cpu,
              100.0 * cpu / wall, passes);
  CloseComm(cid);
  DestroyWindow(hwnd);
}

void program(const std::string& exe, double seconds) {
  if (access(exe.c_str(), X_OK) != 0) {
    std::printf("program: %s not found, skipped\n", exe.c_str());
    return;
  }
  std::string profile = writeProfile();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TARVEK_WININI", profile.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let it start up, then measure a quiet period.
  usleep(1500 * 1000);
  auto ticks = [pid] {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t p = s.rfind(')');
    if (p == std::string::npos) return -1.0;
    std::string rest = s.substr(p + 2);
    unsigned long ut = 0, st = 0;
    int field = 3;
    size_t pos = 0;
    while (field < 14 && pos != std::string::npos) { pos = rest.find(' ', pos) + 1; ++field; }
    std::sscanf(rest.c_str() + pos, "%lu %lu", &ut, &st);
    return static_cast<double>(ut + st) / sysconf(_SC_CLK_TCK);
  };
  double c0 = ticks();
  auto t0 = std::chrono::steady_clock::now();
  usleep(static_cast<useconds_t>(seconds * 1e6));
  double c1 = ticks();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (c0 < 0 || c1 < 0) {
    std::printf("program: exited early (status %d)\n", status);
    return;
  }
  std::printf("build/tarvek idle: %.1f s wall, %.3f s CPU = %.3f%% (goal < 1%%)\n", wall, c1 - c0,
              100.0 * (c1 - c0) / wall);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  std::string exe = argc > 2 ? argv[2] : "build/tarvek";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  pid_t child = fork();
  if (child == 0) {  // the in-process pump in its own process, so the figures do not mix
    std::string profile = writeProfile();
    setenv("TARVEK_WININI", profile.c_str(), 1);
    inProcess(seconds);
    std::fflush(stdout);
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  program(exe, seconds);
  return 0;
}
