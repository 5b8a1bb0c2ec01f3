// The wire: character transforms, the three block checks, packets as they
// are framed, and the Send-Init block with the rules that combine the two
// sides' blocks.
#include <gtest/gtest.h>

#include <string>

#include "kermit/wire.h"
#include "kermit_fixture.h"

namespace krmtest {
namespace {

const BYTE* B(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }
std::string Str(const BYTE* p, int n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Default settings, an 8-bit line, nothing of a peer taken yet.
void DefaultLink() {
  krmSettings = KRMSETTINGS{1, 1, 1, 1, 1, 1, 0, 10, 1, 1, 80, 80, 5, 5, 0, 0, 0, 0, 13, 13, '#', '#', 0, 4000, 16};
  KrmResetLink(TRUE);
}

TEST(Transforms, ToCharUnCharCtl) {
  struct {
    int x, tochar, unchar, ctl;
  } cases[] = {{0, 32, -32, 64}, {94, 126, 62, 30}, {63, 95, 31, 127}, {127, 159, 95, 63}};
  for (auto& c : cases) {
    EXPECT_EQ(KrmToChar(c.x), c.tochar);
    EXPECT_EQ(KrmUnChar(c.x), c.unchar);
    EXPECT_EQ(KrmCtl(c.x), c.ctl);
    EXPECT_EQ(KrmCtl(KrmCtl(c.x)), c.x);
  }
}

TEST(BlockChecks, KnownValues) {
  EXPECT_EQ(KrmCrc16(B("123456789"), 9), 0x2189);
  EXPECT_EQ(KrmCrc16(B(""), 0), 0);
  EXPECT_EQ(KrmSum12(B(std::string(20, '\xFF')), 20), (20 * 255) & 0xFFF);

  struct {
    int type;
    std::string covered, check;
  } cases[] = {
      {3, "123456789", Bytes({32 + 2, 32 + 6, 32 + 9})},  // 0x2189
      {1, "# Y", ">"},                                    // the empty acknowledgement
      {2, "# Y", Bytes({32 + 2, 32 + 28})},               // sum 0x9C
  };
  for (auto& c : cases) {
    BYTE out[3];
    KrmMakeCheck(c.type, B(c.covered), static_cast<int>(c.covered.size()), out);
    EXPECT_EQ(Str(out, c.type), c.check) << "type " << c.type;
    EXPECT_EQ(Check(c.covered, c.type), c.check) << "the test's own code, type " << c.type;
    EXPECT_TRUE(KrmCheckMatches(c.type, B(c.covered), static_cast<int>(c.covered.size()), out));
  }
}

TEST(BlockChecks, EveryCheckAgreesWithAnIndependentOneAndCatchesAFlippedBit) {
  std::string covered = "M!DSome data ~~ ## \x7F\x80\xFF";
  for (int type = 1; type <= 3; ++type) {
    BYTE out[3];
    KrmMakeCheck(type, B(covered), static_cast<int>(covered.size()), out);
    EXPECT_EQ(Str(out, type), Check(covered, type));
    std::string flipped = covered;
    flipped[5] ^= 0x04;
    EXPECT_FALSE(KrmCheckMatches(type, B(flipped), static_cast<int>(flipped.size()), out)) << type;
  }
}

TEST(BlockChecks, ACheckByteWithTheHighBitNeverMatches) {
  std::string covered = "# Y";
  BYTE out[1];
  KrmMakeCheck(1, B(covered), 3, out);
  BYTE high[1] = {static_cast<BYTE>(out[0] | 0x80)};
  EXPECT_FALSE(KrmCheckMatches(1, B(covered), 3, high));
}

TEST(Framing, SendInitAndAcknowledgementsByteForByte) {
  DefaultLink();
  BYTE init[10];
  ASSERT_EQ(KrmMakeInit(init), 9);
  KrmWritePacket('S', 0, 9, init);
  EXPECT_EQ(Str(krmSent.bytes, krmSent.length),
            Bytes({0x01, 0x2C, 0x20, 0x53, 0x70, 0x25, 0x20, 0x40, 0x2D, 0x23, 0x59, 0x31, 0x7E, 0x4F,
                   0x0D}));

  KrmWritePacket('Y', 0, 0, nullptr);
  EXPECT_EQ(Str(krmSent.bytes, krmSent.length), Bytes({0x01, 0x23, 0x20, 0x59, 0x3E, 0x0D}));

  krmLink.chkLen = 3;
  KrmWritePacket('Y', 1, 0, nullptr);
  EXPECT_EQ(Str(krmSent.bytes, krmSent.length), Bytes({0x01, 0x25, 0x21, 0x59, 0x2C, 0x5C, 0x49, 0x0D}));
}

TEST(Framing, OutboundMarkAndEndOfLineAreTheLinkValues) {
  DefaultLink();
  krmLink.sMark = 0;  // a mark of 0 still makes a packet to resend
  krmLink.sEol = 10;
  KrmWritePacket('D', 5, 3, B("abc"));
  std::string framed = Frame('D', 5, "abc");
  EXPECT_EQ(Str(krmSent.bytes, krmSent.length), std::string(1, '\0') + framed.substr(1, 7) + "\n");
}

// ---- The Send-Init block ------------------------------------------------------------

TEST(SendInit, SevenBitLineOffersTheEighthBitPrefix) {
  DefaultLink();
  KrmResetLink(FALSE);
  BYTE init[10];
  KrmMakeInit(init);
  EXPECT_EQ(init[6], '&');
  EXPECT_EQ(init[8], '~');
}

TEST(SendInit, FieldsOneToSixTakeTheirRangesAndFallBacks) {
  struct {
    std::string block;
    int maxl, time, npad, padc, eol, qctl;
  } cases[] = {
      {Bytes({32 + 94, 32 + 60, 32 + 94, 64 ^ 127, 32 + 31, '~'}), 94, 60, 94, 127, 31, '~'},
      {Bytes({32 + 10, 32 + 2, 32, 64 ^ 0, 32 + 1, '!'}), 10, 2, 0, 0, 1, '!'},
      {Bytes({32 + 9, 32 + 1, 32 + 95, 64 ^ 200, 32, ' '}), 80, 5, 0, 200, 13, '#'},
      {Bytes({32 + 95, 32 + 61, 31, 64, 32 + 32, '?'}), 80, 5, 0, 0, 13, '#'},
  };
  for (auto& c : cases) {
    DefaultLink();
    KrmTakeInit(B(c.block), static_cast<int>(c.block.size()));
    EXPECT_EQ(krmLink.sMaxl, c.maxl);
    EXPECT_EQ(krmLink.timeout, c.time);
    EXPECT_EQ(krmLink.sPadCount, c.npad);
    EXPECT_EQ(krmLink.sPadChar, c.padc);
    EXPECT_EQ(krmLink.sEol, c.eol);
    EXPECT_EQ(krmLink.rQuote, c.qctl);  // the peer's QCTL is the prefix of what it sends
    EXPECT_EQ(krmLink.sQuote, '#');     // ours stays ours
  }
}

// QCTL names the prefix its sender uses: this side announces the outbound
// prefix and decodes with the peer's. A peer that names none (or no valid
// one) is taken to use the inbound prefix of the settings.
TEST(SendInit, ControlPrefixesAnnouncedAndTaken) {
  struct {
    BYTE sQuote, rQuote;
    std::string peerBlock;
    int announced, inbound;
  } cases[] = {
      {'!', '#', PeerInit(), '!', '#'},
      {'#', '#', "~% @-!N1 ", '#', '!'},
      {'`', '~', "~% @-`", '`', '`'},
      {'#', '!', "~% @-", '#', '!'},   // the peer's block stops before QCTL
      {'#', '!', "~% @- N1", '#', '!'},  // a blank: no preference
      {'#', '#', "~% @-?", '#', '#'},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.peerBlock);
    DefaultLink();
    krmSettings.sQuote = c.sQuote;
    krmSettings.rQuote = c.rQuote;
    KrmResetLink(TRUE);
    KrmTakeInit(B(c.peerBlock), static_cast<int>(c.peerBlock.size()));
    BYTE block[KRM_MAXDATA + 1];
    KrmMakeInit(block);
    EXPECT_EQ(block[5], c.announced);
    EXPECT_EQ(krmLink.sQuote, c.sQuote);
    EXPECT_EQ(krmLink.rQuote, c.inbound);
  }
}

// QBIN, CHKT and REPT: what this side offered × what the peer sent.
TEST(SendInit, CombiningEighthBitRepeatAndCheck) {
  struct {
    BOOL eightBitLine;
    std::string tail;  // positions 7.. of the peer's block
    BOOL qbinOn;
    int sQbin, rQbin;
    BOOL reptOn;
    int sRept, rRept, chkType;
  } cases[] = {
      {TRUE, "N1 ", FALSE, 'N', 'Y', FALSE, '~', '~', 1},
      {TRUE, "Y2~", FALSE, 'Y', 'Y', TRUE, '~', '~', 2},   // both 8-bit: no prefixing
      {FALSE, "Y3~", TRUE, '&', '&', TRUE, '~', '~', 3},   // we asked, the peer agrees
      {TRUE, "&1 ", TRUE, '&', '&', FALSE, '~', '~', 1},   // the peer asks with its character
      {FALSE, "!1`", TRUE, '!', '!', TRUE, '`', '`', 1},   // any valid prefix, both ways
      {FALSE, " 9?", FALSE, ' ', '&', FALSE, '~', '~', 1}, // invalid QBIN, CHKT and REPT
      {TRUE, "N", FALSE, 'N', 'Y', FALSE, '~', '~', 1},    // stops before CHKT: one character
      {FALSE, "", FALSE, 'N', '&', FALSE, '~', '~', 1},
  };
  for (auto& c : cases) {
    DefaultLink();
    krmSettings.blockCheck = 3;
    KrmResetLink(c.eightBitLine);
    std::string block = PeerInit(c.tail);
    KrmTakeInit(B(block), static_cast<int>(block.size()));
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(krmLink.qbinOn, c.qbinOn);
    EXPECT_EQ(krmLink.sQbin, c.sQbin);
    EXPECT_EQ(krmLink.rQbin, c.rQbin);
    EXPECT_EQ(krmLink.reptOn, c.reptOn);
    EXPECT_EQ(krmLink.sRept, c.sRept);
    EXPECT_EQ(krmLink.rRept, c.rRept);
    EXPECT_EQ(krmLink.chkType, c.chkType);
  }
}

TEST(SendInit, ShortBlockLeavesTheStartValues) {
  DefaultLink();
  krmLink.timeout = 7;
  std::string block = Bytes({32 + 50});
  KrmTakeInit(B(block), 1);
  EXPECT_EQ(krmLink.sMaxl, 50);
  EXPECT_EQ(krmLink.timeout, 7);
  EXPECT_EQ(krmLink.sEol, 13);
  EXPECT_EQ(krmLink.rQuote, '#');
}

TEST(SendInit, TheReplyEchoesWhatWasTaken) {
  DefaultLink();
  KrmResetLink(FALSE);
  std::string block = PeerInit("Y2~");
  KrmTakeInit(B(block), 9);
  BYTE reply[10];
  KrmMakeInit(reply);
  EXPECT_EQ(Str(reply + 6, 3), "&2~");
}

}  // namespace
}  // namespace krmtest
