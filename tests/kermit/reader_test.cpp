// The packet reader: incremental over any split of the input, consuming
// through the cursor exactly as far as a packet (and its end-of-line) goes,
// with bad checks, odd lengths and timeouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit_fixture.h"
#include "shell/input.h"

namespace krmtest {
namespace {

struct Got {
  char type;
  int seq;
  std::string data;
  bool operator==(const Got&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Got& g) { return o << g.type << g.seq << ":" << g.data; }

// A receive buffer and its cursor as the shell keeps them; each Push is one
// engine pass over what has arrived.
class Reader {
 public:
  explicit Reader(int check = 1) {
    krmLink = KRMLINK{};
    krmLink.rMark = 1;
    krmLink.rEol = '\r';
    krmLink.chkLen = static_cast<INT16>(check);
    krmSettings.timer = 0;
    krmSettings.bell = 0;
    krmRx = KRMPACKET{};
    krmShell.rxCursor = &cursor_;
  }
  std::vector<Got> Push(const std::string& bytes) {
    if (cursor_.count > 0) std::memmove(buf_, cursor_.next, cursor_.count);
    cursor_.next = buf_;
    std::memcpy(buf_ + cursor_.count, bytes.data(), bytes.size());
    cursor_.count = static_cast<INT16>(cursor_.count + bytes.size());
    krmShell.passCount = cursor_.count;
    std::vector<Got> got;
    for (BYTE t; (t = KrmAssemblePacket()) != '$';) {
      int n = krmRx.length > 0 ? krmRx.length : 0;
      got.push_back(Got{static_cast<char>(t), krmRx.seq, std::string(reinterpret_cast<char*>(krmRx.data), n)});
    }
    cursor_.next += krmShell.passCount - cursor_.count;
    return got;
  }
  // One read of the packet in front, leaving the rest for the next.
  char ReadOne(const std::string& bytes) {
    cursor_.next = buf_;
    std::memcpy(buf_, bytes.data(), bytes.size());
    cursor_.count = static_cast<INT16>(bytes.size());
    krmShell.passCount = cursor_.count;
    return static_cast<char>(KrmAssemblePacket());
  }
  int Unconsumed() const { return cursor_.count; }

 private:
  BYTE buf_[4096];
  INPUTCURSOR cursor_{buf_, 0};
};

std::vector<Got> ReadInPieces(const std::string& stream, size_t piece, int check = 1) {
  Reader r(check);
  std::vector<Got> all;
  for (size_t at = 0; at < stream.size(); at += piece)
    for (Got& g : r.Push(stream.substr(at, piece))) all.push_back(g);
  return all;
}

// (A Send-Init always carries the one-character check.)
TEST(Reader, AnySplitGivesTheSamePackets) {
  for (int check = 1; check <= 3; ++check) {
    std::string stream = "noise" + Frame('S', 0, "~% @-#Y1~") + "\n" + Frame('Y', 1, "", check) +
                         "\r\r" + Frame('D', 2, std::string(91, 'd'), check) + "junk\x7F" +
                         Frame('Z', 63, "D", check);
    std::vector<Got> expected = {{'S', 0, "~% @-#Y1~"}, {'Y', 1, ""}, {'D', 2, std::string(91, 'd')},
                                 {'Z', 63, "D"}};
    for (size_t piece : {stream.size(), size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{50}})
      EXPECT_EQ(ReadInPieces(stream, piece, check), expected) << "check " << check << " piece " << piece;
  }
}

// The byte after a packet's check is taken with it whatever it is, one more
// end-of-line too, and nothing else. A packet whose check is in before that
// byte is taken at once; the end-of-line that follows is passed over while
// the next packet is awaited, and after the transfer it is kept from the
// terminal, once.
TEST(Reader, ConsumesThroughTheEndOfLineOnly) {
  struct {
    std::string after;
    int unconsumed;
  } cases[] = {{"\r", 0}, {"\r\r", 0}, {"\r\r\r", 1}, {"\r\n", 1}, {"X", 0}, {"X\r", 0}, {"X\rQ", 1}};
  for (auto& c : cases) {
    Reader r;
    std::string packet = Frame('Y', 0, "ab");
    packet.pop_back();  // no end-of-line of its own
    EXPECT_EQ(r.ReadOne(packet + c.after), 'Y');
    EXPECT_EQ(r.Unconsumed(), c.unconsumed) << testing::PrintToString(c.after);
  }
  Reader r;
  std::string packet = Frame('Y', 0, "");
  packet.pop_back();
  EXPECT_EQ(r.Push(packet), (std::vector<Got>{{'Y', 0, ""}}));
  EXPECT_EQ(r.Push("\r" + Frame('Y', 1, "")), (std::vector<Got>{{'Y', 1, ""}}));

  // The transfer ended with a packet taken before its end-of-line.
  std::string last = Frame('B', 2, "");
  last.pop_back();
  EXPECT_EQ(r.Push(last), (std::vector<Got>{{'B', 2, ""}}));
  EXPECT_TRUE(krmRx.eolOwed);
  for (const char* late : {"\rlogin:", "login:"}) {
    SCOPED_TRACE(late);
    krmRx.eolOwed = TRUE;  // (already so the first time)
    INPUTCURSOR& rx = *krmShell.rxCursor;
    BYTE buf[16];
    std::memcpy(buf, late, std::strlen(late));
    rx = INPUTCURSOR{buf, static_cast<INT16>(std::strlen(late))};
    KrmPassOverLateEol();
    KrmPassOverLateEol();  // once only
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rx.next), rx.count), "login:");
  }
}

