// Sending a batch to a peer scripted by the test: the exchange, data fields
// filled from the file, acknowledgements by NAK, retries, the send delay,
// failures and the cancel kinds as the peer sees them.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit/progress.h"
#include "kermit_fixture.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace krmtest {
namespace {

class SendTest : public KermitTest {
 protected:
  // Acknowledges `header` (an F) and every packet after it up to and with
  // the Z; returns the file's decoded data. `z` receives the Z packet.
  std::string TakeFile(const Packet& header, int check = 1, Packet* z = nullptr) {
    EXPECT_EQ(header.type, 'F');
    Peer('Y', header.seq, header.data, check);
    std::string data;
    for (;;) {
      Packet p = SentOne(check);
      if (p.type == 'D') {
        data += Unquote(p.data);
        Peer('Y', p.seq, "", check);
        continue;
      }
      EXPECT_EQ(p.type, 'Z') << p;
      if (z) *z = p;
      Peer('Y', p.seq, "", check);
      return data;
    }
  }
};

TEST_F(SendTest, ABatchOfTextBinaryAndEmptyFiles) {
  Init();
  std::string text = "line one\r\nline two\n#hash ~tilde &amp\r\n";
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  WriteFile("a.txt", text);
  WriteFile("b.bin", binary + binary);
  WriteFile("empty.dat", "");
  Packet f = BeginSend({"a.txt", "b.bin", "empty.dat"});
  EXPECT_EQ(f.seq, 1);
  EXPECT_EQ(f.data, "a.txt");
  EXPECT_EQ(TakeFile(f), text);
  f = SentOne();
  EXPECT_EQ(f.data, "b.bin");
  EXPECT_EQ(TakeFile(f), binary + binary);
  f = SentOne();
  EXPECT_EQ(f.data, "empty.dat");
  // An empty file: F, then Z at once.
  Peer('Y', f.seq, "");
  Packet z = SentOne();
  EXPECT_EQ(z.type, 'Z');
  EXPECT_EQ(z.data, "");
  EXPECT_EQ(z.seq, (f.seq + 1) % 64);
  Peer('Y', z.seq);
  EndWithB();
  EXPECT_EQ(boxes_.size(), 1u);
}

// What a transfer reports, recorded by a sink of the test's own in place of
// the windows: the protocol runs whole without them.
struct Recorded {
  std::vector<std::string> events;
  std::map<int, std::string> texts;
  std::map<int, DWORD> numbers;  // the newest value of each count
} recorded;

const KRMSTATUSSINK kRecorder = {
    [] { recorded.events.push_back("started"); },
    [](int field, const char* text) { recorded.texts[field] = text; },
    [](int field, DWORD value) { recorded.numbers[field] = value; },
    [](const char* summary) { recorded.events.push_back(std::string("agreed ") + summary); },
    [] { recorded.events.push_back("counts"); },
    [](const char* message) { recorded.events.push_back(std::string("ended ") + (message ? message : "-")); },
};

TEST_F(SendTest, TheTransferReportsThroughTheStatusSinkAlone) {
  Init("Verbose=1\n");
  recorded = Recorded{};
  KRMSTATUSSINK windows = krmStatus;
  krmStatus = kRecorder;
  WriteFile("a.txt", std::string(300, 'x'));
  Packet f = BeginSend({"a.txt"});
  EXPECT_EQ(TakeFile(f), std::string(300, 'x'));
  Packet b = SentOne();
  EXPECT_EQ(b.type, 'B');
  Peer('Y', b.seq);
  krmStatus = windows;
  EXPECT_FALSE(KrmTransferActive());
  EXPECT_TRUE(boxes_.empty()) << "the closing message went past the sink";
  EXPECT_EQ(recorded.events, (std::vector<std::string>{"started", "counts", "ended Transaction Done"}));
  EXPECT_EQ(recorded.texts[KRMF_FILE], "a.txt");
  EXPECT_EQ(recorded.texts[KRMF_SAVEDAS], "a.txt");  // the peer's acknowledgement of the header
  EXPECT_EQ(recorded.numbers[KRMF_BYTES], 300u);
  EXPECT_EQ(recorded.numbers[KRMF_PERCENT], 100u);
  EXPECT_EQ(recorded.numbers[KRMF_PACKETS], static_cast<DWORD>(b.seq));  // S is packet 0
  EXPECT_EQ(recorded.numbers.count(KRMF_RETRIES), 0u);
}

TEST_F(SendTest, EveryCheckTypeAfterTheSendInit) {
  for (int check = 1; check <= 3; ++check) {
    SCOPED_TRACE(check);
    Init("BlockCheck=" + std::to_string(check) + "\n");
    boxes_.clear();
    WriteFile("c.txt", "checked " + std::to_string(check));
    KrmSetSendList({"c.txt"});
    Command(KRM_SEND);
    Packet s = SentOne();
    EXPECT_EQ(s.data.substr(0, 9), std::string("p% @-#Y") + static_cast<char>('0' + check) + "~");
    Peer('Y', 0, PeerInit(std::string("Y") + static_cast<char>('0' + check) + "~"));
    EXPECT_EQ(TakeFile(SentOne(check), check), "checked " + std::to_string(check));
    EndWithB(check);
    Detach();
  }
}

// Our Send-Init announces the outbound prefix and our data is prefixed with
// it, whatever prefix the peer announces for its own packets; the peer's
// answers are decoded with the peer's.
TEST_F(SendTest, DataCarriesTheControlPrefixWeAnnounce) {
  Init("sQuote=33\n");  // '!'
  std::string bytes = std::string("ctl\x01\x1f\x7f\r\n # ! \x81\xff") + "end";
  WriteFile("p.bin", bytes);
  KrmSetSendList({"p.bin"});
  Command(KRM_SEND);
  Packet s = SentOne();
  EXPECT_EQ(s.data.substr(0, 6), "p% @-!");
  Peer('Y', 0, "~% @-~N1 ");  // the peer prefixes with '~'
  Packet f = SentOne();
  EXPECT_EQ(f.data, "p.bin");
  Peer('Y', f.seq, "~p.bin~M");  // the name it stores under, "p.bin\r"
  Packet d = SentOne();
  EXPECT_EQ(d.data, std::string("ctl!A!_!?!M!J # !! !\xc1!\xbf") + "end");
  EXPECT_EQ(Unquote(d.data, '!'), bytes);
  Peer('Y', d.seq);
  EXPECT_EQ(SentOne().type, 'Z');
}

// Without a BlockCheck in the profile we offer the 3-byte CRC; a peer that
// answers with 1, or with a block that stops before the check type (a boot
// loader's), gets the 1-character check, and one that takes 3 gets 3.
TEST_F(SendTest, TheCrcIsOfferedAndAPeerThatTakesOnlyOneGetsOne) {
  struct {
    std::string answer;
    int check;
  } cases[] = {{PeerInit("N1 "), 1}, {"~% @-", 1}, {"~% @-#N", 1}, {PeerInit("N3 "), 3}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Init();
    boxes_.clear();
    WriteFile("k.txt", "checked\r\n");
    KrmSetSendList({"k.txt"});
    Command(KRM_SEND);
    Packet s = SentOne();
    EXPECT_EQ(s.data.substr(7, 1), "3");
    Peer('Y', 0, c.answer);
    EXPECT_EQ(TakeFile(SentOne(c.check), c.check), "checked\r\n");
    EndWithB(c.check);
    Detach();
  }
}

TEST_F(SendTest, RepeatAndEighthBitPrefixesOnASevenBitLine) {
  Init("", 7);
  std::string data = std::string(300, '\xE9') + "\x81\x01~&#";
  WriteFile("r.bin", data);
  KrmSetSendList({"r.bin"});
  Command(KRM_SEND);
  Packet s = SentOne();
  EXPECT_EQ(s.data.substr(6, 3), "&3~");
  Peer('Y', 0, PeerInit("Y1~"));
  Packet f = SentOne();
  Peer('Y', f.seq, "");
  // Runs as long as a read (91, 91, 91, 27), high bits prefixed, prefix
  // characters quoted; the field is not full after the first read, so
  // reading goes on to the end of the file.
  Packet d = SentOne();
  EXPECT_EQ(d.data, "~{&i~{&i~{&i~;&i&#A#A#~#&##");
  for (unsigned char c : d.data) EXPECT_LT(c, 128);
  Peer('Y', d.seq, "");
  EXPECT_EQ(SentOne().type, 'Z');
}

TEST_F(SendTest, ANakForTheNextPacketAcknowledgesAcrossTheWrap) {
  Init();
  WriteFile("long.txt", std::string(80 * 91, 'q') + "tail");
  Packet f = BeginSend({"long.txt"}, PeerInit("N1 "));
  Peer('Y', f.seq, "");
  std::string got;
  for (;;) {
    Packet d = SentOne();
    if (d.type != 'D') {
      EXPECT_EQ(d.type, 'Z');
      break;
    }
    got += d.data;
    if (d.seq == 63) {
      Peer('N', 0);  // a NAK for the next packet: the current one arrived
      Packet next = SentOne();
      EXPECT_EQ(next.type, 'D');
      EXPECT_EQ(next.seq, 0);
      got += next.data;
      Peer('Y', next.seq);
      continue;
    }
    Peer('Y', d.seq);
  }
  EXPECT_EQ(got, std::string(80 * 91, 'q') + "tail");
  EXPECT_EQ(krm.totalRetries, 0);
}

TEST_F(SendTest, RetryLimitOneRetransmitsOnceThenEnds) {
  Init("RetryLimit=1\n");
  WriteFile("r.txt", "x");
  Packet f = BeginSend({"r.txt"});
  Peer('N', f.seq);
  Packet again = SentOne();
  EXPECT_EQ(again.type, 'F');
  EXPECT_EQ(again.seq, f.seq);
  EXPECT_EQ(again.data, f.data);
  Peer('N', f.seq);
  Packet e = SentOne();
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.seq, f.seq);
  EXPECT_EQ(e.data, "Retry Limit Exceeded");
  ExpectSilence();
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Retry Limit Exceeded");
}

