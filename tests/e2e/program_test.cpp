// The whole program on a pseudo-terminal: opening the port (and the
// questions when it fails), host output on the screen, typing to the host,
// the Scroll Lock pause, the Local line state and closing.
#include <ostream>
#include <string>

#include "plat/testing.h"
#include "support/program_fixture.h"
#include "shell/shell.h"

namespace e2e {
namespace {

const char kMissing[] = "/dev/tarvek-no-such-port";

TEST_F(ProgramTest, CaptionNamesThePortThatOpened) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    AnswerBoxes(IDOK);
    EXPECT_EQ(RunTarvek([&] {
                EXPECT_EQ(Caption(), "Tarvek Terminal Emulator on COM1");
                EXPECT_FALSE(host.hungUp());
                Close();
              }),
              0);
    EXPECT_TRUE(boxes_.empty());
  });
}

TEST_F(ProgramTest, UnusablePort1AsksAndOpensPort2) {
  InChild([&] {
    Pty host;
    WriteProfile(std::string("COM1=") + kMissing + "\nCOM2=" + host.slavePath() + "\n");
    AnswerBoxes(IDYES);
    RunTarvek([&] {
      EXPECT_EQ(Caption(), "Tarvek Terminal Emulator on COM2");
      Close();
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, std::string("Communications hardware not present.\nCOM1 (") + kMissing +
                                  "): no such device.  Try another port?");
    EXPECT_EQ(boxes_[0].caption, "COM1");
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  });
}

// Port2 cannot be used either, so trying it would show a second question.
TEST_F(ProgramTest, AnsweringNoEndsWithoutTryingPort2) {
  InChild([&] {
    WriteProfile(std::string("COM1=") + kMissing + "\nCOM2=" + kMissing + "\n");
    AnswerBoxes(IDNO);
    EXPECT_EQ(RunTarvek(), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "COM1");
  });
}

// The Port dialog is offered then; cancelling it ends the program.
TEST_F(ProgramTest, BothPortsFailingEndTheProgramWhenThePortDialogIsCancelled) {
  InChild([&] {
    WriteProfile(std::string("COM1=") + kMissing + "\nCOM7=" + kMissing + "7\n", "Port2=COM7\n");
    AnswerBoxes(IDYES);
    int dialogs = 0;
    plat::testing::SetDialogHook([&](HWND d) {
      ++dialogs;
      plat::testing::ClickControl(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(RunTarvek(), 0);
    plat::testing::SetDialogHook(nullptr);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].caption, "COM1");
    EXPECT_EQ(boxes_[1].caption, "COM7");
    EXPECT_EQ(boxes_[2].text, std::string("No communications ports available\nCOM1 (") + kMissing +
                                  "): no such device.\nCOM7 (" + kMissing + "7): no such device.");
    EXPECT_EQ(boxes_[2].caption, "Tarvek");
    EXPECT_EQ(boxes_[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  });
}

// A connection that cannot be made says why in the question, not only
// the usual text: a port number out of range, a port that is no number.
TEST_F(ProgramTest, FailedConnectionsSayWhyInTheQuestion) {
  InChild([&] {
    WriteProfile("COM1=tcp:127.0.0.1:99999\nCOM2=tcp:127.0.0.1:abc\n");
    AnswerBoxes(IDYES);
    plat::testing::SetDialogHook([](HWND d) { plat::testing::ClickControl(GetDlgItem(d, IDCANCEL)); });
    EXPECT_EQ(RunTarvek(), 0);
    plat::testing::SetDialogHook(nullptr);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].text,
              "Communications port failed to open.\nCOM1 (tcp:127.0.0.1:99999): the port number is not "
              "in 1..65535.  Try another port?");
    EXPECT_EQ(boxes_[0].caption, "COM1");
    EXPECT_EQ(boxes_[1].text,
              "Communications hardware not present.\nCOM2 (tcp:127.0.0.1:abc): abc is not a port "
              "number.  Try another port?");
    EXPECT_EQ(boxes_[1].caption, "COM2");
  });
}

// A pty: host learns what the terminal is: a VT52 or a VT100, without
// automatic margins while line wrap is off, and a 7-bit character set
// whatever the user's locale.
TEST_F(ProgramTest, PtyHostIsToldTheTerminalItRunsOn) {
  struct Case {
    const char* tarvek;
    const char* shown;
  } cases[] = {{"LineWrap=0\n", "vt100-nam C unset"},
               {"LineWrap=1\n", "vt100 C unset"},
               {"LineWrap=1\nTermType=52\n", "vt52 C unset"}};
  for (const Case& c : cases) {
    InChild([&] {
      setenv("LC_ALL", "en_US.UTF-8", 1);
      WriteProfile("COM1=pty:sh -c 'echo \"$TERM $LC_CTYPE ${LC_ALL-unset}\"; exec cat'\n", c.tarvek);
      RunTarvek([&] {
        EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == c.shown; })) << "row 0 is \"" << ScreenRow(0) << "\"";
        Close();
      });
    });
  }
}

