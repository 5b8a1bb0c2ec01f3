// Tarvek against gkermit, both directions, byte for byte: text, binary
// (every byte value, long runs), empty and large files, the three block
// checks, a 7-bit line with eighth-bit prefixing, a cancel and a peer error;
// long packets (as gkermit takes them) unless a test turns them off.
#include <filesystem>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "program_peer.h"

namespace krmtest {
namespace {

struct Sample {
  std::string name, bytes;
};

std::vector<Sample> Batch() {
  return {{"text.txt", Text()},
          {"binary.bin", AllBytes() + Runs()},
          {"empty.dat", ""}};
}

// ---- gkermit sends, Tarvek receives ---------------------------------------------

class FromGkermit : public PeerProgramTest {
 protected:
  // gkermit sends `files`; Tarvek must store each under its own name.
  void Receive(const std::vector<Sample>& files, const std::string& tarvek = "",
               const std::string& kermit = "", const std::string& options = "") {
    InChild([&] {
      std::string names;
      for (const Sample& f : files) {
        WriteFile("peer/" + f.name, f.bytes);
        names += " \"" + f.name + "\"";
      }
      WriteProfile("gkermit -q -i -P " + options + " -s" + names, kermit, tarvek);
      RunTarvek([&] {
        Command(KRM_RECEIVE);
        EXPECT_EQ(TransferMessage(), "Transaction Done");
        EXPECT_EQ(krmLink.qbinOn, tarvek.find("Bytesize=7") != std::string::npos);
        EXPECT_EQ(krmLink.sQuote, krmSettings.sQuote);
        EXPECT_EQ(krmLink.rQuote, '#');  // the peer's
        // gkermit takes long packets, but no window: long packets one at a time.
        EXPECT_TRUE(krmExt.longOn);
        EXPECT_EQ(krmExt.window, 1);
        Close();
      });
      for (const Sample& f : files) {
        ASSERT_TRUE(Exists(f.name)) << f.name;
        EXPECT_TRUE(ReadFile(f.name) == f.bytes) << f.name << " differs";
      }
      EXPECT_TRUE(TemporaryFiles().empty());
    });
  }
};

TEST_F(FromGkermit, ABatchOfTextBinaryAndEmptyFiles) { Receive(Batch()); }

TEST_F(FromGkermit, AMegabyte) { Receive({{"big.bin", Random(1 << 20, 1)}}); }

TEST_F(FromGkermit, SevenBitLineWithEighthBitPrefixes) {
  Receive({{"high.bin", AllBytes() + Runs()}}, "Bytesize=7\nParity=4\n");
}

// Our outbound control prefix '!' is announced and used; the peer announces
// its own for what it sends, which overrides the inbound setting.
TEST_F(FromGkermit, OurControlPrefixIsNotThePeers) {
  Receive({{"binary.bin", AllBytes() + Runs()}, {"text.txt", Text()}}, "", "sQuote=33\nrQuote=33\n");
}

TEST_F(FromGkermit, NamesAreKeptWhole) {
  Receive({{"my file name.bin", Random(5000, 7)}, {"archive.tar.gz", Text()}});
}

// Seven bits with even parity on a pseudo-terminal: the driver frames what
// the kernel cannot, and the peer, told the same parity, gets every byte.
TEST_F(FromGkermit, SevenBitsEvenParityOnAPseudoTerminal) {
  Receive({{"even.bin", AllBytes() + Runs()}, {"even.txt", Text()}}, "Bytesize=7\nParity=2\nParityChk=1\n", "",
          "-p e");
}

TEST_F(FromGkermit, ConvertedNamesAreStoredAsAnnounced) {
  InChild([&] {
    WriteFile("peer/lower.txt", "converted");
    WriteProfile("gkermit -q -i -s lower.txt");
    RunTarvek([&] {
      Command(KRM_RECEIVE);
      EXPECT_EQ(TransferMessage(), "Transaction Done");
      Close();
    });
    EXPECT_EQ(ReadFile("LOWER.TXT"), "converted");
  });
}

// A cancel while receiving: the peer ends the file with "D", which deletes
// the partial file here; Cancel Batch also ends the batch. (Cancel File
// going on with the next file is the unit tests'; this peer keeps the
// cancel for its next file.)
TEST_F(FromGkermit, CancelFileAndCancelBatchDiscardThePartialFile) {
  for (int command : {KRM_CANCEL_FILE, KRM_CANCEL_BATCH}) {
    SCOPED_TRACE(command);
    InChild([&] {
      WriteFile("peer/first.bin", Random(300000, 2));
      WriteFile("peer/second.txt", Text());
      WriteProfile(command == KRM_CANCEL_FILE ? "gkermit -q -i -P -s first.bin"
                                              : "gkermit -q -i -P -s first.bin second.txt");
      RunTarvek([&] {
        Command(KRM_RECEIVE);
        EXPECT_TRUE(PumpUntil([] { return krmFile.bytesMoved > 20000; }, 30000));
        Command(command);
        EXPECT_EQ(TransferMessage(), "Transaction Done");
        Close();
      });
      EXPECT_FALSE(Exists("first.bin"));
      EXPECT_FALSE(Exists("second.txt"));
      EXPECT_TRUE(TemporaryFiles().empty());
    });
  }
}

// ---- Tarvek sends, gkermit receives ---------------------------------------------

class ToGkermit : public PeerProgramTest {
 protected:
  // Offers block check `check`; the peer's answer gives `used`.
  void Send(const std::vector<Sample>& files, int check, int used, const std::string& kermit = "",
            const std::string& tarvek = "", const std::string& options = "") {
    InChild([&] {
      std::vector<std::string> names;
      for (const Sample& f : files) {
        WriteFile(f.name, f.bytes);
        names.push_back(f.name);
      }
      std::string offer = "BlockCheck=" + std::to_string(check) + "\n";
      WriteProfile("gkermit -q -i -P " + options + " -r", kermit + offer, tarvek);
      RunTarvek([&] {
        KrmSetSendList(names);
        Command(KRM_SEND);
        EXPECT_EQ(TransferMessage(), "Transaction Done");
        EXPECT_EQ(krmLink.chkLen, used);
        EXPECT_EQ(krm.totalRetries, 0);
        EXPECT_EQ(krmLink.qbinOn, tarvek.find("Bytesize=7") != std::string::npos);
        EXPECT_EQ(krmLink.sQuote, krmSettings.sQuote);
        EXPECT_EQ(krmLink.rQuote, '#');  // the peer's
        // gkermit takes long packets (unless it is told a short length), but
        // no window: long packets one at a time.
        if (options.empty()) {
          EXPECT_TRUE(krmExt.longOn);
        }
        EXPECT_EQ(krmExt.window, 1);
        Close();
      });
      for (const Sample& f : files) {
        ASSERT_TRUE(Exists("peer/" + f.name)) << f.name;
        EXPECT_TRUE(ReadFile("peer/" + f.name) == f.bytes) << f.name << " differs";
      }
    });
  }
};

TEST_F(ToGkermit, ABatchWithBlockCheck1) { Send(Batch(), 1, 1); }
// This peer knows checks 1 and 3 only: it answers an offer of 2 with 1.
TEST_F(ToGkermit, ABatchWithBlockCheck2) { Send(Batch(), 2, 1); }
TEST_F(ToGkermit, ABatchWithBlockCheck3) { Send(Batch(), 3, 3); }

TEST_F(ToGkermit, WithOurControlPrefix) {
  Send({{"binary.bin", AllBytes() + Runs()}, {"text.txt", Text()}}, 3, 3, "sQuote=33\nrQuote=33\n");
}

TEST_F(ToGkermit, AMegabyte) { Send({{"big.bin", Random(1 << 20, 3)}}, 3, 3); }

TEST_F(ToGkermit, SevenBitLineWithEighthBitPrefixes) {
  Send({{"high.bin", AllBytes() + Runs()}}, 3, 3, "", "Bytesize=7\nParity=4\n");
}

// The Send-Init waits for the peer: one sent while the terminal still
// echoes (before the peer has started) comes back whole, its parity bits
// keeping the echo from spelling out its controls, and is taken for the
// peer's answer.
TEST_F(ToGkermit, SevenBitsEvenParityOnAPseudoTerminal) {
  const std::vector<Sample> files = {{"even.bin", AllBytes() + Runs()}, {"even.txt", Text()}};
  InChild([&] {
    for (const Sample& f : files) WriteFile(f.name, f.bytes);
    WriteFile("peer/peer.sh", "stty -echo; : >../peer.ready; exec gkermit -q -i -P -p e -r\n");
    WriteProfile("sh peer.sh", "", "Bytesize=7\nParity=2\nParityChk=1\n");
    RunTarvek([&] {
      ASSERT_TRUE(PumpUntil([] { return Exists("peer.ready"); }, 10000));
      KrmSetSendList({files[0].name, files[1].name});
      Command(KRM_SEND);
      EXPECT_EQ(TransferMessage(), "Transaction Done");
      EXPECT_TRUE(krmLink.qbinOn);
      Close();
    });
    for (const Sample& f : files) EXPECT_TRUE(ReadFile("peer/" + f.name) == f.bytes) << f.name << " differs";
  });
}

// The peer asks for short packets; we ask it to pad its own.
TEST_F(ToGkermit, ShortPacketsAndPadding) {
  Send({{"short.bin", AllBytes()}}, 1, 1, "rMaxpktlen=30\nrPadCount=3\nrPadChar=127\n", "", "-e 40");
}

// Cancel Nicely: the peer gets the error packet and stops; the message is ours.
TEST_F(ToGkermit, CancelNicely) {
  InChild([&] {
    WriteFile("big.bin", Random(400000, 4));
    WriteProfile("gkermit -q -i -P -r");
    RunTarvek([&] {
      KrmSetSendList({"big.bin"});
      Command(KRM_SEND);
      EXPECT_TRUE(PumpUntil([] { return krmFile.bytesMoved > 20000; }, 30000));
      Command(KRM_CANCEL_NICELY);
      EXPECT_EQ(TransferMessage(), "Transaction Cancelled");
      Close();
    });
  });
}

// The peer cannot create the file (a directory has its name): its error
// packet ends the transfer, and its text is the message.
TEST_F(ToGkermit, PeerErrorShowsItsText) {
  InChild([&] {
    WriteFile("taken", "data");
    std::filesystem::create_directory("peer/taken");
    WriteProfile("gkermit -q -i -P -w -r");
    RunTarvek([&] {
      KrmSetSendList({"taken"});
      Command(KRM_SEND);
      std::string text = TransferMessage();
      EXPECT_NE(text, "");
      EXPECT_NE(text, "Transaction Done");
      Close();
    });
  });
}

}  // namespace
}  // namespace krmtest