// Every file was acknowledged when the end of the batch goes. Its answer
// lost, the peer has taken it and left: silent through every retransmission
// of the end, the transfer is complete. A peer that speaks meanwhile is
// still there (it did not get the end), and the limit ends it as any other.
TEST_F(SendTest, AnEndOfBatchUnansweredBySilenceIsDoneAndOtherwiseTheLimit) {
  for (bool peerSpeaks : {false, true}) {
    SCOPED_TRACE(peerSpeaks ? "the peer asks for the end again" : "the peer is silent");
    Init("RetryLimit=2\n");
    WriteFile("e.txt", "x");
    EXPECT_EQ(TakeFile(BeginSend({"e.txt"})), "x");
    Packet b = SentOne();
    ASSERT_EQ(b.type, 'B');
    for (int retry = 0; retry < 2; ++retry) {
      if (peerSpeaks && retry == 0) {
        Peer('N', b.seq);
      } else {
        KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
        Feed("");
      }
      EXPECT_EQ(SentOne().type, 'B');
    }
    KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
    Feed("");
    if (peerSpeaks) {
      EXPECT_EQ(SentOne().type, 'E');
    }
    ExpectSilence();
    EXPECT_FALSE(KrmTransferActive());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], peerSpeaks ? "Kermit: Retry Limit Exceeded" : "Kermit: Transaction Done");
    Detach();
    boxes_.clear();
  }
}

