// Receiving against a peer scripted by the test: the exchange, sequence
// numbers and retries, error packets, and the cancel kinds as the peer sees
// them.
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit_fixture.h"
#include "plat/comm.h"
#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/state.h"

namespace krmtest {
namespace {

class ReceiveTest : public KermitTest {
 protected:
  // S, then F for `name`: returns the acknowledgement of F.
  Packet Announce(const std::string& name, const std::string& init = PeerInit(), int check = 1) {
    Packet ack = BeginReceive(init);
    EXPECT_EQ(ack.type, 'Y');
    Peer('F', 1, Quote(name), check);
    return SentOne(check);
  }
};

TEST_F(ReceiveTest, AFileWithEveryCheckType) {
  for (int check = 1; check <= 3; ++check) {
    SCOPED_TRACE(check);
    Init();
    boxes_.clear();
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    Command(KRM_RECEIVE);
    Peer('S', 0, PeerInit(std::string("N") + static_cast<char>('0' + check) + " "));
    Packet init = SentOne();
    EXPECT_EQ(init.type, 'Y');
    EXPECT_EQ(init.seq, 0);
    // Our block echoes the check type taken; the 8-bit line offers 'Y'.
    EXPECT_EQ(init.data, std::string("p% @-#Y") + static_cast<char>('0' + check) + "~");

    std::string name = "data" + std::to_string(check) + ".bin";
    Peer('F', 1, name, check);
    Packet ack = SentOne(check);
    EXPECT_EQ(ack.type, 'Y');
    EXPECT_EQ(ack.seq, 1);
    EXPECT_EQ(ack.data, name);
    int seq = 2;
    for (size_t at = 0; at < bytes.size(); at += 40, ++seq) {
      Peer('D', seq, Quote(bytes.substr(at, 40)), check);
      ack = SentOne(check);
      EXPECT_EQ(ack.type, 'Y');
      EXPECT_EQ(ack.seq, seq);
      EXPECT_EQ(ack.data, "");
    }
    Peer('Z', seq, "", check);
    EXPECT_EQ(SentOne(check).seq, seq);
    Peer('B', seq + 1, "", check);
    EXPECT_EQ(SentOne(check).type, 'Y');
    EXPECT_FALSE(KrmTransferActive());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Kermit: Transaction Done");
    EXPECT_EQ(ReadFile(name), bytes);
    Detach();
  }
}

// The peer announces '!' as the prefix of its packets and prefixes its
// controls with it: the file gets the bytes; a '#' in the data is a plain
// character. Our own answers carry the prefix we announce.
TEST_F(ReceiveTest, DataIsDecodedWithTheControlPrefixThePeerAnnounces) {
  Init("sQuote=38\n");  // '&'
  std::string bytes = std::string("ctl\x01\x1f\x7f\r\n # ! & \x81\xff") + "end";
  Command(KRM_RECEIVE);
  Peer('S', 0, "~% @-!N1 ");
  Packet init = SentOne();
  EXPECT_EQ(init.data, "p% @-&Y1~");
  Peer('F', 1, Quote("a&b.bin", '!'));
  EXPECT_EQ(SentOne().data, "a&&b.bin");  // the stored name, in our prefix
  std::string field = Quote(bytes, '!');
  EXPECT_EQ(field, std::string("ctl!A!_!?!M!J # !! & !\xc1!\xbf") + "end");
  Peer('D', 2, field);
  EXPECT_EQ(SentOne().type, 'Y');
  Peer('Z', 3);
  SentOne();
  Peer('B', 4);
  SentOne();
  EXPECT_EQ(boxes_.back(), "Kermit: Transaction Done");
  EXPECT_EQ(ReadFile("a&b.bin"), bytes);
}

// A sender that names the 1-character check, or none, is answered with 1
// and checked with 1, whatever we would have offered.
TEST_F(ReceiveTest, APeerThatTakesOnlyOneCheckGetsOne) {
  for (std::string init : {PeerInit("N1 "), std::string("~% @-#"), std::string("~% @")}) {
    SCOPED_TRACE(init);
    Init();
    boxes_.clear();
    EXPECT_EQ(krmSettings.blockCheck, 3);
    Command(KRM_RECEIVE);
    Peer('S', 0, init);
    EXPECT_EQ(SentOne().data.substr(7, 1), "1");
    Peer('F', 1, "one.txt");
    EXPECT_EQ(SentOne(1).data, "one.txt");
    Peer('D', 2, "x");
    Peer('Z', 3);
    Peer('B', 4);
    EXPECT_EQ(Sent(1, 3).size(), 3u);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Transaction Done"});
    EXPECT_EQ(ReadFile("one.txt"), "x");
    std::remove("one.txt");
    Detach();
  }
}

TEST_F(ReceiveTest, TakenNameIsNumberedAndReportedInTheAcknowledgement) {
  Init();
  WriteFile("REPORT.TXT", "mine");
  EXPECT_EQ(Announce("C:\\OUT\\REPORT.TXT").data, "REPORT01.TXT");
  Peer('D', 2, "theirs");
  Peer('Z', 3);
  EXPECT_EQ(Sent(1, 2).size(), 2u);
  EXPECT_EQ(ReadFile("REPORT.TXT"), "mine");
  EXPECT_EQ(ReadFile("REPORT01.TXT"), "theirs");
}

// Without Filewarn a file that arrives whole replaces the one of its name;
// one that fails (Discard off) is kept beside it, never over it.
TEST_F(ReceiveTest, OnlyAWholeFileReplacesAnExistingOne) {
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    Init("Filewarn=0\nDiscard=0\n");
    WriteFile("keep.txt", "mine");
    Announce("keep.txt");
    Peer('D', 2, "theirs");
    SentOne();
    EXPECT_EQ(ReadFile("keep.txt"), "mine");  // still while it arrives
    if (whole) {
      Peer('Z', 3);
      EXPECT_EQ(SentOne().type, 'Y');
      EXPECT_EQ(ReadFile("keep.txt"), "theirs");
    } else {
      Peer('E', 3, "Disk full");
      EXPECT_EQ(ReadFile("keep.txt"), "mine");
      EXPECT_EQ(ReadFile("keep0001.txt"), "theirs");
    }
    Detach();
    std::remove("keep.txt");
  }
}

TEST_F(ReceiveTest, ADuplicateDataPacketIsAnsweredAgainAndNotWrittenTwice) {
  Init();
  Announce("dup.txt");
  Peer('D', 2, "hello");
  Packet first = SentOne();
  Peer('D', 2, "hello");  // the peer missed our acknowledgement
  Packet again = SentOne();
  EXPECT_EQ(again.type, first.type);
  EXPECT_EQ(again.seq, 2);
  EXPECT_EQ(krm.retries, 1);
  Peer('D', 3, " world");
  EXPECT_EQ(SentOne().seq, 3);
  EXPECT_EQ(krm.retries, 0);
  Peer('Z', 4);
  SentOne();
  EXPECT_EQ(ReadFile("dup.txt"), "hello world");
}

TEST_F(ReceiveTest, TimeoutsNakUntilTheRetryLimit) {
  Init("RetryLimit=1\n");
  Command(KRM_RECEIVE);
  KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
  Feed("");
  Packet nak = SentOne();  // nothing sent yet: a NAK for the Send-Init
  EXPECT_EQ(nak.type, 'N');
  EXPECT_EQ(nak.seq, 0);
  EXPECT_TRUE(KrmTransferActive());
  KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
  Feed("");
  Packet e = SentOne();  // the peer is told why
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.seq, 0);
  EXPECT_EQ(e.data, "Retry Limit Exceeded");
  ExpectSilence();
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Retry Limit Exceeded");
}

