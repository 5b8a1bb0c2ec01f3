// A raw TCP connection to a listener of the test on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm_fixture.h"

namespace commtest {
namespace {

// A loopback socket bound to a free port; listening unless told otherwise.
struct Listener {
  explicit Listener(bool listening = true) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (listening) listen(fd, 1);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  std::string target() const { return "tcp:127.0.0.1:" + std::to_string(port); }
  int fd;
  int port;
};

// What the peer has received, once `want` bytes are there or time is up.
std::string peerReads(int peer, size_t want) {
  std::string got;
  pumpUntil(
      [&] {
        char buf[64];
        pollfd p{peer, POLLIN, 0};
        if (poll(&p, 1, 0) == 1) {
          ssize_t n = read(peer, buf, sizeof buf);
          if (n > 0) got.append(buf, static_cast<size_t>(n));
        }
        return got.size() >= want;
      },
      5000, 5);
  return got;
}

class TcpTest : public CommTest {
 protected:
  void TearDown() override {
    closePeer();
    CommTest::TearDown();
  }
  // Opens COM1 on a connection to the fixture's listener; once it is open,
  // peer_ is the test's end of the connection.
  int openConnected() {
    int cid = openCom1(listener_.target());
    if (cid == 0) peer_ = accept(listener_.fd, nullptr, nullptr);
    return cid;
  }
  void closePeer() {
    if (peer_ >= 0) close(peer_);
    peer_ = -1;
  }
  Listener listener_;
  int peer_ = -1;
};

TEST_F(TcpTest, BytesBothWaysAndPeerClose) {
  int cid = openConnected();
  ASSERT_EQ(cid, 0);
  ASSERT_GE(peer_, 0);
  int peer = peer_;

  ASSERT_EQ(write(peer, "hello", 5), 5);
  EXPECT_EQ(readBytes(cid, 5), "hello");
  ASSERT_EQ(WriteComm(cid, "world", 5), 5);
  EXPECT_EQ(peerReads(peer, 5), "world");

  ASSERT_EQ(write(peer, "bye", 3), 3);
  closePeer();
  ASSERT_TRUE(pumpUntil([] { return !notices().empty(); }));
  EXPECT_EQ(readBytes(cid, 3), "bye");
  EXPECT_EQ(GetCommError(cid, nullptr), CE_IOE);
  EXPECT_EQ(WriteComm(cid, "x", 1), 1);  // discarded; no SIGPIPE
  pumpFor(50);
  EXPECT_EQ(GetCommError(cid, nullptr), 0);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0], "Tarvek|COM1: the connection was closed.");
}

// A connection carries whole bytes: seven data bits with even parity are
// the driver's, both ways.
TEST_F(TcpTest, SevenBitsEvenParityAreFramedByTheDriver) {
  int cid = openConnected();
  ASSERT_EQ(cid, 0);
  ASSERT_GE(peer_, 0);
  int peer = peer_;
  DCB d{};
  ASSERT_EQ(GetCommState(cid, &d), 0);
  d.ByteSize = 7;
  d.Parity = EVENPARITY;
  d.fParity = d.fPeChar = 1;
  ASSERT_EQ(SetCommState(&d), 0);
  // 'A' has two ones, 'C' three: C and XON get the parity bit.
  ASSERT_EQ(WriteComm(cid, "AC", 2), 2);
  ASSERT_EQ(TransmitCommChar(cid, '\x11'), 0);
  EXPECT_EQ(peerReads(peer, 3), "A\xc3\x11");
  ASSERT_EQ(write(peer, "A\xc3\xc1", 3), 3);  // the last has the wrong parity
  EXPECT_EQ(readBytes(cid, 3), "AC?");
  EXPECT_EQ(GetCommError(cid, nullptr), CE_RXPARITY);
}

// Each failure to connect says why, for the user's message.
TEST_F(TcpTest, FailuresToOpenSayWhy) {
  Listener notListening(false);
  std::string refused = "127.0.0.1:" + std::to_string(notListening.port);
  struct Case {
    std::string target;
    int code;
    std::string reason;
  } cases[] = {
      {"tcp:" + refused, IE_NOPEN, "cannot connect: connection refused"},
      {"tcp:127.0.0.1:99999", IE_NOPEN, "the port number is not in 1..65535"},
      {"tcp:127.0.0.1:0", IE_NOPEN, "the port number is not in 1..65535"},
      {"tcp:127.0.0.1:65536", IE_NOPEN, "the port number is not in 1..65535"},
      {"tcp:127.0.0.1:1844674407370955161600", IE_NOPEN, "the port number is not in 1..65535"},
      {"tcp:127.0.0.1:abc", IE_HARDWARE, "abc is not a port number"},
      {"tcp:no-port", IE_BADID, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openCom1(c.target), c.code) << c.target;
    char reason[160];
    GetCommOpenFailure(reason, sizeof reason);
    EXPECT_EQ(reason, c.reason) << c.target;
  }
  Listener l;
  ASSERT_EQ(openCom1(l.target()), 0);  // a success leaves no reason behind
  char reason[160] = "x";
  EXPECT_EQ(GetCommOpenFailure(reason, sizeof reason), 0);
  EXPECT_STREQ(reason, "");
}

}  // namespace
}  // namespace commtest