TEST_F(SendTest, AWrongNumberIsARetry) {
  Init();
  WriteFile("w.txt", "x");
  Packet f = BeginSend({"w.txt"});
  Peer('Y', 0, "");  // the acknowledgement of the Send-Init, again
  Packet again = SentOne();
  EXPECT_EQ(again.type, 'F');
  EXPECT_EQ(krm.retries, 1);
  EXPECT_EQ(TakeFile(f), "x");
}

// A packet sent again on a timeout may arrive twice and be answered twice.
// The second answer is an echo: retransmitting on it would send every later
// packet twice, for ever. It is passed over, and the timeout still runs
// from the packet sent.
TEST_F(SendTest, TheEchoOfAnExtraTransmissionIsPassedOver) {
  Init();
  WriteFile("w.txt", "x");
  std::string init = PeerInit("N1 ");
  init[1] = static_cast<char>(32 + 2);  // the peer wants a 2-second timeout
  KrmSetSendList({"w.txt"});
  Command(KRM_SEND);
  SentOne();
  KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
  Feed("");
  EXPECT_EQ(SentOne().type, 'S');  // the Send-Init went twice
  Peer('Y', 0, init);
  Packet f = SentOne();
  EXPECT_EQ(f.type, 'F');
  plat::testing::RunLoopUntil([] { return false; }, 1200);
  Peer('Y', 0, init);  // the answer to the second Send-Init
  ExpectSilence();
  EXPECT_EQ(krm.retries, 0);
  EXPECT_TRUE(plat::testing::RunLoopUntil([] { return krmRx.state == KR_COMPLETE; }, 1400))
      << "the timeout was put off";
  Feed("");
  EXPECT_EQ(SentOne().type, 'F');
  Peer('Y', 0, init);  // no echo is due any more: a request for the header again
  EXPECT_EQ(SentOne().type, 'F');
  EXPECT_EQ(krm.retries, 2);
  EXPECT_EQ(TakeFile(f), "x");
}

