// Kermit's unit tests: a fresh directory (also the current one) with its
// own WIN.INI, a main window with a menu bar, Kermit attached to it, and
// COM1 on a pseudo-terminal whose master side plays the peer. The peer's
// packets go into the shell's receive buffer and are handed to the engine
// as the input notification does; what Tarvek writes is read back from the
// master and parsed by the test's own packet code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/types.h"

namespace krmtest {

// A packet as the test builds or reads it: data still encoded.
struct Packet {
  char type;
  int seq;
  std::string data;
};
std::ostream& operator<<(std::ostream& o, const Packet& p);

// The test's own wire code, written apart from the program's.
std::string Check(const std::string& covered, int type);
std::string Frame(char type, int seq, const std::string& data, int check = 1);
// A long packet: LEN tochar(0), the extended length and the header's check.
std::string LongFrame(char type, int seq, const std::string& data, int check = 1);
// Control prefix only (the peer offers no eighth-bit or repeat prefix).
std::string Quote(const std::string& bytes, char prefix = '#');
std::string Unquote(const std::string& field, char prefix = '#');
// A Send-Init block of a peer: MAXL 94, TIME 5, no padding, EOL CR, QCTL '#',
// then `tail` (QBIN, CHKT, REPT ...).
std::string PeerInit(const std::string& tail = "N1 ");

std::string Bytes(std::initializer_list<int> values);

class KermitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes [Kermit] from `lines` ("Key=value\n"), attaches Kermit and opens
  // COM1 with `byteSize` data bits.
  void Init(const std::string& kermitLines = "", int byteSize = 8);

  // Closes the port and the window, so that Init can run again.
  void Detach();

  // One input notification with `bytes` received (in blocks of at most the
  // receive buffer, as the shell reads them).
  void Feed(const std::string& bytes);
  // Feeds a packet from the peer.
  void Peer(char type, int seq, const std::string& data = "", int check = 1) {
    Feed(Frame(type, seq, data, check));
  }
  void Command(int id);

  // The packets Tarvek wrote since the last call, read with check `check`,
  // waiting until at least `expected` have arrived.
  std::vector<Packet> Sent(int check = 1, size_t expected = 1);
  // Exactly one packet is expected.
  Packet SentOne(int check = 1);
  // Raw bytes Tarvek wrote since the last call (waiting for `expected`).
  std::string Raw(size_t expected);
  // Nothing more was written for a moment.
  void ExpectSilence();

  // Starts receiving and answers the peer's Send-Init; returns our reply.
  Packet BeginReceive(const std::string& peerInit = PeerInit());
  // Starts sending `names` and acknowledges the Send-Init with `peerInit`.
  // Returns the F packet.
  Packet BeginSend(const std::vector<std::string> names, const std::string& peerInit = PeerInit(),
                   int check = 1);

  // Sending: the next packet is the end of batch; the peer answers it and
  // the transfer is done.
  void EndWithB(int check = 1);

  static void WriteFile(const std::string& name, const std::string& bytes);
  static std::string ReadFile(const std::string& name);
  static bool FileExists(const std::string& name);

  std::vector<std::string> boxes_;
  std::string dir_;
  std::string oldDir_;
  HWND hwnd_ = nullptr;
  int master_ = -1;
  std::string slave_;
  std::string pending_;  // bytes read from the master, not yet parsed
};

}  // namespace krmtest