// A bad packet, one cut short on the line (it is not left waiting for bytes
// that will never come) and a timeout are each answered at once with the
// last acknowledgement.
TEST_F(ReceiveTest, BadPacketsAndTimeoutsRepeatTheLastAcknowledgement) {
  Init();
  Announce("q.txt");
  Peer('D', 2, "abc");
  Packet ack = SentOne();
  std::string flipped = Frame('D', 3, "def");
  flipped[5] ^= 1;
  std::string cut = Frame('D', 3, "def");
  cut.erase(5, 1);  // a byte lost: the end-of-line comes before the check is complete
  for (const std::string& bytes : {flipped, cut, std::string()}) {
    if (bytes.empty()) KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
    Feed(bytes);
    Packet again = SentOne();
    EXPECT_EQ(again.type, 'Y') << testing::PrintToString(bytes);
    EXPECT_EQ(again.seq, ack.seq);
  }
  EXPECT_EQ(krm.totalRetries, 3);
  Peer('D', 3, "def");
  EXPECT_EQ(SentOne().seq, 3);
  Peer('Z', 4);
  SentOne();
  EXPECT_EQ(ReadFile("q.txt"), "abcdef");
}

// A damaged byte the line turned into an XOFF holds our output. The peer
// waits for our answer and repeats its packet at each of its timeouts, which
// restarts our timer each time, so no timeout here would ever lift the hold:
// every packet is written past it.
TEST_F(ReceiveTest, AnXoffMadeUpByTheLineDoesNotHoldTheAnswer) {
  Init();
  DCB dcb;
  GetCommState(shell.commId, &dcb);
  dcb.fOutX = 1;
  SetCommState(&dcb);
  Announce("h.txt");
  EscapeCommFunction(shell.commId, SETXOFF);
  Peer('D', 2, "held");
  Packet ack = SentOne();
  EXPECT_EQ(ack.type, 'Y');
  EXPECT_EQ(ack.seq, 2);
}

