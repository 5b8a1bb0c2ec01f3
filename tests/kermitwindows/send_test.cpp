// Sending: the files are chosen in the send-file dialog with real input
// (a search pattern naming another directory, a directory picked in the
// list, a single file named with its directory, a wildcard and an extended
// selection), then sent to gkermit while the status box stands in for the
// terminal; and the four ways of cancelling through the cancel dialog.
#include <filesystem>

#include "kermit/kermit.h"
#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "shell/state.h"
#include "windows_driver.h"

namespace krmwin {
namespace {

using krmtest::Random;

constexpr int kTransferItems[] = {KRM_RECEIVE, KRM_SEND, KRM_SET_PROTOCOL, KRM_SET_PACKETS};
constexpr int kCancelItems[] = {KRM_CANCEL_ABRUPTLY, KRM_CANCEL_FILE, KRM_CANCEL_BATCH, KRM_CANCEL_NICELY};

void ExpectMenuForTransfer(bool running) {
  for (int id : kTransferItems) EXPECT_EQ(Grayed(id), running) << id;
  for (int id : kCancelItems) EXPECT_EQ(Grayed(id), !running) << id;
}

using SendWindows = KermitWindowsTest;

// far/ holds the wildcard's files; other/ the single file and the files
// that are finally sent.
TEST_F(SendWindows, ChooseThreeFilesAndSendThem) {
  InChild([&] {
    namespace fs = std::filesystem;
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"A very long file name.txt", krmtest::Text()}, {"notes.txt", "short notes\r\n"},
        {"single file.bin", Random(50000, 7)}};
    fs::create_directory("far");
    fs::create_directory("other");
    WriteFile("start.txt", "here");
    WriteFile("far/x.txt", "x");
    WriteFile("far/y long name.txt", "y");
    WriteFile("far/z.dat", "z");
    for (const auto& [name, bytes] : sent) WriteFile("other/" + name, bytes);
    WriteFile("other/skip.dat", "not this one");
    // Classic packets: a transfer that lasts long enough to look at it running.
    WriteProfile("gkermit -q -i -P -r", "LongPackets=0\n");
    RunTarvek([&] {
      WatchBoxes();
      OnNextDialog([&](HWND d) {
        // Opening: every file here, the directories, Send disabled.
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATTERN), "*.*");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATH), dir_);
        EXPECT_EQ(Entries(d, IDC_KRMSEND_FILES), (std::vector<std::string>{"start.txt", "WIN.INI"}));
        EXPECT_EQ(Entries(d, IDC_KRMSEND_DIRS), (std::vector<std::string>{"[..]", "[far]", "[other]", "[peer]"}));
        EXPECT_FALSE(Enabled(d, IDC_KRMSEND_SEND));

        // A pattern in another directory moves there and chooses nothing...
        TypeAndEnter(d, IDC_KRMSEND_PATTERN, "far/*.txt");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATH), dir_ + "/far");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATTERN), "*.txt");
        EXPECT_EQ(Entries(d, IDC_KRMSEND_FILES), (std::vector<std::string>{"x.txt", "y long name.txt"}));
        EXPECT_TRUE(Chosen(d, IDC_KRMSEND_FILES).empty());
        EXPECT_EQ(Entries(d, IDC_KRMSEND_DIRS), std::vector<std::string>{"[..]"});
        EXPECT_FALSE(Enabled(d, IDC_KRMSEND_SEND));
        // ...and Select again chooses every listed file.
        TypeAndEnter(d, IDC_KRMSEND_PATTERN, "*.txt");
        EXPECT_EQ(Chosen(d, IDC_KRMSEND_FILES), (std::vector<std::string>{"x.txt", "y long name.txt"}));
        EXPECT_TRUE(Enabled(d, IDC_KRMSEND_SEND));

        // A directory picked in the list keeps the pattern; a double click moves there.
        ClickEntry(d, IDC_KRMSEND_DIRS, "[..]");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATTERN), "../*.txt");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATH), dir_ + "/far");
        ClickEntry(d, IDC_KRMSEND_DIRS, "[..]", {}, true);
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATH), dir_);
        EXPECT_EQ(Entries(d, IDC_KRMSEND_FILES), std::vector<std::string>{"start.txt"});
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATTERN), "*.txt");

        // The name of a single file elsewhere lists it alone, chosen, and moves there.
        TypeAndEnter(d, IDC_KRMSEND_PATTERN, "other/single file.bin");
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATH), dir_ + "/other");
        EXPECT_EQ(Entries(d, IDC_KRMSEND_FILES), std::vector<std::string>{"single file.bin"});
        EXPECT_EQ(Chosen(d, IDC_KRMSEND_FILES), std::vector<std::string>{"single file.bin"});
        EXPECT_EQ(Text(d, IDC_KRMSEND_PATTERN), "single file.bin");
        EXPECT_EQ(Entries(d, IDC_KRMSEND_DIRS), std::vector<std::string>{"[..]"});
        // A name that is not there changes nothing but the list.
        TypeAndEnter(d, IDC_KRMSEND_PATTERN, "missing.bin");
        EXPECT_TRUE(Entries(d, IDC_KRMSEND_FILES).empty());
        EXPECT_FALSE(Enabled(d, IDC_KRMSEND_SEND));

        // A wildcard chooses every file here; a Ctrl+click leaves one out.
        TypeAndEnter(d, IDC_KRMSEND_PATTERN, "*");
        EXPECT_EQ(Chosen(d, IDC_KRMSEND_FILES).size(), 4u);
        ClickEntry(d, IDC_KRMSEND_FILES, "skip.dat", Qt::ControlModifier);
        EXPECT_EQ(Chosen(d, IDC_KRMSEND_FILES),
                  (std::vector<std::string>{"A very long file name.txt", "notes.txt", "single file.bin"}));
        EXPECT_TRUE(Enabled(d, IDC_KRMSEND_SEND));
        Shot(d, "kermit_send_file");
        Click(d, IDC_KRMSEND_SEND);
      });
      Command(KRM_SEND);
      ASSERT_TRUE(PumpUntil([] { return krm.active; }, 10000)) << "no transfer started";
      EXPECT_EQ(krm.sendList, (std::vector<std::string>{"A very long file name.txt", "notes.txt", "single file.bin"}));

      // While it runs: the box instead of the terminal, the menu for a transfer.
      // The moment is chosen by the transfer alone (each packet needs its own
      // pass of the pump), never by the box's counts, which a timer shows
      // 50 ms after they change: a line that moves the file faster than that
      // ends it before the counts show, and the wait then ran to its end and
      // the closing message's wait past the test's time.
      ASSERT_TRUE(PumpUntil([] { return krm.currentName == "single file.bin" && krmFile.bytesMoved > 20000; },
                            60000));
      View during = Look();
      EXPECT_TRUE(during.box);
      EXPECT_FALSE(during.screenVisible);
      EXPECT_FALSE(during.frameVisible);
      EXPECT_EQ(during.label, "Sending file:");
      EXPECT_EQ(during.file, "single file.bin");
      EXPECT_EQ(during.savedAs, "single file.bin");
      ExpectMenuForTransfer(true);
      Shot(shell.hwndMain, "kermit_status_box");

      // The closing message: the box still shows the final counts.
      const Seen* end = ClosingMessage();
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end->text, "Transaction Done");
      EXPECT_TRUE(end->view.box);
      EXPECT_FALSE(end->view.screenVisible);
      EXPECT_EQ(end->view.bytes, "50000");
      EXPECT_EQ(end->view.percent, "100");
      EXPECT_EQ(end->view.packets, std::to_string(krm.packetCount));
      EXPECT_EQ(end->view.retries, std::to_string(krm.totalRetries));
      // Afterwards: the terminal is back and has the keyboard.
      View after = Look();
      EXPECT_FALSE(after.box);
      EXPECT_TRUE(after.screenVisible);
      EXPECT_TRUE(after.frameVisible);
      EXPECT_EQ(GetFocus(), shell.hwndMain);
      ExpectMenuForTransfer(false);
      Close();
    });
    for (const auto& [name, bytes] : sent) {
      ASSERT_TRUE(Exists(dir_ + "/peer/" + name)) << name;
      EXPECT_TRUE(ReadFile(dir_ + "/peer/" + name) == bytes) << name << " differs";
    }
    EXPECT_FALSE(Exists(dir_ + "/peer/skip.dat"));
  });
}

