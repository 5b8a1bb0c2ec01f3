// The main window opens at the size that shows the whole screen (with its
// menu bar and the scroll bars it needs) when the desktop has room for it,
// else as large as the desktop's available area holds; it follows the
// column switch while it has that size, and a window the user made smaller
// keeps its size and pans.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>

#include "dialogs/dialogs.h"
#include "platform/qt/native.h"
#include "support/program_fixture.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace e2e {
namespace {

struct Fit {
  int clientW, clientH, screenW, screenH;
  int hiddenColumns;
  bool inside;  // the whole window lies in the desktop's available area
  int roomW, roomH;  // the largest client area that does
  std::string where;
};

Fit Look() {
  Fit f{};
  RECT rc;
  GetClientRect(shell.hwndMain, &rc);
  f.clientW = rc.right;
  f.clientH = rc.bottom;
  f.screenW = shell.screen.rcView.cxScreen;
  f.screenH = shell.screen.rcView.cyScreen;
  int lo = 0;
  GetScrollRange(shell.hwndMain, SB_HORZ, &lo, &f.hiddenColumns);
  QWidget* top = plat::qt::widgetOfHandle(shell.hwndMain)->window();
  QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  f.inside = avail.contains(top->frameGeometry());
  f.where = "frame " + std::to_string(top->frameGeometry().x()) + "," + std::to_string(top->frameGeometry().y()) + " " +
            std::to_string(top->frameGeometry().width()) + "x" + std::to_string(top->frameGeometry().height()) +
            " in " + std::to_string(avail.x()) + "," + std::to_string(avail.y()) + " " + std::to_string(avail.width()) +
            "x" + std::to_string(avail.height());
  QSize extra = top->frameGeometry().size() - QSize(rc.right, rc.bottom);
  f.roomW = avail.width() - extra.width();
  f.roomH = avail.height() - extra.height();
  return f;
}

std::string Show(const Fit& f) {
  return "client " + std::to_string(f.clientW) + "x" + std::to_string(f.clientH) + " screen " +
         std::to_string(f.screenW) + "x" + std::to_string(f.screenH) + " hidden columns " +
         std::to_string(f.hiddenColumns) + (f.inside ? " inside" : " outside") + " room " +
         std::to_string(f.roomW) + "x" + std::to_string(f.roomH) + " " + f.where;
}

TEST_F(ProgramTest, TheWindowOpensShowingTheWholeScreenOrAsMuchAsFits) {
  const struct {
    const char* profile;
    bool wholeWidth, wholeHeight;
  } cases[] = {
      {"", true, true},                                        // 80 x 24, the default font
      {"Rows=50\nNFontHeight=16\n", true, false},             // taller than the desktop
      {"Columns=132\n", false, true},                          // 132 x 8 pixels: wider than the desktop
      {"NFontWidth=14\nNFontHeight=24\nRows=20\n", false, true},  // a large font
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    InChild([&] {
      Pty host;
      WriteProfile(Com1(host), c.profile);
      RunTarvek([&] {
        Fit f = Look();
        SCOPED_TRACE(Show(f));
        EXPECT_TRUE(f.inside);
        if (c.wholeWidth) {
          EXPECT_EQ(f.clientW, f.screenW);
          EXPECT_EQ(f.hiddenColumns, 0);
        } else {
          EXPECT_EQ(f.clientW, f.roomW) << "as wide as fits";
          EXPECT_GT(f.hiddenColumns, 0) << "the rest pans";
        }
        if (c.wholeHeight)
          EXPECT_EQ(f.clientH, f.screenH);
        else
          EXPECT_EQ(f.clientH, f.roomH) << "as high as fits";
        // The frame shows whole cells: every row that fits.
        EXPECT_EQ(shell.screen.cyFrame, std::min(f.screenH, f.clientH / shell.screen.cyChar * shell.screen.cyChar));
        Close();
      });
    });
  }
}

TEST_F(ProgramTest, TheFittedWindowFollowsTheColumnSwitchAndASmallerOneKeepsItsSize) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      SetScreenColumns(132);  // 132 x 5 pixels: still fits
      Fit f = Look();
      EXPECT_EQ(f.clientW, f.screenW) << Show(f);
      EXPECT_EQ(f.clientH, f.screenH) << Show(f);
      EXPECT_TRUE(f.inside) << Show(f);
      SetScreenColumns(80);
      f = Look();
      EXPECT_EQ(f.clientW, f.screenW) << Show(f);
      EXPECT_EQ(f.clientW, 80 * shell.screen.cxChar);

      // Made smaller by the user: the size stays, the screen pans.
      RECT rc;
      GetWindowRect(shell.hwndMain, &rc);
      MoveWindow(shell.hwndMain, rc.left, rc.top, 300, 200, TRUE);
      SetScreenColumns(132);
      f = Look();
      EXPECT_EQ(f.clientW, 300) << Show(f);
      EXPECT_GT(f.hiddenColumns, 0) << Show(f);
      Close();
    });
  });
}

}  // namespace
}  // namespace e2e
