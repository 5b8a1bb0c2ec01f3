// Transfers over a faulty line (the relay drops bytes and flips bits at a
// rate per byte, with a fixed seed): two Tarvek programs at 1 in 1000 must
// complete every transfer with identical files; at 1 in 100, against
// gkermit and against each other, a transfer may fail, but never reports
// success with a file that differs, and every failure ends with a message.
//
// CI runs a few transfers; scripts/kermit-faulty-line runs the full count
// through the same tests with these variables:
//   TARVEK_FAULTY_TRANSFERS  Tarvek-to-Tarvek transfers, at once (3)
//   TARVEK_FAULTY_SIZE       their file size in bytes (32768; the script 102400)
//   TARVEK_FAULTY_RATE       their rate of faults per byte (0.001)
//   TARVEK_FAULTY_GKERMIT    transfers at 1 in 100: with gkermit, alternating
//                            sides, and Tarvek to Tarvek (2)
//   TARVEK_FAULTY_GKSIZE     their file size (2048)
//   TARVEK_FAULTY_SECONDS    the longest one transfer may take (100); a
//                            transfer at 1 in 100 still running then is
//                            cancelled abruptly and must say so
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "faulty_line.h"
#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "program_peer.h"

namespace krmtest {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

// Both sides time out after 2 seconds (the least the settings allow), so
// that a lost byte costs little; the retry limit stays the default.
const char kKermit[] = "BlockCheck=3\nsTimeOut=2\nrTimeOut=2\n";
// At 1 in 100 a packet of 94 bytes is hit more often than not: shorter ones.
const char kKermitShort[] = "BlockCheck=3\nsTimeOut=2\nrTimeOut=2\nsMaxpktlen=40\nrMaxpktlen=40\n";

class FaultyLine : public PeerProgramTest {
 protected:
  void SetUp() override {
    haveGkermit_ = std::system("command -v gkermit >/dev/null 2>&1") == 0;
    if (RelayProgram().empty()) GTEST_SKIP() << "kermit_relay is not built";
    seconds_ = EnvInt("TARVEK_FAULTY_SECONDS", 100);
  }

  // Runs `body` in a child process of its own, in a fresh directory with
  // `profile` as its WIN.INI, without waiting for it.
  pid_t Spawn(const std::string& profile, const std::function<void()>& body) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    alarm(static_cast<unsigned>(seconds_ + 30));
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvek-faulty-XXXXXX").string();
    if (mkdtemp(tmpl.data())) {
      dir_ = tmpl;
      std::filesystem::current_path(dir_);
      std::filesystem::create_directory("peer");
      setenv("TARVEK_WININI", (dir_ + "/WIN.INI").c_str(), 1);
      std::ofstream(dir_ + "/WIN.INI") << profile;
      body();
      std::filesystem::current_path("/");
      std::filesystem::remove_all(dir_);
    } else {
      ADD_FAILURE() << "no temporary directory";
    }
    fflush(stdout);
    fflush(stderr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }

  // Inside a child: gkermit on `device` in "peer", with `options`.
  static pid_t StartGkermit(const std::string& device, const std::string& options) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string cmd = "cd peer && exec gkermit " + options + " <" + device + " >" + device + " 2>/dev/null";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // Gives gkermit a moment to end by itself, then ends it.
  static void StopGkermit(pid_t pid) {
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      usleep(100000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  // Inside a child: one transfer, its closing message. One still running
  // at `seconds` is cancelled abruptly when `cutShort` (its message is then
  // the cancel's), and fails otherwise.
  std::string Transfer(int command, int seconds, bool cutShort = false) {
    std::string text;
    RunTarvek([&] {
      if (command == KRM_SEND) KrmSetSendList({"data.bin"});
      size_t before = kermitBoxes_.size();
      Command(command);
      PumpUntil([&] { return kermitBoxes_.size() > before; }, seconds * 1000);
      if (kermitBoxes_.size() > before) {
        text = kermitBoxes_[before];
      } else {
        if (cutShort && KrmTransferActive()) {
          std::printf("  cut short after %d s\n", seconds);
          Command(KRM_CANCEL_ABRUPTLY);
        }
        text = TransferMessage(10000);
      }
      EXPECT_FALSE(KrmTransferActive());
      std::printf("  %s: \"%s\", %d retries, %u packets, last packet %c %d (%d bytes)\n",
                  command == KRM_SEND ? "send" : "receive", text.c_str(), krm.totalRetries,
                  static_cast<unsigned>(krm.packetCount), krmRx.type, krmRx.seq, krmRx.length);
      Close();
    });
    return text;
  }

  // A relay for each transfer, faulting at `rate` per byte with its own
  // seed, counting from `firstSeed`. False when one does not start (those
  // started are stopped again).
  static bool StartRelays(std::vector<Relay>& relays, const std::string& rate, int firstSeed) {
    for (size_t i = 0; i < relays.size(); ++i) {
      if (relays[i].Start({"--rate", rate, "--seed", std::to_string(firstSeed + static_cast<int>(i))})) continue;
      for (size_t k = 0; k < i; ++k) relays[k].Stop();
      return false;
    }
    return true;
  }

  // Inside a child, at 1 in 100: a transfer may fail, but ends with a
  // message, and says "done" only with `file` identical to `data`.
  static void ExpectNoFalseSuccess(const std::string& text, const char* file, const std::string& data) {
    EXPECT_NE(text, "") << "a transfer ended without a message";
    if (text == "Transaction Done") {
      EXPECT_TRUE(ReadFile(file) == data) << "done, but the file differs";
    }
  }

  int seconds_ = 100;
};

// The three transfers run at once, so on a busy machine the two ends of each
// are also starved of CPU by turns: late packets, timeouts on both sides at
// once, answers that cross retransmissions.
TEST_F(FaultyLine, TwoTarveksCompleteEveryTransferAtOneInAThousand) {
  int transfers = EnvInt("TARVEK_FAULTY_TRANSFERS", 3);
  size_t size = static_cast<size_t>(EnvInt("TARVEK_FAULTY_SIZE", 32 * 1024));
  std::vector<Relay> relays(static_cast<size_t>(transfers));
  std::vector<pid_t> receivers, senders;
  const char* rate = std::getenv("TARVEK_FAULTY_RATE");
  ASSERT_TRUE(StartRelays(relays, rate ? rate : "0.001", EnvInt("TARVEK_FAULTY_SEED", 1000)));
  for (int i = 0; i < transfers; ++i) {
    Relay& relay = relays[static_cast<size_t>(i)];
    std::string data = Random(size, 500u + static_cast<unsigned>(i));
    receivers.push_back(Spawn(DeviceProfile(relay.a, kKermit), [&, data] {
      EXPECT_EQ(Transfer(KRM_RECEIVE, seconds_), "Transaction Done");
      EXPECT_TRUE(ReadFile("data.bin") == data) << "the received file differs";
    }));
    senders.push_back(Spawn(DeviceProfile(relay.b, kKermit), [&, data] {
      WriteFile("data.bin", data);
      EXPECT_EQ(Transfer(KRM_SEND, seconds_), "Transaction Done");
    }));
  }
  int complete = 0;
  for (int i = 0; i < transfers; ++i) {
    std::string whyR, whyS;
    bool ok = WaitChild(receivers[static_cast<size_t>(i)], &whyR);
    ok = WaitChild(senders[static_cast<size_t>(i)], &whyS) && ok;
    std::string counts = relays[static_cast<size_t>(i)].Stop();
    std::printf("transfer %d: %s (%s)\n", i, ok ? "complete" : "FAILED", counts.c_str());
    if (ok) ++complete;
    else ADD_FAILURE() << "transfer " << i << ": receiver " << whyR << ", sender " << whyS;
  }
  std::printf("%d of %d transfers of %zu bytes complete with identical files\n", complete, transfers, size);
  EXPECT_EQ(complete, transfers);
}

// Long packets and windows at 1 in 100: a transfer may fail, but both ends
// end with a message, and "done" only with identical files.
TEST_F(FaultyLine, TwoTarveksAtOneInAHundredNoFalseSuccessAndNoSilentFailure) {
  int transfers = EnvInt("TARVEK_FAULTY_GKERMIT", 2);
  const size_t size = static_cast<size_t>(EnvInt("TARVEK_FAULTY_GKSIZE", 2048));
  std::vector<Relay> relays(static_cast<size_t>(transfers));
  ASSERT_TRUE(StartRelays(relays, "0.01", 3000));
  std::vector<pid_t> kids;
  for (int i = 0; i < transfers; ++i) {
    Relay& relay = relays[static_cast<size_t>(i)];
    std::string data = Random(size, 900u + static_cast<unsigned>(i));
    kids.push_back(Spawn(DeviceProfile(relay.a, kKermit), [&, data] {
      ExpectNoFalseSuccess(Transfer(KRM_RECEIVE, seconds_ - 15, true), "data.bin", data);
    }));
    kids.push_back(Spawn(DeviceProfile(relay.b, kKermit), [&, data] {
      WriteFile("data.bin", data);
      EXPECT_NE(Transfer(KRM_SEND, seconds_ - 15, true), "") << "a transfer ended without a message";
    }));
  }
  for (size_t k = 0; k < kids.size(); ++k) {
    std::string why;
    bool ok = WaitChild(kids[k], &why);
    if (k % 2 == 1) std::printf("transfer %zu: %s\n", k / 2, relays[k / 2].Stop().c_str());
    EXPECT_TRUE(ok) << "transfer " << k / 2 << (k % 2 ? " sender: " : " receiver: ") << why;
  }
}

TEST_F(FaultyLine, AgainstGkermitAtOneInAHundredNoFalseSuccessAndNoSilentFailure) {
  if (!haveGkermit_) GTEST_SKIP() << "gkermit is not installed";
  int transfers = EnvInt("TARVEK_FAULTY_GKERMIT", 2);
  const size_t size = static_cast<size_t>(EnvInt("TARVEK_FAULTY_GKSIZE", 2048));
  std::vector<Relay> relays(static_cast<size_t>(transfers));
  ASSERT_TRUE(StartRelays(relays, "0.01", 2000));
  std::vector<pid_t> kids;
  for (int i = 0; i < transfers; ++i) {
    Relay& relay = relays[static_cast<size_t>(i)];
    std::string data = Random(size, 700u + static_cast<unsigned>(i));
    bool send = i % 2 == 1;
    kids.push_back(Spawn(DeviceProfile(relay.a, kKermitShort), [&, data, send, device = relay.b] {
      if (send) WriteFile("data.bin", data);
      else WriteFile("peer/data.bin", data);
      pid_t peer = StartGkermit(device, send ? "-q -i -P -r" : "-q -i -P -s data.bin");
      std::string text = Transfer(send ? KRM_SEND : KRM_RECEIVE, seconds_ - 15, true);
      StopGkermit(peer);
      ExpectNoFalseSuccess(text, send ? "peer/data.bin" : "data.bin", data);
    }));
  }
  int failures = 0;
  for (int i = 0; i < transfers; ++i) {
    std::string why;
    bool ok = WaitChild(kids[static_cast<size_t>(i)], &why);
    std::printf("transfer %d (%s): %s (%s)\n", i, i % 2 ? "send" : "receive", ok ? "sound" : "FAULTY",
                relays[static_cast<size_t>(i)].Stop().c_str());
    if (!ok) ++failures;
    EXPECT_TRUE(ok) << "transfer " << i << ": " << why;
  }
  std::printf("%d of %d transfers with gkermit ended soundly\n", transfers - failures, transfers);
}

}  // namespace
}  // namespace krmtest
