// Start-up and Recall Saved Setup read the line settings that no dialog
// writes (Stopbits=3, ParityChk=2, XonXoff=2) each in its own way: start-up
// takes any non-zero flag as on and only 2 as two stop bits, Recall a flag's
// lowest bit and anything but 1 as two stop bits. The port is asked what it
// was given.
#include "plat/testing.h"
#include "setup_fixture.h"
#include "shell/shell.h"

namespace setuptest {
namespace {

struct LINE {
  BYTE stopBits;
  bool parityCheck, xonXoff;
};

struct ReadingCase {
  const char* lines;
  LINE atStartUp, atRecall;
};

LINE PortLine() {
  DCB port{};
  EXPECT_EQ(GetCommState(shell.commId, &port), 0);
  return LINE{port.StopBits, port.fParity && port.fPeChar, port.fInX && port.fOutX};
}

TEST_F(SetupTest, StartUpAndRecallReadOddLineValuesEachTheirWay) {
  const ReadingCase cases[] = {
      // What the dialogs write reads alike.
      {"Stopbits=1\nParityChk=0\nXonXoff=1\n", {ONESTOPBIT, false, true}, {ONESTOPBIT, false, true}},
      {"Stopbits=2\nParityChk=1\nXonXoff=0\n", {TWOSTOPBITS, true, false}, {TWOSTOPBITS, true, false}},
      // Values no dialog writes.
      {"Stopbits=3\nParityChk=2\nXonXoff=2\n", {ONESTOPBIT, true, true}, {TWOSTOPBITS, false, false}},
      {"Stopbits=0\nParityChk=3\nXonXoff=255\n", {ONESTOPBIT, true, true}, {TWOSTOPBITS, true, true}},
  };
  for (const ReadingCase& c : cases)
    InProgram(c.lines, [&] {
      LINE start = PortLine();
      EXPECT_EQ(start.stopBits, c.atStartUp.stopBits) << c.lines;
      EXPECT_EQ(start.parityCheck, c.atStartUp.parityCheck) << c.lines;
      EXPECT_EQ(start.xonXoff, c.atStartUp.xonXoff) << c.lines;
      ASSERT_TRUE(plat::testing::ChooseMenuItem(shell.hwndMain, "&Setup", "&Recall Saved Setup"));
      PumpFor(100);
      LINE recalled = PortLine();
      EXPECT_EQ(recalled.stopBits, c.atRecall.stopBits) << c.lines;
      EXPECT_EQ(recalled.parityCheck, c.atRecall.parityCheck) << c.lines;
      EXPECT_EQ(recalled.xonXoff, c.atRecall.xonXoff) << c.lines;
      EXPECT_TRUE(boxes_.empty());
    });
}

}  // namespace
}  // namespace setuptest
