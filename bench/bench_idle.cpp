// Idle cost: how much CPU an idle Tarvek uses with its line open and quiet.
// (1) In-process: a pump written like the program's polling pump (peek
//     without waiting, read the port, post the input notification) with COM1
//     on `pty:sleep 600`, for the given seconds.
// (2) The real program: build/tarvek started offscreen with such a profile.
// (3) The real program waiting to reconnect: COM1 on a device (a
//     pseudo-terminal behind a link of this benchmark's) that is unplugged
//     (master closed, link removed) before the measurement.
// Prints CPU time as a percentage of wall time; the goal is under 1%.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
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

std::string writeProfile(const std::string& com1 = "pty:sleep 600") {
  char dir[] = "/tmp/tarvek-idle-XXXXXX";
  if (!mkdtemp(dir)) return {};
  std::string path = std::string(dir) + "/WIN.INI";
  std::ofstream(path) << "[ports]\nCOM1=" << com1 << "\n";
  return path;
}

// A device for case (3): a pseudo-terminal's slave behind a link.
struct Device {
  int master = -1;
  std::string link;
  bool plug() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // the program must not hold it too
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    return symlink(ptsname(master), link.c_str()) == 0;
  }
  void unplug() {
    close(master);
    unlink(link.c_str());
  }
};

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

// Whether process `pid` has a descriptor open on `what`.
bool holds(pid_t pid, const std::string& what) {
  for (int fd = 0; fd < 256; ++fd) {
    char target[256] = {};
    std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && what == target) return true;
  }
  return false;
}

void program(const std::string& exe, double seconds, bool waiting) {
  if (access(exe.c_str(), X_OK) != 0) {
    std::printf("program: %s not found, skipped\n", exe.c_str());
    return;
  }
  Device device;
  char dir[] = "/tmp/tarvek-idle-dev-XXXXXX";
  if (waiting) {
    if (!mkdtemp(dir)) return;
    device.link = std::string(dir) + "/ttyUSB0";
    if (!device.plug()) {
      std::printf("reconnect: no pseudo-terminal, skipped\n");
      return;
    }
  }
  std::string profile = waiting ? writeProfile(device.link) : writeProfile();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TARVEK_WININI", profile.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let it start up, then measure a quiet period (after the unplug, in
  // which the program tells the user once and then waits).
  usleep(1500 * 1000);
  if (waiting) {
    // Unplugged only once the program has the device open.
    for (int i = 0; i < 100 && !holds(pid, ptsname(device.master)); ++i) usleep(100 * 1000);
    device.unplug();
    usleep(1000 * 1000);

  }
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
  // The wait is inotify's: the program holds such a descriptor then.
  bool watching = waiting && holds(pid, "anon_inode:inotify");
  // And the device plugged in again is taken up.
  bool back = false;
  if (waiting && device.plug())
    for (int i = 0; i < 50 && !(back = holds(pid, ptsname(device.master))); ++i) usleep(100 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (c0 < 0 || c1 < 0) {
    std::printf("program: exited early (status %d)\n", status);
    return;
  }
  std::printf("build/tarvek %s: %.1f s wall, %.3f s CPU = %.3f%% (goal < 1%%)\n",
              waiting ? "waiting to reconnect" : "idle", wall, c1 - c0, 100.0 * (c1 - c0) / wall);
  if (waiting) {
    std::printf("  (the program %s an inotify watch; the device plugged in again %s)\n",
                watching ? "holds" : "holds no", back ? "was reopened" : "was NOT reopened");
    device.unplug();
    rmdir(dir);
  }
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
  program(exe, seconds, false);
  program(exe, seconds, true);
  return 0;
}
