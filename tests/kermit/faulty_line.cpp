/*
 * Runs the relay as a child process and talks to it through two pipes. Start reads the child's
 * standard output until both the A= and B= paths are known, then closes that pipe. Standard error
 * stays open until Stop, which ends the child, collects it and returns what it wrote there. The
 * remaining helpers build a profile around a device path and turn a child's wait status into a
 * verdict with a reason.
 */
#include "faulty_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace krmtest {

std::string RelayProgram() {
  if (const char* env = std::getenv("TARVEK_RELAY")) return env;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  for (std::filesystem::path dir = self.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    std::filesystem::path candidate = dir / "kermit_relay";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (dir == dir.root_path()) break;
    // Tested after the candidate, so the top directory is itself searched before the climb ends.
    if (std::filesystem::exists(dir / "CMakeCache.txt")) break;  // the top of the build
  }
  return "";
}

bool Relay::Start(const std::vector<std::string>& options) {
  std::string program = RelayProgram();
  if (program.empty()) return false;
  int out[2], err[2];
  if (pipe(out) != 0) return false;
  if (pipe(err) != 0) return false;
  pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit, because exit would flush stdio buffers copied from the parent and run its exit
    // handlers in the child.
    _exit(127);
  }
  // While the parent holds a write end, a read cannot reach end of file, even after the relay has
  // died.
  close(out[1]);
  close(err[1]);
  errFd_ = err[0];
  FILE* in = fdopen(out[0], "r");
  char line[256];
  while (in && fgets(line, sizeof line, in)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.rfind("A=", 0) == 0) a = s.substr(2);
    if (s.rfind("B=", 0) == 0) b = s.substr(2);
    if (!a.empty() && !b.empty()) break;
  }
  if (in) fclose(in);
  return !a.empty() && !b.empty();
}

std::string Relay::Stop() {
  // kill with -1 would signal every process it may reach; the guard also makes a second Stop
  // return "".
  if (pid <= 0) return "";
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
  std::string counts;
  char buf[512];
  ssize_t n;
  while (errFd_ >= 0 && (n = read(errFd_, buf, sizeof buf)) > 0) counts.append(buf, static_cast<size_t>(n));
  if (errFd_ >= 0) close(errFd_);
  errFd_ = -1;
  while (!counts.empty() && counts.back() == '\n') counts.pop_back();
  return counts;
}

std::string DeviceProfile(const std::string& device, const std::string& kermit) {
  return "[ports]\nCOM1=" + device + "\n[Kermit]\n" + kermit;
}

bool WaitChild(pid_t pid, std::string* why) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    if (why) *why = "lost the child";
    return false;
  }
  if (WIFSIGNALED(status)) {
    if (why) *why = std::string("died from signal ") + strsignal(WTERMSIG(status));
    return false;
  }
  if (why) *why = "exit status " + std::to_string(WEXITSTATUS(status));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace krmtest