// A Send-Init repeated after this side switched to the negotiated check (the
// peer missed the reply) is still read, with its one-character check, and
// answered with the same reply.
TEST_F(ReceiveTest, ARepeatedSendInitIsReadAfterTheSwitch) {
  Init();
  Command(KRM_RECEIVE);
  Peer('S', 0, PeerInit("N3 "));
  Packet init = SentOne();
  Peer('S', 0, PeerInit("N3 "));
  Packet again = SentOne();
  EXPECT_EQ(again.type, 'Y');
  EXPECT_EQ(again.data, init.data);
  Peer('F', 1, "n.txt", 3);
  EXPECT_EQ(SentOne(3).data, "n.txt");
}

TEST_F(ReceiveTest, PeerErrorWithAnyNumberEndsWithItsTextAndDiscards) {
  Init();
  Announce("part.txt");
  Peer('D', 2, "partial");
  SentOne();
  EXPECT_FALSE(FileExists("part.txt"));  // not under its name until it is whole
  // A bad check on the error packet only makes it a retry.
  std::string bad = Frame('E', 40, "Disk full");
  bad[6] ^= 1;
  Feed(bad);
  EXPECT_EQ(SentOne().type, 'Y');
  EXPECT_TRUE(KrmTransferActive());
  Peer('E', 40, Quote("Disk full\r\n"));
  ExpectSilence();
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Disk full\r\n");
  EXPECT_FALSE(FileExists("part.txt"));
}

TEST_F(ReceiveTest, UnrecognizedTypesFailWithAnErrorPacket) {
  for (int type : {int{'X'}, int{'D'}, 200, int{'s'}, int{'v'}, int{'w'}}) {
    SCOPED_TRACE(type);
    Init();
    boxes_.clear();
    BeginReceive();
    Peer(static_cast<char>(type), 1, "?");  // no F yet: nothing else is expected
    Packet e = SentOne();
    EXPECT_EQ(e.type, 'E');
    EXPECT_EQ(e.data, "Unrecognized Packet Type");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Kermit: Unrecognized Packet Type");
    Detach();
  }
}

// A packet whose type is the letter of an internal event does not start a
// transfer over the one running: it fails it, and the file open goes.
TEST_F(ReceiveTest, APacketTypedLikeAnInternalEventIsUnrecognized) {
  for (char type : {'s', 'v', 'w'}) {
    SCOPED_TRACE(type);
    Init();
    boxes_.clear();
    Announce("open.txt");
    Peer('D', 2, "abc");
    SentOne();
    Peer(type, 3, "");
    Packet e = SentOne();
    EXPECT_EQ(e.type, 'E');
    EXPECT_EQ(e.data, "Unrecognized Packet Type");
    EXPECT_FALSE(KrmTransferActive());
    EXPECT_EQ(krmFile.handle, 0);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Kermit: Unrecognized Packet Type"});
    EXPECT_FALSE(FileExists("open.txt"));
    Detach();
  }
}

TEST_F(ReceiveTest, ANameThatCannotBeCreatedFailsWithFileOpenError) {
  Init();
  Packet e = Announce("...");
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.data, "File Open Error");
  EXPECT_EQ(boxes_.back(), "Kermit: File Open Error");
}