// The receiver repeats its last acknowledgement on a timeout too: one that
// crossed the file header on the line has the header sent again, so the
// header arrives twice and is answered twice. The second answer is an echo
// like the one above; taken as a request it would start the same endless
// doubling.
TEST_F(SendTest, AnEchoAfterARepeatedAcknowledgementIsPassedOver) {
  Init();
  WriteFile("c.txt", std::string(200, 'c'));
  Packet f = BeginSend({"c.txt"});
  Peer('Y', 0, PeerInit());  // the receiver's timeout, crossing the header
  EXPECT_EQ(SentOne().type, 'F');
  Peer('Y', f.seq, "");
  Packet d = SentOne();
  EXPECT_EQ(d.type, 'D');
  Peer('Y', f.seq, "");  // the answer to the second header
  ExpectSilence();
  // Only one echo was due: a second repeat is the receiver's request.
  Peer('Y', f.seq, "");
  Packet again = SentOne();
  EXPECT_EQ(again.type, 'D');
  EXPECT_EQ(again.seq, d.seq);
  EXPECT_EQ(krm.totalRetries, 2);
}

// The Send-Init is acknowledged only by the reply that carries the peer's
// parameters: a NAK for packet 1 makes it go again.
TEST_F(SendTest, ANakForPacketOneRepeatsTheSendInit) {
  Init();
  WriteFile("s.txt", "x");
  KrmSetSendList({"s.txt"});
  Command(KRM_SEND);
  Packet s = SentOne();
  Peer('N', 1);
  Packet again = SentOne();
  EXPECT_EQ(again.type, 'S');
  EXPECT_EQ(again.data, s.data);
  Peer('Y', 0, PeerInit());
  EXPECT_EQ(TakeFile(SentOne()), "x");
}