// Cancel: the dialog is opened from the status box during the first of two
// files; what gkermit then does shows what it was sent.
TEST_F(SendWindows, CancelThroughTheCancelDialog) {
  struct Case {
    const char* what;
    int button;  // 0: the default choice
    bool yes;
    const char* message;
    bool firstArrives, secondArrives, peerToldCancelled;
  };
  const Case cases[] = {
      {"NO changes nothing", IDC_KRMCANCEL_NICELY, false, "Transaction Done", true, true, false},
      {"YES by default: Cancel File", 0, true, "Transaction Done", false, true, false},
      {"Cancel Batch", IDC_KRMCANCEL_BATCH, true, "Transaction Done", false, false, false},
      {"Cancel Nicely", IDC_KRMCANCEL_NICELY, true, "Transaction Cancelled", false, false, true},
      {"Cancel Abruptly", IDC_KRMCANCEL_ABRUPTLY, true, "Transaction Cancelled", false, false, true},
  };
  const std::string first = Random(400000, 11), second = krmtest::Text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InChild([&] {
      WriteFile("first.bin", first);
      WriteFile("second.txt", second);
      // The defaults: long packets agreed (gkermit takes no window), so a
      // cancel may come while a long packet is still going out.
      WriteProfile("gkermit -q -i -P -d -r");
      RunTarvek([&] {
        WatchBoxes();
        KrmSetSendList({"first.bin", "second.txt"});
        Command(KRM_SEND);
        ASSERT_TRUE(PumpUntil([] { return krmFile.bytesMoved > 20000; }, 30000));
        HWND box = KrmStatusBox();
        ASSERT_NE(box, nullptr);
        // The caption says what the two sides agreed on: long packets, no window.
        char caption[80] = "";
        GetWindowText(box, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "Kermit: packets " + std::to_string(krmExt.longMax) + ", window 1");
        EXPECT_GT(krmExt.longMax, 94);
        bool driven = false;
        OnNextDialog([&](HWND d) {
          driven = true;
          EXPECT_EQ(IsDlgButtonChecked(d, IDC_KRMCANCEL_FILE), 1u);
          if (c.button) Click(d, c.button);
          for (int id = IDC_KRMCANCEL_FILE; id <= IDC_KRMCANCEL_ABRUPTLY; ++id)
            EXPECT_EQ(IsDlgButtonChecked(d, id), id == (c.button ? c.button : IDC_KRMCANCEL_FILE) ? 1u : 0u);
          if (c.button == IDC_KRMCANCEL_NICELY && !c.yes) Shot(d, "kermit_cancel");
          // Nothing moves while the dialog is open.
          DWORD moved = krmFile.bytesMoved;
          plat::testing::RunLoopUntil([] { return false; }, 100);
          EXPECT_EQ(krmFile.bytesMoved, moved);
          Click(d, c.yes ? IDOK : IDCANCEL);
        });
        Click(box, IDCANCEL);
        EXPECT_TRUE(driven);
        EXPECT_EQ(GetFocus(), GetDlgItem(box, IDCANCEL));
        const Seen* end = ClosingMessage();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->text, c.message);
        Close();
      });
      EXPECT_EQ(Exists("peer/first.bin") && ReadFile("peer/first.bin") == first, c.firstArrives);
      EXPECT_EQ(Exists("peer/second.txt") && ReadFile("peer/second.txt") == second, c.secondArrives);
      // Logged as read is not yet taken: gkermit passes over an error packet
      // numbered as the packet it has already answered.
      EXPECT_EQ(PeerLogged("Transaction Cancelled", c.peerToldCancelled ? 15000 : 0), c.peerToldCancelled);
      EXPECT_EQ(PeerLogged("input[E]", c.peerToldCancelled ? 5000 : 0), c.peerToldCancelled);
    });
  }
}

}  // namespace
}  // namespace krmwin
