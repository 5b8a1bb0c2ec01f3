// Long packets and sliding windows against a peer scripted by the test: what
// the two Send-Inits agree on, long packets both ways, and a window with a
// lost packet, a lost acknowledgement, a NAK, packets out of order and the
// window full.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit_fixture.h"

namespace krmtest {
namespace {

// The capability field and what follows it: CAPAS, WINDO, MAXLX1, MAXLX2.
std::string Capas(int bits, int window, int length) {
  return {static_cast<char>(32 + bits), static_cast<char>(32 + window), static_cast<char>(32 + length / 95),
          static_cast<char>(32 + length % 95)};
}

// A peer with the 3-byte check and no repeat counts, then `extensions`.
std::string ExtendedInit(const std::string& extensions) { return PeerInit("N3 " + extensions); }

std::string Random(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

class WindowTest : public KermitTest {
 protected:
  // Receives every packet Tarvek sends until `count` have come.
  std::vector<Packet> Take(size_t count) { return Sent(3, count); }
  // Receiving: the peer ends the file with `seq` and the batch after it,
  // each answered, and the transfer is done.
  void EndFileAndBatch(int seq) {
    Peer('Z', seq, "", 3);
    SentOne(3);
    Peer('B', seq + 1, "", 3);
    SentOne(3);
    EXPECT_EQ(boxes_.back(), "Kermit: Transaction Done");
  }
};

struct Negotiation {
  const char* name;
  std::string kermit;      // [Kermit] lines
  std::string peer;        // the peer's fields after the ninth
  bool longOn;
  int longMax, window;
  std::string reply;       // our fields after the ninth, answering
};

TEST_F(WindowTest, WhatTheTwoSendInitsAgreeOn) {
  const Negotiation cases[] = {
      {"both offer", "", Capas(6, 16, 4000), true, 4000, 16, Capas(6, 16, 4000)},
      {"the peer takes long packets only", "", Capas(2, 0, 2000), true, 2000, 1, Capas(2, 1, 4000)},
      {"the peer offers nothing", "", "", false, 0, 1, ""},
      {"a smaller window and length", "", Capas(6, 5, 1000), true, 1000, 5, Capas(6, 5, 4000)},
      {"long packets with no length named", "", std::string(1, 32 + 2), true, 500, 1, Capas(2, 1, 4000)},
      {"a larger window and length than ours", "LongPktlen=3000\nWindowSize=8\n", Capas(6, 31, 9024), true,
       3000, 8, Capas(6, 8, 3000)},
      {"we offer nothing", "LongPackets=0\n", Capas(6, 16, 4000), false, 0, 1, ""},
  };
  for (const Negotiation& c : cases) {
    SCOPED_TRACE(c.name);
    Init(c.kermit);
    Packet reply = BeginReceive(ExtendedInit(c.peer));
    EXPECT_EQ(reply.type, 'Y');
    EXPECT_EQ(reply.data.substr(9), c.reply);
    EXPECT_EQ(!!krmExt.longOn, c.longOn);
    if (c.longOn) {
      EXPECT_EQ(krmExt.longMax, c.longMax);
    }
    EXPECT_EQ(krmExt.window, c.window);
    Command(KRM_CANCEL_ABRUPTLY);
    Feed("");
    Raw(1);  // the error packet that tells the peer
    Detach();
  }
}

TEST_F(WindowTest, TheSendInitOffersLongPacketsAndAWindowUnlessTheBoxIsOff) {
  Init();
  WriteFile("a.txt", "a");
  KrmSetSendList({"a.txt"});
  Command(KRM_SEND);
  EXPECT_EQ(SentOne().data.substr(9), Capas(6, 16, 4000));
  Command(KRM_CANCEL_ABRUPTLY);
  Peer('Y', 0, PeerInit());
  Raw(1);  // the error packet that tells the peer
  Detach();
  // Off: the classic block, byte for byte.
  Init("LongPackets=0\n");
  KrmSetSendList({"a.txt"});
  Command(KRM_SEND);
  EXPECT_EQ(SentOne().data.size(), 9u);
}

TEST_F(WindowTest, LongPacketsWithoutAWindowBothWays) {
  Init();
  std::string data = Random(20000, 7);
  WriteFile("big.bin", data);
  // Sending to a peer that takes 1000-byte packets, one at a time.
  Packet f = BeginSend({"big.bin"}, ExtendedInit(Capas(2, 0, 1000)), 3);
  Peer('Y', f.seq, "", 3);
  std::string got;
  size_t packets = 0, longest = 0, first = 0;
  for (;;) {
    Packet p = SentOne(3);
    if (p.type != 'D') {
      EXPECT_EQ(p.type, 'Z');
      Peer('Y', p.seq, "", 3);
      break;
    }
    if (++packets == 1) first = p.data.size();
    longest = std::max(longest, p.data.size());
    EXPECT_LE(p.data.size() + 3 + 5, 1000u);
    got += Unquote(p.data);
    Peer('Y', p.seq, "", 3);
  }
  EXPECT_EQ(got, data);
  // They start at the classic length and grow to the peer's length while
  // they go through, filled to the brim.
  EXPECT_LE(first, 91u);
  EXPECT_GT(longest, 900u);
  EXPECT_LE(packets, 60u);
  EndWithB(3);
  Detach();

  // Receiving long packets from it.
  Init();
  BeginReceive(ExtendedInit(Capas(2, 0, 9024)));
  Peer('F', 1, "big.bin", 3);
  SentOne(3);
  std::string field = Quote(data);
  int seq = 2;
  for (size_t at = 0; at < field.size(); ++seq) {
    size_t n = std::min<size_t>(3000, field.size() - at);
    if (at + n < field.size() && field[at + n - 1] == '#') --n;  // never split a prefixed byte
    Feed(LongFrame('D', seq, field.substr(at, n), 3));
    Packet y = SentOne(3);
    EXPECT_EQ(y.type, 'Y');
    EXPECT_EQ(y.seq, seq);
    at += n;
  }
  EndFileAndBatch(seq);
  EXPECT_EQ(ReadFile("big.bin"), data);
}

// A window of 4 with 200-byte packets: the test holds back, loses and
// reorders the answers.
class SendWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Init("LongPktlen=200\n");
    data_ = Random(3000, 11);
    WriteFile("w.bin", data_);
    Packet f = BeginSend({"w.bin"}, ExtendedInit(Capas(6, 4, 200)), 3);
    Peer('Y', f.seq, "", 3);
  }
  std::string data_;
};

TEST_F(SendWindowTest, TheWindowFillsAndWaits) {
  std::vector<Packet> ds = Take(4);
  ASSERT_EQ(ds.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ds[i].seq, 2 + i);
  ExpectSilence();  // full: nothing more until an answer
  Peer('Y', 2, "", 3);
  Packet next = SentOne(3);
  EXPECT_EQ(next.seq, 6);
}

TEST_F(SendWindowTest, ANakBringsThatPacketOnlyAndALostAnswerTheOneBeforeTheNextAnswer) {
  std::vector<Packet> first = Take(4);
  ASSERT_EQ(first.size(), 4u);
  // 3 was damaged: the peer asks for it; only 3 goes again.
  Peer('N', 3, "", 3);
  Packet again = SentOne(3);
  EXPECT_EQ(again.seq, 3);
  EXPECT_EQ(again.data, first[1].data);
  // The answer to 2 was lost: the answer to 4 shows it, and 2 goes again.
  Peer('Y', 4, "", 3);
  std::vector<Packet> ps = Take(1);
  ASSERT_FALSE(ps.empty());
  EXPECT_EQ(ps[0].seq, 2);
  EXPECT_EQ(ps[0].data, first[0].data);
  EXPECT_EQ(krm.totalRetries, 2);
}

TEST_F(SendWindowTest, EveryByteInOrderWhateverTheAnswersAndDoneOnlyAfterAll) {
  std::map<int, std::string> bySeq;
  int z = -1;
  bool lost = false;
  for (int round = 0; round < 200 && z < 0; ++round) {
    std::vector<Packet> ps = Sent(3, 1);
    for (const Packet& p : ps) {
      if (p.type == 'Z') {
        z = p.seq;
        continue;
      }
      ASSERT_EQ(p.type, 'D') << p;
      bySeq[p.seq] = p.data;
    }
    // Answers in reverse order, the first answer of the run lost once.
    for (auto it = ps.rbegin(); it != ps.rend(); ++it) {
      if (it->type != 'D') continue;
      if (!lost && it->seq == 3) {
        lost = true;
        continue;
      }
      Peer('Y', it->seq, "", 3);
    }
  }
  ASSERT_GE(z, 0);
  std::string got;
  for (int s = 2; s != z; s = (s + 1) % 64) got += Unquote(bySeq[s]);
  EXPECT_EQ(got, data_);
  Peer('Y', z, "", 3);
  EndWithB(3);
}

class ReceiveWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Init();
    BeginReceive(ExtendedInit(Capas(6, 8, 4000)));
    Peer('F', 1, "w.bin", 3);
    EXPECT_EQ(SentOne(3).type, 'Y');
  }
  // The one packet we send next is a NAK for `seq`.
  void ExpectNak(int seq) {
    Packet nak = SentOne(3);
    EXPECT_EQ(nak.type, 'N');
    EXPECT_EQ(nak.seq, seq);
  }
};

