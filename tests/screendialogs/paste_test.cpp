// The clipboard paste in the running program: line feeds dropped unless in
// new-line mode, pieces of at most 80 bytes only in input notifications in
// which nothing was received and only while the transmit queue has room,
// and a second Paste while one is pending ignored.
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "plat/comm.h"
#include "plat/testing_kernel.h"
#include "shell/commands.h"
#include "shell/pastelog.h"
#include "shell/serial.h"
#include "shell/state.h"

namespace screendlg {
namespace {

class Paste : public ScreenDialogTest {};

bool PasteItemGrayed() { return (GetMenuState(GetMenu(shell.hwndMain), IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST_F(Paste, SendsTheTextWithLineFeedsOnlyInNewLineMode) {
  struct Case {
    const char* what;
    const char* profile;
    int failedAllocations;
    std::string sent;
  };
  const Case cases[] = {
      {"line feeds dropped", "", 0, "one\rtwo\rthree"},
      {"new-line mode keeps them", "AutoLFCR=1\n", 0, "one\r\ntwo\r\nthree"},
      {"never echoed locally", "LocalEcho=1\n", 0, "one\rtwo\rthree"},
      {"no memory: nothing is sent", "", 2, ""},
  };
  for (const Case& c : cases) {
    RunProgram(c.profile, [&](e2e::Pty& host) {
      PutClipboardText("one\r\ntwo\r\nthree");
      plat::testing::failNextGlobalAllocs(c.failedAllocations);
      StartPaste(shell.hwndMain);
      plat::testing::failNextGlobalAllocs(0);
      EXPECT_TRUE(PumpUntil([&] { return host.received().size() >= c.sent.size() && !shell.hPaste; })) << c.what;
      PumpFor(50);
      EXPECT_EQ(host.received(), c.sent) << c.what;
      EXPECT_EQ(ScreenRow(0), "") << c.what;
      EXPECT_FALSE(PasteItemGrayed()) << c.what;
    });
  }
}

// Offsets are 32-bit: a text beyond 64 KB arrives whole and in order.
TEST_F(Paste, ATextLargerThan64KilobytesArrivesWhole) {
  RunProgram("", [&](e2e::Pty& host) {
    std::string text;
    for (int i = 0; text.size() < 70000; ++i) text += std::to_string(i) + " ";
    PutClipboardText(text);
    StartPaste(shell.hwndMain);
    EXPECT_TRUE(PumpUntil([&] { return host.received().size() >= text.size(); }, 30000));
    EXPECT_TRUE(host.received() == text) << host.received().size() << " bytes";
  });
}

BOOL OutputHeld() {
  COMSTAT stat{};
  GetCommError(shell.commId, &stat);
  return (stat.status & CSTF_XOFFHOLD) != 0;
}

// The notifications are made by hand (polling paused), so that each one can
// be seen; the host holds the line with XOFF to fill the transmit queue.
TEST_F(Paste, GoesOutInPiecesOfEightyWhenNothingWasReceivedAndTheQueueHasRoom) {
  RunProgram("", [&](e2e::Pty& host) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>('!' + i % 90);
    shell.pollPaused = TRUE;
    PutClipboardText(text);
    StartPaste(shell.hwndMain);
    ASSERT_TRUE(shell.hPaste);
    EXPECT_EQ(shell.pasteLength, 200u);
    EXPECT_TRUE(PasteItemGrayed());
    PutClipboardText("ignored");
    StartPaste(shell.hwndMain);  // pending: nothing happens
    EXPECT_EQ(shell.pasteLength, 200u);

    struct Step {
      const char* what;
      std::function<void()> before;
      DWORD piece;
    };
    const Step steps[] = {
        {"bytes received",
         [&] {
           host.write("R");
           ASSERT_TRUE(PumpUntil([] { return ReadSerialInput() > 0; }));
         },
         0},
        {"the host holds the line",
         [&] {
           host.write("\x13");
           ASSERT_TRUE(PumpUntil(OutputHeld));
         },
         80},
        {"80 bytes still queued", [] {}, 0},
        {"the host releases the line",
         [&] {
           host.write("\x11");
           ASSERT_TRUE(PumpUntil([&] { return host.received().size() == 80; }));
         },
         80},
        {"the rest", [&] { ASSERT_TRUE(PumpUntil([&] { return host.received().size() == 160; })); }, 40},
    };
    for (const Step& s : steps) {
      s.before();
      DWORD before = shell.pasteSent;
      SendMessage(shell.hwndMain, WM_USER, 0, 0);
      EXPECT_EQ(shell.pasteSent - before, s.piece) << s.what;
    }
    EXPECT_EQ(ScreenRow(0), "R");
    EXPECT_FALSE(shell.hPaste) << "released after the last piece";
    EXPECT_FALSE(PasteItemGrayed());
    EXPECT_TRUE(PumpUntil([&] { return host.received().size() == 200; }));
    EXPECT_EQ(host.received(), text);
  });
}

}  // namespace
}  // namespace screendlg
