// A raw TCP connection (to a terminal server such as ser2net, or a test).
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "comm/target.h"

namespace plat::comm {
namespace {

// How long OpenComm may wait for the connection, over all addresses.
constexpr int kConnectMs = 5000;

class TcpTarget final : public Target {
 public:
  explicit TcpTarget(int fd) { fd_ = fd; }
  // A peer that closed must not kill the program with SIGPIPE.
  ssize_t writeSome(const void* buf, size_t n) override { return ::send(fd_, buf, n, MSG_NOSIGNAL); }
  const char* goneText() const override { return "the connection was closed."; }
};

// Connects a non-blocking socket to one address, waiting at most `ms`.
// Returns 0 or an errno value.
int connectOne(int fd, const addrinfo& ai, int ms) {
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd, POLLOUT, 0};
  int r;
  do r = ::poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  if (r == 0) return ETIMEDOUT;
  if (r < 0) return errno;
  int soErr = 0;
  socklen_t len = sizeof soErr;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0) return errno;
  return soErr;
}

// A system message as the middle of a sentence: "connection refused".
std::string lowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// A port number in 1..65535, or a service name the system knows (telnet):
// false for a number outside the range (getaddrinfo would wrap it), with
// the reason given.
bool checkService(const std::string& service) {
  if (service.empty() || service.find_first_not_of("0123456789") != std::string::npos) return true;
  unsigned long port = 0;
  for (char d : service) port = std::min(port * 10 + static_cast<unsigned long>(d - '0'), 65536ul);
  if (port >= 1 && port <= 65535) return true;
  noteOpenFailure("the port number is not in 1..65535");
  return false;
}

}  // namespace

std::unique_ptr<Target> openTcp(const std::string& host, const std::string& service, int& err) {
  if (!checkService(service)) {
    err = IE_NOPEN;
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (int r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list)) {
    noteOpenFailure(r == EAI_SERVICE ? service + " is not a port number"
                                     : "cannot find " + host + ": " + lowerFirst(gai_strerror(r)));
    err = IE_HARDWARE;
    return nullptr;
  }
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(kConnectMs);
  int lastErr = ECONNREFUSED;
  int fd = -1;
  for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) {
      lastErr = ETIMEDOUT;
      break;
    }
    int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (s < 0) {
      lastErr = errno;
      continue;
    }
    lastErr = connectOne(s, *ai, left);
    if (lastErr == 0)
      fd = s;
    else
      ::close(s);
  }
  freeaddrinfo(list);
  if (fd < 0) {
    noteOpenFailure("cannot connect: " + lowerFirst(std::strerror(lastErr)));
    err = IE_NOPEN;
    return nullptr;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // keystrokes go at once
  return std::make_unique<TcpTarget>(fd);
}

}  // namespace plat::comm