TEST_F(SendTest, TheSendDelayHoldsTheSendInit) {
  Init("SendDelay=1\nTimer=0\n");
  WriteFile("d.txt", "x");
  KrmSetSendList({"d.txt"});
  Command(KRM_SEND);
  Feed("");
  ExpectSilence();
  // A stray timeout meanwhile neither sends nor loses the Send-Init.
  KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
  Feed("");
  ExpectSilence();
  EXPECT_TRUE(plat::testing::RunLoopUntil([] { return !krm.sendDelayPending; }, 3000));
  Feed("");
  EXPECT_EQ(SentOne().type, 'S');
}

// A cancel during the delay ends the transfer at the next pass, with no
// Send-Init.
TEST_F(SendTest, ACancelDuringTheSendDelayIsTakenAtOnce) {
  Init("SendDelay=60\n");
  WriteFile("d.txt", "x");
  KrmSetSendList({"d.txt"});
  Command(KRM_SEND);
  Feed("");
  ExpectSilence();
  Command(KRM_CANCEL_ABRUPTLY);
  EXPECT_EQ(SentOne().type, 'E');
  Feed("");
  EXPECT_FALSE(KrmTransferActive());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Transaction Cancelled"});
  ExpectSilence();
}

TEST_F(SendTest, WithoutDelayTheSendInitGoesOutWithTheCommand) {
  Init();
  WriteFile("d.txt", "x");
  KrmSetSendList({"d.txt"});
  Command(KRM_SEND);
  EXPECT_EQ(SentOne().type, 'S');
}

TEST_F(SendTest, AFileThatCannotBeOpenedFailsWithItsText) {
  Init();
  Packet e = BeginSend({"no-such-file"});
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.data, "Cannot Open File To Send");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Cannot Open File To Send"});
}

TEST_F(SendTest, NamesAreAnnouncedWithoutTheirDirectory) {
  Init();
  mkdir("sub dir", 0755);
  WriteFile("sub dir/a long name with spaces.data", "spaced");
  Packet f = BeginSend({"sub dir/a long name with spaces.data"});
  EXPECT_EQ(f.data, "a long name with spaces.data");
  EXPECT_EQ(TakeFile(f), "spaced");
  EndWithB();
}

TEST_F(SendTest, PeerErrorEndsWithItsText) {
  Init();
  WriteFile("p.txt", "x");
  BeginSend({"p.txt"});
  Peer('E', 9, "Refused");
  ExpectSilence();
  EXPECT_FALSE(KrmTransferActive());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Refused"});
  EXPECT_EQ(ReadFile("p.txt"), "x");  // a sent file is never deleted
}

// ---- Cancelling -------------------------------------------------------------------

TEST_F(SendTest, CancelFileEndsTheFileWithDAndGoesOn) {
  Init("sMaxpktlen=20\n");
  WriteFile("one.txt", std::string(100, '1'));
  WriteFile("two.txt", "2");
  Packet f = BeginSend({"one.txt", "two.txt"}, PeerInit("N1 ").replace(0, 1, 1, 32 + 20));
  Peer('Y', f.seq);
  Packet d = SentOne();
  EXPECT_EQ(d.type, 'D');
  Command(KRM_CANCEL_FILE);
  Peer('Y', d.seq);
  Packet z = SentOne();
  EXPECT_EQ(z.type, 'Z');
  EXPECT_EQ(z.data, "D");
  Peer('Y', z.seq);
  f = SentOne();
  EXPECT_EQ(f.data, "two.txt");
  EXPECT_EQ(TakeFile(f), "2");
  EndWithB();
}