TEST(Reader, BadChecksAreQEvenForErrorPackets) {
  for (int check = 1; check <= 3; ++check) {
    std::string packet = Frame('E', 3, "Disk full", check);
    packet[6] ^= 0x01;
    Reader r(check);
    std::vector<Got> got = r.Push(packet + Frame('Y', 4, "", check));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 'Q');
    EXPECT_EQ(got[1].type, 'Y');
  }
}

TEST(Reader, LengthsBeyondTheFieldAndBelowTheCheck) {
  // LEN announcing 96 data bytes: cut to 91, the rest taken as the check.
  std::string longOne =
      std::string("\x01") + static_cast<char>(32 + 96 + 3) + " D" + std::string(96, 'x') + "!\r";
  Reader r;
  std::vector<Got> got = r.Push(longOne + Frame('Y', 1, ""));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, 'Q');
  EXPECT_EQ(got[0].data, std::string(91, 'x'));
  EXPECT_EQ(got[1].type, 'Y');

  // LEN too small for the check: no data, the next byte is the check.
  std::string header = std::string(1, static_cast<char>(32 + 1)) + "!Y";
  Reader small;
  got = small.Push("\x01" + header + Check(header, 1) + "\r");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Got{'Y', 1, ""}));
  EXPECT_LT(krmRx.length, 0);
}

TEST(Reader, OnlyTheInboundMarkStartsAPacket) {
  Reader r;
  krmLink.rMark = 2;
  std::string packet = Frame('Y', 5, "m");
  packet[0] = '\x02';
  std::vector<Got> got = r.Push(Frame('Y', 4, "") + packet);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Got{'Y', 5, "m"}));
}

// Bytes lost on the line: a packet whose end-of-line comes before its check
// is complete is bad at once (nothing more would ever complete it); a mark
// inside a packet begins the next one; a mark in place of the end-of-line
// is left to its own packet.
TEST(Reader, LostBytesCostOnlyTheDamagedPacket) {
  for (int check = 1; check <= 3; ++check) {
    std::string d = Frame('D', 5, "lost and found", check), next = Frame('Y', 6, "", check);
    struct {
      const char* what;
      std::string stream;
      std::string types;  // of the packets reported
    } cases[] = {
        {"a data byte", d.substr(0, 6) + d.substr(7), "Q"},
        {"the length", d.substr(0, 1) + d.substr(2), "Q"},
        {"a check byte", d.substr(0, d.size() - 2) + "\r", "Q"},
        {"the tail", d.substr(0, 9) + next, "Y"},
        {"the end-of-line", d.substr(0, d.size() - 1) + next, "DY"},
    };
    for (auto& c : cases) {
      Reader r(check);
      std::string types;
      for (const Got& g : r.Push(c.stream)) {
        types += g.type;
        if (g.type == 'D') {
          EXPECT_EQ(g.data, "lost and found");
        }
      }
      EXPECT_EQ(types, c.types) << c.what << ", check " << check;
      EXPECT_EQ(r.Unconsumed(), 0) << c.what;
    }
  }
}

TEST(Reader, ATimeoutAbandonsAHalfReadPacket) {
  Reader r;
  std::string packet = Frame('D', 1, "half and half");
  EXPECT_TRUE(r.Push(packet.substr(0, 8)).empty());
  KrmPacketTimedOut();
  std::vector<Got> got = r.Push("");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 'T');
  // The rest of the abandoned packet is noise to the next hunt.
  got = r.Push(packet.substr(8) + Frame('D', 2, "next"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Got{'D', 2, "next"}));
}

TEST(Reader, ATimeoutDoesNotReplaceAPacketAlreadyComplete) {
  Reader r;
  KrmOwnError(KRMS_CANCELLED);
  KrmPacketTimedOut();
  std::vector<Got> got = r.Push("");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 'E');
}

TEST(Reader, EveryByteValueIsData) {
  // Received bytes keep all 8 bits; a raw field of any bytes but the mark
  // and the end-of-line is stored as it came.
  std::string data;
  for (int i = 2; i < 256 && data.size() < 91; i += 3)
    if (i != '\r') data += static_cast<char>(i);
  Reader r;
  std::vector<Got> got = r.Push(Frame('D', 9, data));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, data);
}

}  // namespace
}  // namespace krmtest