// A file the disk will not take fails with "File Write Error", whether
// that shows with a data packet or only when the last of it is written out
// at the end of the file; never "Transaction Done".
TEST_F(ReceiveTest, AFileTheDiskWillNotTakeFailsWithFileWriteError) {
  struct Case {
    size_t bytes, limit;
    char failsAt;  // the packet whose answer is the error
  } cases[] = {{300, 100, 'Z'}, {40000, 20000, 'D'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Init();
    boxes_.clear();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    Announce("big.bin");
    Packet answer;
    char answered = 0;
    int seq = 2;
    for (size_t at = 0; at < c.bytes && !answered; at += 60, ++seq) {
      Peer('D', seq % 64, Quote(std::string(60, static_cast<char>('a' + seq % 26))));
      answer = SentOne();
      if (answer.type == 'E') answered = 'D';
    }
    if (!answered) {
      Peer('Z', seq % 64, "");
      answer = SentOne();
      if (answer.type == 'E') answered = 'Z';
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(answered, c.failsAt);
    EXPECT_EQ(answer.data, "File Write Error");
    EXPECT_FALSE(KrmTransferActive());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Kermit: File Write Error");
    Detach();
  }
}

// ---- Cancelling ------------------------------------------------------------------

TEST_F(ReceiveTest, CancelFileAnswersXAndTheDiscardedFileGoes) {
  for (int discard : {1, 0}) {
    SCOPED_TRACE(discard);
    Init("Discard=" + std::to_string(discard) + "\n");
    Announce("cf.txt");
    Command(KRM_CANCEL_FILE);
    ExpectSilence();  // it waits for the next data packet
    Peer('D', 2, "abc");
    EXPECT_EQ(SentOne().data, "X");
    EXPECT_EQ(krm.cancel, KC_NONE);
    Peer('Z', 3, "D");
    EXPECT_EQ(SentOne().data, "");
    EXPECT_EQ(FileExists("cf.txt"), discard == 0);
    Peer('B', 4);
    SentOne();
    std::remove("cf.txt");
    Detach();
  }
}

TEST_F(ReceiveTest, CancelBatchAnswersZ) {
  Init();
  Announce("cb.txt");
  Command(KRM_CANCEL_BATCH);
  Peer('D', 2, "abc");
  EXPECT_EQ(SentOne().data, "Z");
  Peer('D', 3, "def");
  EXPECT_EQ(SentOne().data, "");
}

TEST_F(ReceiveTest, CancelNicelyTellsThePeerAtOnce) {
  Init();
  Announce("cn.txt");
  Peer('D', 2, "abc");
  SentOne();
  Command(KRM_CANCEL_NICELY);
  Packet e = SentOne();
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.seq, 3);
  EXPECT_EQ(e.data, "Transaction Cancelled");
  EXPECT_TRUE(boxes_.empty());  // the end comes with the next pass
  Feed("");
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Transaction Cancelled");
  EXPECT_FALSE(FileExists("cn.txt"));
}

TEST_F(ReceiveTest, CancelAbruptlyTellsThePeerAndEndsAtTheNextPass) {
  Init();
  Announce("ca.txt");
  Command(KRM_CANCEL_ABRUPTLY);
  Packet e = SentOne();
  EXPECT_EQ(e.type, 'E');
  EXPECT_EQ(e.seq, 2);
  EXPECT_EQ(e.data, "Transaction Cancelled");
  EXPECT_TRUE(boxes_.empty());
  // A timeout before the next pass does not lose the cancel.
  KRMDOTIMEOUT(hwnd_, WM_TIMER, IDT_KRMPACKET, 0);
  Feed(Frame('D', 2, "late"));
  ExpectSilence();
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Kermit: Transaction Cancelled");
  EXPECT_FALSE(FileExists("ca.txt"));
}

TEST_F(ReceiveTest, ClosingDuringATransferAsksAndCancelsNicely) {
  Init();
  Announce("close.txt");
  plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDNO;
  });
  EXPECT_EQ(KrmQueryClose(), IDNO);
  EXPECT_TRUE(KrmTransferActive());
  ExpectSilence();
  plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDYES;
  });
  EXPECT_EQ(KrmQueryClose(), IDYES);
  EXPECT_EQ(SentOne().data, "Transaction Cancelled");
  EXPECT_FALSE(FileExists("close.txt"));
  EXPECT_FALSE(KrmTransferActive());
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Abort the current file transfer",
                                               "Abort the current file transfer"}));
}

// The minimised window shows the packet count, low 16 bits as a signed number.
TEST_F(ReceiveTest, IconTextIsThePacketCount) {
  Init();
  std::vector<std::string> drawn;
  plat::testing::SetGdiRecorder([&](const plat::testing::GdiRecord& r) {
    if (r.kind == plat::testing::GdiRecord::Text) drawn.push_back(r.text);
  });
  HDC hdc = GetDC(hwnd_);
  for (DWORD count : {DWORD{0}, DWORD{1234}, DWORD{0x18000}}) {
    krm.packetCount = count;
    KrmDrawIconText(hwnd_, hdc);
  }
  ReleaseDC(hwnd_, hdc);
  plat::testing::SetGdiRecorder(nullptr);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0", "1234", "-32768"}));
}

TEST_F(ReceiveTest, MenuFollowsTheTransfer) {
  Init();
  HMENU menu = GetMenu(hwnd_);
  Command(KRM_RECEIVE);
  EXPECT_TRUE(GetMenuState(menu, KRM_RECEIVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, KRM_SET_PACKETS, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(menu, KRM_CANCEL_ABRUPTLY, MF_BYCOMMAND) & MF_GRAYED);
  Command(KRM_CANCEL_ABRUPTLY);
  Feed("");
  EXPECT_FALSE(GetMenuState(menu, KRM_RECEIVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, KRM_CANCEL_NICELY, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(KrmCommand(hwnd_, 10008));
  EXPECT_FALSE(KrmCommand(hwnd_, 125));
}

}  // namespace
}  // namespace krmtest
