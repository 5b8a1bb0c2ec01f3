// Receiving a batch from gkermit: the status box (Verbose on) or the
// visible terminal (Verbose off), the Kermit menu, the closing question
// during a transfer, and the count on the minimised window.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/state.h"
#include "windows_driver.h"

namespace krmwin {
namespace {

using krmtest::Random;

using ReceiveWindows = KermitWindowsTest;

TEST_F(ReceiveWindows, ABatchWithAndWithoutTheStatusBox) {
  const std::string first = Random(200000, 5), second = krmtest::Text();
  for (bool verbose : {true, false}) {
    SCOPED_TRACE(verbose ? "Verbose on" : "Verbose off");
    InChild([&] {
      WriteFile("peer/first.bin", first);
      WriteFile("peer/averylongname.text", second);
      WriteProfile("gkermit -q -i -P -s first.bin averylongname.text", verbose ? "" : "Verbose=0\n");
      RunTarvek([&] {
        WatchBoxes();
        Command(KRM_RECEIVE);
        ASSERT_TRUE(PumpUntil([] { return krm.active && krmFile.bytesMoved > 20000; }, 30000));
        View during = Look();
        EXPECT_EQ(during.box, verbose);
        EXPECT_EQ(during.screenVisible, !verbose);
        EXPECT_EQ(during.frameVisible, !verbose);
        EXPECT_TRUE(Grayed(KRM_RECEIVE));
        EXPECT_TRUE(Grayed(KRM_SET_PACKETS));
        EXPECT_FALSE(Grayed(KRM_CANCEL_NICELY));
        if (verbose) {
          EXPECT_EQ(during.label, "Receiving file:");
          EXPECT_EQ(during.file, "first.bin");
          EXPECT_EQ(during.savedAs, "first.bin");
          EXPECT_EQ(during.percent, "");
        }
        const Seen* end = ClosingMessage();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->text, "Transaction Done");
        EXPECT_EQ(end->view.box, verbose);
        if (verbose) {
          EXPECT_EQ(end->view.file, "averylongname.text");
          EXPECT_EQ(end->view.savedAs, "averylongname.text");
          EXPECT_EQ(end->view.bytes, std::to_string(second.size()));
          EXPECT_EQ(end->view.packets, std::to_string(krm.packetCount));
          EXPECT_EQ(end->view.retries, std::to_string(krm.totalRetries));
          EXPECT_EQ(end->view.percent, "");
        }
        View after = Look();
        EXPECT_FALSE(after.box);
        EXPECT_TRUE(after.screenVisible);
        EXPECT_FALSE(Grayed(KRM_RECEIVE));
        EXPECT_TRUE(Grayed(KRM_CANCEL_NICELY));
        Close();
      });
      EXPECT_TRUE(ReadFile("first.bin") == first);
      EXPECT_TRUE(ReadFile("averylongname.text") == second);
    });
  }
}

// No keeps the program and the transfer; Yes tells the peer and closes.
TEST_F(ReceiveWindows, ClosingDuringATransferAsksFirst) {
  InChild([&] {
    WriteFile("peer/big.bin", Random(600000, 9));
    WriteProfile("gkermit -q -i -P -d -s big.bin");
    RunTarvek([&] {
      WatchBoxes();
      Command(KRM_RECEIVE);
      ASSERT_TRUE(PumpUntil([] { return krmFile.bytesMoved > 20000; }, 30000));
      questions_ = {IDNO};
      PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
      ASSERT_TRUE(PumpUntil([&] { return !seen_.empty(); }, 5000));
      EXPECT_EQ(seen_.back().text, "Abort the current file transfer");
      EXPECT_EQ(seen_.back().caption, "Kermit");
      EXPECT_EQ(seen_.back().type & 0xFF, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
      DWORD moved = krmFile.bytesMoved;
      EXPECT_TRUE(PumpUntil([&] { return krmFile.bytesMoved > moved + 20000; }, 30000)) << "the transfer stopped";
      EXPECT_TRUE(krm.active);
      EXPECT_TRUE(Look().box);
      questions_ = {IDYES};
      PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
      EXPECT_TRUE(PumpUntil([] { return shell.quitReceived != 0; }, 10000)) << "the program did not quit";
      // The error packet is the last one that went out. (Whether this peer
      // logs it races with the hang-up of its terminal that the close
      // brings; the cancel tests check what the peer sees.)
      std::string last(reinterpret_cast<const char*>(krmSent.bytes), static_cast<size_t>(krmSent.length));
      ASSERT_GT(last.size(), 4u);
      EXPECT_EQ(last[3], 'E');
      EXPECT_NE(last.find("Transaction Cancelled"), std::string::npos) << last;
    });
    EXPECT_EQ(seen_.size(), 2u);
    EXPECT_FALSE(Exists("big.bin")) << "the partial file is kept";
  });
}

// The minimised window draws the packet count, growing, and the icon again
// once the transfer is over.
TEST_F(ReceiveWindows, MinimisedWindowShowsTheCount) {
  InChild([&] {
    WriteFile("peer/count.bin", Random(150000, 3));
    // Classic packets: a transfer that lasts long enough to watch the count grow.
    WriteProfile("gkermit -q -i -P -s count.bin", "LongPackets=0\n");
    RunTarvek([&] {
      WatchBoxes();
      std::vector<long> counts;
      int icons = 0;
      plat::testing::SetGdiRecorder([&](const plat::testing::GdiRecord& r) {
        if (r.hwnd != shell.hwndMain) return;
        if (r.kind == plat::testing::GdiRecord::Text) counts.push_back(std::stol(r.text));
        if (r.kind == plat::testing::GdiRecord::Icon) ++icons;
      });
      ShowWindow(shell.hwndMain, SW_MINIMIZE);
      ASSERT_TRUE(IsIconic(shell.hwndMain));
      Command(KRM_RECEIVE);
      const Seen* end = ClosingMessage();
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end->text, "Transaction Done");
      ASSERT_GE(counts.size(), 3u);
      EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
      EXPECT_GT(counts.back(), counts.front());
      EXPECT_EQ(icons, 0);
      size_t drawn = counts.size();
      InvalidateRect(shell.hwndMain, nullptr, TRUE);
      PumpUntil([&] { return icons > 0; }, 2000);
      EXPECT_GT(icons, 0) << "the icon did not come back";
      EXPECT_EQ(counts.size(), drawn);
      plat::testing::SetGdiRecorder(nullptr);
      ShowWindow(shell.hwndMain, SW_RESTORE);
      Close();
    });
  });
}

// A host program that ends once it has sent (gkermit -s) ends while the
// transfer's closing message is up: its notice waits for that box and comes
// after it, never on top. Each box here stays up a while, its own loop
// running, as a box does while the user reads it.
TEST_F(ReceiveWindows, TheHostsEndIsShownAfterTheClosingMessageNotOnTopOfIt) {
  InChild([&] {
    WriteFile("peer/last.bin", Random(5000, 9));
    WriteProfile("gkermit -q -i -P -s last.bin");
    RunTarvek([&] {
      std::vector<std::string> shown;
      int up = 0, mostUp = 0;
      plat::testing::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
        shown.push_back(text);
        mostUp = std::max(mostUp, ++up);
        plat::testing::RunLoopUntil([] { return false; }, 700);
        --up;
        return IDOK;
      });
      Command(KRM_RECEIVE);
      EXPECT_TRUE(PumpUntil([&] { return shown.size() >= 2 && up == 0; }, 30000));
      plat::testing::SetMessageBoxHook(nullptr);
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[0], "Transaction Done");
      EXPECT_EQ(shown[1], "COM1: the host program has ended.");
      EXPECT_EQ(mostUp, 1) << "one box at a time";
      Close();
    });
  });
}

}  // namespace
}  // namespace krmwin