TEST_F(ReceiveWindowTest, PacketsOutOfOrderAreWrittenInOrderAndTheMissingOneAskedFor) {
  Peer('D', 3, "ccc", 3);
  // 2 is missing: asked for, 3 kept.
  ExpectNak(2);
  Peer('D', 4, "ddd", 3);
  ExpectSilence();  // asked for once already
  Peer('D', 2, "bbb", 3);
  std::vector<Packet> acks = Sent(3, 3);
  ASSERT_EQ(acks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(acks[i].type, 'Y');
    EXPECT_EQ(acks[i].seq, 2 + i);
  }
  // A packet of the window before (its answer lost) is answered again.
  Peer('D', 3, "ccc", 3);
  Packet again = SentOne(3);
  EXPECT_EQ(again.type, 'Y');
  EXPECT_EQ(again.seq, 3);
  EndFileAndBatch(5);
  EXPECT_EQ(ReadFile("w.bin"), "bbbcccddd");
}

TEST_F(ReceiveWindowTest, AnEndOfFileAheadOfMissingDataWaitsForIt) {
  Peer('D', 2, "aa", 3);
  EXPECT_EQ(SentOne(3).seq, 2);
  Peer('Z', 4, "", 3);  // 3 lost on the line
  ExpectNak(3);
  EXPECT_FALSE(FileExists("w.bin") && ReadFile("w.bin") == "aa");
  Peer('D', 3, "bb", 3);
  std::vector<Packet> acks = Sent(3, 2);
  ASSERT_EQ(acks.size(), 2u);
  EXPECT_EQ(acks[1].seq, 4);
  Peer('B', 5, "", 3);
  SentOne(3);
  EXPECT_EQ(ReadFile("w.bin"), "aabb");
}

