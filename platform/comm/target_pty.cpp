// A host program on a new pseudo-terminal. The program's side (the slave)
// starts as a login terminal would: cooked mode with echo, TERM=vt100, the
// window size of the screen; it is the controlling terminal of a new
// session. Our side (the master) passes bytes unaltered.
//
// Termios calls on a Linux pty master act on the slave, so the master is not
// put in raw mode here: that would take the cooked mode from the host.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <cstdio>
#include <cstring>

#include "comm/target.h"
#include "core/eventloop.h"

extern char** environ;

namespace plat::comm {
namespace {

// The host program, until it has been waited for.
struct Child {
  pid_t pid = -1;
  bool reaped = false;
  bool tryReap() {
    if (reaped) return true;
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) reaped = true;
    return reaped;
  }
};

// Waits for children that outlive their port for a while, from the event
// loop, so that none stays a zombie; then gives up on them.
class Reaper {
 public:
  void follow(std::shared_ptr<Child> child, int ms) {
    list_.push_back({std::move(child), Clock::now() + std::chrono::milliseconds(ms)});
    if (!timer_) timer_ = plat::loop::addTimer(kTickMs, [this] { tick(); });
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kTickMs = 50;
  struct Entry {
    std::shared_ptr<Child> child;
    Clock::time_point giveUp;
  };
  void tick() {
    timer_ = 0;
    auto now = Clock::now();
    std::erase_if(list_, [now](Entry& e) { return e.child->tryReap() || now >= e.giveUp; });
    if (!list_.empty()) timer_ = plat::loop::addTimer(kTickMs, [this] { tick(); });
  }
  std::vector<Entry> list_;
  int timer_ = 0;
};

Reaper& reaper() {
  static auto* r = new Reaper;  // never destroyed: timers may outlive statics
  return *r;
}

bool waitFor(Child& c, int ms) {
  for (int waited = 0;; waited += 5) {
    if (c.tryReap()) return true;
    if (waited >= ms) return false;
    timespec ts{0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
}

// How long a host that ended its terminal may take to exit before we stop
// watching for it (the port's close still ends it).
constexpr int kExitWatchMs = 2000;
// Grace after SIGHUP on close, before SIGKILL.
constexpr int kHangupGraceMs = 200;

// How long a close waits for the host to take in what was written last
// (an error packet, a goodbye); a host that reads nothing costs this once.
constexpr int kDrainMs = 500;
// Bytes just written may not have reached the terminal's input yet (the
// kernel moves them a moment later, later still on a busy machine): a close
// this soon after a write gives the host at least this long.
constexpr auto kLastWriteGrace = std::chrono::milliseconds(150);

// Whether the terminal's input, as the host reads it, is empty: five times
// in a row a few milliseconds apart, since bytes written to the master reach
// the slave's queue a moment later (later still on a busy machine).
bool hostTookEverything(int slave) {
  for (int quiet = 0; quiet < 5; ++quiet) {
    int n = 0;
    if (ioctl(slave, FIONREAD, &n) != 0) return true;
    if (n > 0) return false;
    timespec ts{0, 3 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

class PtyTarget final : public Target {
 public:
  PtyTarget(int master, std::shared_ptr<Child> child, std::string slaveName)
      : child_(std::move(child)), slaveName_(std::move(slaveName)) {
    fd_ = master;
  }

  // Closing the master hangs the terminal up and throws away what the host
  // has not read yet, so the host first gets a moment to read it. Then the
  // host's session gets SIGHUP, and SIGKILL if it outstays a short grace.
  ~PtyTarget() override {
    drain();
    Target::release();
    if (child_->tryReap()) return;
    signalHost(SIGHUP);
    if (waitFor(*child_, kHangupGraceMs)) return;
    signalHost(SIGKILL);
    if (waitFor(*child_, 100)) return;
    reaper().follow(child_, 10 * kExitWatchMs);
  }

  void release() override {
    Target::release();
    if (!child_->tryReap()) reaper().follow(child_, kExitWatchMs);
  }

  void setWindowSize(int rows, int cols) override {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(fd_, TIOCSWINSZ, &ws);
  }

  // Only the erase character changes: the host may have set the rest.
  void setEraseChar(char erase) override {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return;
    t.c_cc[VERASE] = static_cast<cc_t>(erase);
    tcsetattr(fd_, TCSANOW, &t);
  }

  ssize_t writeSome(const void* buf, size_t n) override {
    ssize_t w = Target::writeSome(buf, n);
    if (w > 0) lastWrite_ = std::chrono::steady_clock::now();
    return w;
  }

  const char* goneText() const override { return "the host program has ended."; }

  // A host whose output we do not read waits in its write: no XON or XOFF
  // is typed into its program.
  bool holdsPeerWhenUnread() const override { return true; }

 private:
  void drain() {
    if (fd_ < 0 || child_->tryReap()) return;
    int slave = ::open(slaveName_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return;
    // What the host still writes is read and dropped meanwhile, so that it
    // does not sit blocked in a write instead of reading.
    char dropped[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    while (std::chrono::steady_clock::now() < deadline) {
      while (::read(fd_, dropped, sizeof dropped) > 0) {
      }
      if (child_->tryReap()) break;
      if (std::chrono::steady_clock::now() - lastWrite_ >= kLastWriteGrace && hostTookEverything(slave)) break;
      timespec ts{0, 4 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    ::close(slave);
  }

  // Only while the child is not waited for: its id (and its group's) is
  // still ours then, never another program's.
  void signalHost(int sig) {
    if (child_->reaped) return;
    ::kill(-child_->pid, sig);  // the session the host started
    ::kill(child_->pid, sig);
  }
  std::shared_ptr<Child> child_;
  std::string slaveName_;
  std::chrono::steady_clock::time_point lastWrite_;
};

// The program's path: as given when it has a "/", else found on $PATH.
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* env = getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) return name;
    start = end + 1;
  }
}

std::string& terminalType() {
  static auto* term = new std::string("vt100");  // never destroyed
  return *term;
}

// Whether the terminfo database has an entry for `term`, in the places
// ncurses looks.
bool terminfoHas(const std::string& term) {
  std::vector<std::string> dirs;
  if (const char* t = getenv("TERMINFO"); t && *t) dirs.emplace_back(t);
  if (const char* h = getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.terminfo");
  if (const char* list = getenv("TERMINFO_DIRS"); list && *list) {
    std::string all = list;
    for (size_t start = 0;;) {
      size_t end = all.find(':', start);
      std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!dir.empty()) dirs.push_back(dir);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.emplace_back(d);
  for (const std::string& dir : dirs)
    if (access((dir + "/" + term.substr(0, 1) + "/" + term).c_str(), R_OK) == 0) return true;
  return false;
}

bool named(const char* entry, const char* name) {
  size_t n = strlen(name);
  return !strncmp(entry, name, n) && entry[n] == '=';
}

// The host's environment: ours, with the terminal type in TERM, without
// LINES and COLUMNS (the window size says that), and with LC_CTYPE=C in
// place of LC_ALL: the terminal shows 7-bit characters only, so programs
// must write ASCII and draw lines with the terminal's own characters
// rather than send UTF-8; every other locale setting stays the user's. A
// type the terminfo database lacks is told as plain vt100.
std::vector<std::string> hostEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (named(*e, "TERM") || named(*e, "LINES") || named(*e, "COLUMNS") || named(*e, "LC_ALL") ||
        named(*e, "LC_CTYPE"))
      continue;
    env.emplace_back(*e);
  }
  const std::string& term = terminalType();
  env.push_back("TERM=" + (term == "vt100" || terminfoHas(term) ? term : std::string("vt100")));
  env.emplace_back("LC_CTYPE=C");
  return env;
}

void cookedMode(int slave, char erase) {
  termios t{};
  if (tcgetattr(slave, &t) != 0) return;
  t.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
  t.c_cc[VERASE] = static_cast<cc_t>(erase);
  tcsetattr(slave, TCSANOW, &t);
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void runHost(int slave, int report, const char* exe, char* const* argv, char* const* envp) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  // Nothing of ours leaks into the host.
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
    for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(exe, argv, envp);
  int e = errno;
  ssize_t ignored = write(report, &e, sizeof e);
  (void)ignored;
  _exit(127);
}

}  // namespace

void setPtyTerminalType(const std::string& term) { terminalType() = term.empty() ? "vt100" : term; }

std::unique_ptr<Target> openPty(const std::vector<std::string>& words, int rows, int cols, char erase,
                                int& err) {
  if (words.empty() || words[0].empty()) {
    err = IE_BADID;
    return nullptr;
  }
  err = IE_NOPEN;
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return nullptr;
  char name[128];
  int slave = -1;
  if (grantpt(master) == 0 && unlockpt(master) == 0 && ptsname_r(master, name, sizeof name) == 0)
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  int report[2] = {-1, -1};
  if (slave < 0 || pipe2(report, O_CLOEXEC) != 0) {
    if (slave >= 0) ::close(slave);
    ::close(master);
    return nullptr;
  }
  cookedMode(slave, erase);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(slave, TIOCSWINSZ, &ws);

  // Everything the child needs is built before the fork.
  std::string exe = findProgram(words[0]);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = hostEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pid_t pid = fork();
  if (pid == 0) runHost(slave, report[1], exe.c_str(), argv.data(), envp.data());
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::close(slave);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    ::close(master);
    return nullptr;
  }
  // The report pipe closes on a successful exec; an errno arrives otherwise.
  int execErr = 0;
  ssize_t n;
  do n = ::read(report[0], &execErr, sizeof execErr);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof execErr)) {
    std::fprintf(stderr, "tarvek: cannot run %s: %s\n", words[0].c_str(), std::strerror(execErr));
    noteOpenFailure("cannot run " + words[0] + ": " + std::strerror(execErr));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(master);
    return nullptr;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  auto child = std::make_shared<Child>();
  child->pid = pid;
  err = 0;
  return std::make_unique<PtyTarget>(master, std::move(child), name);
}

}  // namespace plat::comm
