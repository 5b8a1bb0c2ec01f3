// The line to a pty: host around a transfer, as the user meets it: the host
// writes after the transfer (a boot loader's summary, a shell's prompt)
// while the closing box is up and nothing reads the line. The host must
// be held back without an XOFF or XON typed into its program, and nothing
// it wrote may be lost.
#include <cstring>
#include <string>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "program_peer.h"
#include "screen/screen.h"
#include "shell/state.h"

namespace krmtest {
namespace {

using HostLine = PeerProgramTest;

std::string ScreenText() {
  std::string all;
  for (int row = 0; row < 24; ++row) {
    char buf[136] = {};
    SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(row, row), reinterpret_cast<LPARAM>(buf));
    all += buf;
  }
  return all;
}

TEST_F(HostLine, AHostWritingWhileTheClosingBoxIsUpGetsNoXonXoff) {
  InChild([&] {
    WriteFile("sent.bin", Random(100000, 7));
    // After the transfer the host writes its summary in pieces, says it is
    // done, then records what reaches its input.
    WriteFile("peer/host.sh",
              "gkermit -q -i -P -r; stty raw -echo -ixon; "
              "for i in 1 2 3 4 5 6 7 8; do printf '## summary line %s of the host\\r\\n' $i; sleep 0.02; done; "
              ": >../summary.done; exec cat >../after.log\n");
    WriteProfile("sh host.sh");
    RunTarvek([&] {
      std::string closing;
      plat::testing::SetMessageBoxHook(nullptr);  // the real box, answered with a key
      plat::testing::SetDialogHook([&](HWND box) {
        plat::testing::SetDialogHook(nullptr);
        char text[128] = {};
        GetWindowText(GetDlgItem(box, 0xFFFF), text, sizeof text);
        closing = text;
        EXPECT_TRUE(plat::testing::RunLoopUntil([&] { return Exists("summary.done"); }, 10000));
        plat::testing::RunLoopUntil([] { return false; }, 100);  // the driver's turn to react
        plat::testing::SendKey(box, VK_RETURN);
      });
      KrmSetSendList({"sent.bin"});
      Command(KRM_SEND);
      EXPECT_TRUE(PumpUntil([&] { return !closing.empty() && !KrmTransferActive(); }, 60000));
      EXPECT_EQ(closing, "Transaction Done");
      EXPECT_TRUE(PumpUntil([] { return ScreenText().find("summary line 8 of the host") != std::string::npos; },
                            10000))
          << ScreenText();
      Close();
    });
    EXPECT_TRUE(ReadFile("peer/sent.bin") == ReadFile("sent.bin"));
    std::string after = ReadFile("after.log");
    EXPECT_EQ(after.find_first_of("\x11\x13"), std::string::npos) << "the host got XON/XOFF";
  });
}

}  // namespace
}  // namespace krmtest
