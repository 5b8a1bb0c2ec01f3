// A peer that vanishes in the middle of a transfer (a host program that
// ends, a connection that closes) ends the transfer at once with "Line
// Lost", not after the timeouts and retries that a silent line costs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "program_peer.h"

namespace krmtest {
namespace {

using Clock = std::chrono::steady_clock;

// With sTimeOut=2 and the default RetryLimit a silent peer costs over 20 s.
constexpr auto kAtOnce = std::chrono::seconds(8);

class LineLost : public PeerProgramTest {
 protected:
  // Runs `command` (KRM_RECEIVE or KRM_SEND) and returns the closing message and how
  // long it took from the command.
  std::string Transfer(int command, Clock::duration* took) {
    std::string text;
    RunTarvek([&] {
      if (command == KRM_SEND) KrmSetSendList({"big.bin"});
      auto start = Clock::now();
      Command(command);
      text = TransferMessage();
      *took = Clock::now() - start;
      Close();
    });
    return text;
  }
};

// gkermit is killed a moment into a large file, each way.
TEST_F(LineLost, AHostThatEndsEndsTheTransferAtOnce) {
  for (int command : {KRM_RECEIVE, KRM_SEND}) {
    SCOPED_TRACE(command);
    InChild([&] {
      WriteFile(command == KRM_SEND ? "big.bin" : "peer/big.bin", Random(4 << 20, 5));
      // Classic packets: long ones would move the whole file before the kill.
      WriteProfile(std::string("timeout -s KILL 1.5 gkermit -q -i -P ") + (command == KRM_SEND ? "-r" : "-s big.bin"),
                   "LongPackets=0\n");
      Clock::duration took{};
      EXPECT_EQ(Transfer(command, &took), "Line Lost");
      EXPECT_LT(took, kAtOnce);
      if (command == KRM_RECEIVE) {
        EXPECT_FALSE(Exists("big.bin"));  // discarded
        EXPECT_TRUE(TemporaryFiles().empty());
      }
    });
  }
}

// A tcp: peer that closes the connection while we wait for its Send-Init.
TEST_F(LineLost, AConnectionThatClosesEndsTheTransferAtOnce) {
  InChild([&] {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    ASSERT_EQ(listen(listener, 1), 0);
    std::ofstream(dir_ + "/WIN.INI") << "[ports]\nCOM1=tcp:127.0.0.1:" << ntohs(addr.sin_port)
                                     << "\n[Kermit]\nsTimeOut=2\n";
    std::thread peer([listener] {
      int conn = accept(listener, nullptr, nullptr);
      usleep(1500000);
      if (conn >= 0) close(conn);
    });
    Clock::duration took{};
    EXPECT_EQ(Transfer(KRM_RECEIVE, &took), "Line Lost");
    EXPECT_LT(took, kAtOnce);
    peer.join();
    close(listener);
  });
}

}  // namespace
}  // namespace krmtest