TEST_F(SendTest, PeerXAndZAnswersCancelTheFileAndTheBatch) {
  Init("sMaxpktlen=20\n");
  WriteFile("one.txt", std::string(100, '1'));
  WriteFile("two.txt", std::string(100, '2'));
  WriteFile("three.txt", "3");
  Packet f = BeginSend({"one.txt", "two.txt", "three.txt"}, PeerInit("N1 ").replace(0, 1, 1, 32 + 20));
  Peer('Y', f.seq);
  Packet d = SentOne();
  Peer('Y', d.seq, "X");
  Packet z = SentOne();
  EXPECT_EQ(z.data, "D");
  Peer('Y', z.seq);
  f = SentOne();
  EXPECT_EQ(f.data, "two.txt");
  Peer('Y', f.seq);
  d = SentOne();
  Peer('Y', d.seq, "Z");
  z = SentOne();
  EXPECT_EQ(z.data, "D");
  Peer('Y', z.seq);
  EndWithB();  // three.txt is never opened
}

TEST_F(SendTest, CancelBatchWhileTheEndOfFileIsOutstanding) {
  Init();
  WriteFile("one.txt", "1");
  WriteFile("two.txt", "2");
  Packet f = BeginSend({"one.txt", "two.txt"});
  Peer('Y', f.seq);
  Packet d = SentOne();
  Peer('Y', d.seq);
  Packet z = SentOne();
  EXPECT_EQ(z.data, "");
  Command(KRM_CANCEL_BATCH);
  Peer('Y', z.seq);
  EndWithB();
}

TEST_F(SendTest, CancelBatchBeforeTheFirstHeaderFailsTheOpen) {
  Init();
  WriteFile("one.txt", "1");
  KrmSetSendList({"one.txt"});
  Command(KRM_SEND);
  SentOne();
  Command(KRM_CANCEL_BATCH);
  Peer('Y', 0, PeerInit());
  Packet e = SentOne();
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.data, "Cannot Open File To Send");
}

// Both tell the peer once it has answered the packet on its way (a peer
// that takes one packet at a time drops what comes before its answer), as
// the packet it then waits for, and end at that pass.
TEST_F(SendTest, CancelNicelyAndAbruptly) {
  struct Case {
    int command;
    char answer;     // the peer's answer to the file header
    int seqFromHeader;  // the error packet's number, from the header's
  };
  const Case cases[] = {
      {KRM_CANCEL_NICELY, 'Y', 1},    // taken: the peer waits for the next one
      {KRM_CANCEL_ABRUPTLY, 'Y', 1},
      {KRM_CANCEL_NICELY, 'N', 0},    // asked for again: it still waits for this one
      {KRM_CANCEL_ABRUPTLY, 'T', 0},  // no answer: the timeout
  };
  Init();
  WriteFile("n.txt", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.answer) + " " + std::to_string(c.command));
    boxes_.clear();
    Packet f = BeginSend({"n.txt"});
    Command(c.command);
    ExpectSilence();
    EXPECT_TRUE(KrmTransferActive());
    if (c.answer == 'T') {
      KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
      Feed("");
    } else {
      Peer(c.answer, f.seq);
    }
    Packet e = SentOne();
    EXPECT_EQ(e.type, 'E');
    EXPECT_EQ(e.seq, (f.seq + c.seqFromHeader) % 64);
    EXPECT_EQ(e.data, "Transaction Cancelled");
    ExpectSilence();
    EXPECT_FALSE(KrmTransferActive());
    EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Transaction Cancelled"});
    EXPECT_EQ(ReadFile("n.txt"), "x");
  }
}

TEST_F(SendTest, ACompressibleFileFillsPacketsToAboutHalf) {
  Init();
  WriteFile("z.bin", std::string(2000, 'z'));
  Packet f = BeginSend({"z.bin"}, PeerInit("N1~"));
  Peer('Y', f.seq);
  Packet d = SentOne();
  // Max data 91: reading stops once the field holds half of it.
  EXPECT_GE(d.data.size(), 91u / 2);
  EXPECT_LE(d.data.size(), 91u / 2 + 3);
  EXPECT_EQ(d.data.substr(0, 3), "~{z");  // a run as long as one read
}

}  // namespace
}  // namespace krmtest