// A damaged packet has the packet it names asked for when that is surely
// sent (the earliest missing, or one before a packet kept), once per damaged
// copy; early packets do not ask again for one already asked for; one named
// ahead of them is asked for by the next packet kept after it.
TEST_F(ReceiveWindowTest, EachLossIsAskedForOnce) {
  auto damaged = [](int seq, const std::string& data) {
    std::string f = Frame('D', seq, data, 3);
    f[4] ^= 1;  // the first data byte
    return f;
  };
  Peer('D', 2, "aa", 3);
  EXPECT_EQ(SentOne(3).seq, 2);
  Feed(damaged(3, "bb"));
  ExpectNak(3);
  Peer('D', 4, "dd", 3);
  Feed(damaged(5, "ee"));
  ExpectSilence();
  Peer('D', 6, "ff", 3);
  ExpectNak(5);
  Feed(damaged(3, "bb"));  // its retransmission, hit again
  ExpectNak(3);
  Peer('D', 3, "bb", 3);
  Peer('D', 5, "ee", 3);
  std::vector<Packet> acks = Sent(3, 4);
  ASSERT_EQ(acks.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(acks[i].seq, 3 + i);
  EndFileAndBatch(7);
  EXPECT_EQ(ReadFile("w.bin"), "aabbddeeff");
}

}  // namespace
}  // namespace krmtest