TEST_F(ProgramTest, HostBytesAppearOnTheScreen) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      // ESC BEL "!": the bell is acted on inside the sequence, and "!" ends it unseen.
      host.write("hello\r\nworld\r\nab\bc\tX\x1b\x07!");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(2) == "ac      X"; }))
          << "row 2 is \"" << ScreenRow(2) << "\"";
      EXPECT_EQ(ScreenRow(0), "hello");
      EXPECT_EQ(ScreenRow(1), "world");
      Close();
    });
  });
}

struct TypingCase {
  const char* name;
  const char* tarvek;
  const char* shown;  // row 0 after typing
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

const TypingCase kTypingCases[] = {
    {"NoEcho", "LocalEcho=0\n", ""},
    {"LocalEcho", "LocalEcho=1\n", "ls -l"},
};

class TypingTest : public ProgramTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, TypedCharactersReachTheHost) {
  const TypingCase c = GetParam();
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), c.tarvek);
    RunTarvek([&] {
      plat::testing::SendText(shell.hwndMain, "ls -l\r");
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "ls -l\r"; }))
          << "the host got \"" << host.received() << "\"";
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == c.shown; })) << ScreenRow(0);
      Close();
    });
  });
}

INSTANTIATE_TEST_SUITE_P(Line, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, ScrollLockStopsReadingUntilPressedAgain) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      plat::testing::SendKey(shell.hwndMain, VK_SCROLL);
      EXPECT_TRUE(PumpUntil([] { return shell.pollPaused != 0; }));
      host.write("paused");
      PumpFor(300);
      EXPECT_EQ(ScreenRow(0), "");
      plat::testing::SendText(shell.hwndMain, "k");  // other keys still work
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "k"; }));
      plat::testing::SendKey(shell.hwndMain, VK_SCROLL);
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "paused"; }));
      Close();
    });
  });
}

// While the host's XOFF holds what the terminal sends, the caption says
// so, until the host's XON or Clear Comm Port lets the output go.
TEST_F(ProgramTest, CaptionShowsOutputHeldByTheHostsXoff) {
  const std::string plain = "Tarvek Terminal Emulator on COM1", held = plain + " (held)";
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), "XonXoff=1\n");
    RunTarvek([&] {
      EXPECT_EQ(Caption(), plain);
      host.write("\x13");
      EXPECT_TRUE(PumpUntil([&] { return Caption() == held; })) << Caption();
      plat::testing::SendText(shell.hwndMain, "q");
      PumpFor(200);
      EXPECT_EQ(host.received(), "");
      EXPECT_EQ(Caption(), held);
      host.write("\x11");
      EXPECT_TRUE(PumpUntil([&] { return Caption() == plain; })) << Caption();
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "q"; })) << host.received();

      host.write("\x13");
      EXPECT_TRUE(PumpUntil([&] { return Caption() == held; })) << Caption();
      plat::testing::SendText(shell.hwndMain, "r");
      EXPECT_TRUE(plat::testing::ChooseMenuItem(shell.hwndMain, "&Setup", "&Clear Comm Port"));
      EXPECT_TRUE(PumpUntil([&] { return Caption() == plain; })) << Caption();
      PumpFor(200);
      EXPECT_EQ(Caption(), plain);
      Close();
    });
  });
}

TEST_F(ProgramTest, LocalStateShowsNoReceivedByte) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), "LocalMode=1\n");
    RunTarvek([&] {
      EXPECT_EQ(shell.pump, BlockingPump);
      host.write("from the host");
      PumpFor(300);
      EXPECT_EQ(ScreenRow(0), "");
      // Typed bytes are only shown.
      plat::testing::SendText(shell.hwndMain, "typed");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "typed"; }));
      EXPECT_EQ(host.received(), "");
      Close();
    });
  });
}

TEST_F(ProgramTest, ClosingClosesThePort) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      EXPECT_FALSE(host.hungUp());
      Close();
    });
    EXPECT_TRUE(host.hungUp());
  });
}

TEST_F(ProgramTest, EndOfSessionClosesThePort) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      EXPECT_EQ(SendMessage(shell.hwndMain, WM_QUERYENDSESSION, 0, 0), 1);
      SendMessage(shell.hwndMain, WM_ENDSESSION, 0, 0);  // the session goes on
      EXPECT_FALSE(host.hungUp());
      SendMessage(shell.hwndMain, WM_ENDSESSION, 1, 0);
      EXPECT_TRUE(host.hungUp());
      EXPECT_EQ(shell.commId, NO_PORT);
      Close();
    });
  });
}

}  // namespace
}  // namespace e2e
