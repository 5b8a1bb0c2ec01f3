// The history, the mouse selection and the clipboard keys through the whole
// program: real wheel, mouse and key events on its windows, a host on the
// line's other end.
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <string>

#include "plat/testing.h"
#include "platform/qt/native.h"
#include "support/program_fixture.h"
#include "screen/screen.h"
#include "shell/state.h"

namespace e2e {
namespace {

// "line 1" .. "line n", each ended by CR LF.
std::string Lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

int ViewBack() { return LOWORD(SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_GET, 0)); }
int HistoryLines() { return HIWORD(SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_GET, 0)); }
int FrameRows() { return shell.screen.cyFrame / shell.screen.cyChar; }

QWidget* ScreenWidget() { return plat::qt::widgetOfHandle(shell.hwndScreen); }

// The middle of a cell of the window, in the screen widget's coordinates.
QPoint Cell(int row, int col) {
  return QPoint(col * shell.screen.cxChar + shell.screen.cxChar / 2,
                row * shell.screen.cyChar + shell.screen.cyChar / 2);
}

void Wheel(int notches) {
  QWidget* w = ScreenWidget();
  QPoint at = Cell(5, 5);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

QScrollBar* VerticalBar() {
  QWidget* client = plat::qt::widgetOfHandle(shell.hwndMain);
  for (QScrollBar* b : client->parentWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (b->orientation() == Qt::Vertical) return b;
  return nullptr;
}

// A click on the bar's arrow toward its start: a line back.
void ClickLineUpArrow(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.subControls = QStyle::SC_All;
  QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
}

class Scrollback : public ProgramTest {
 protected:
  std::string CopiedText();
};

TEST_F(Scrollback, HistoryIsKeptAndReachedByWheelKeysAndScrollBar) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      ASSERT_EQ(SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_HISTORY, 0), 2000);
      EXPECT_FALSE(VerticalBar()->isVisible()) << "no bar while the history is empty";
      host.write(Lines(60));
      // 24 rows: 37 lines scrolled off, the screen shows lines 38..60 and the cursor's row.
      ASSERT_TRUE(PumpUntil([&] { return HistoryLines() == 37; })) << HistoryLines();
      EXPECT_EQ(ScreenRow(0), "line 38");
      QScrollBar* bar = VerticalBar();
      ASSERT_TRUE(PumpUntil([&] { return bar->isVisible(); })) << "the bar appears with the history";
      EXPECT_TRUE(PumpUntil([&] { return bar->maximum() == 37; })) << bar->maximum();
      EXPECT_EQ(bar->value(), 37) << "the bottom of the bar is the screen";
      EXPECT_TRUE(PumpUntil([] {
        int lo, hi;
        GetScrollRange(shell.hwndMain, SB_HORZ, &lo, &hi);
        return hi == 0 && shell.clientWidth >= shell.screen.rcView.cxScreen;
      })) << "the fitted window makes room for the bar: every column stays in view";

      Wheel(1);  // three lines a notch
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 3; })) << ViewBack();
      EXPECT_EQ(ScreenRow(0), "line 35");
      EXPECT_EQ(ScreenRow(3), "line 38");
      EXPECT_TRUE(PumpUntil([&] { return bar->value() == 34; })) << bar->value();

      int page = FrameRows();
      plat::testing::SendKey(shell.hwndMain, VK_PRIOR, true);  // Shift+Page Up
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == std::min(37, 3 + page); })) << ViewBack();
      plat::testing::SendKey(shell.hwndMain, VK_PRIOR, true);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 37; })) << "stops at the oldest line";
      EXPECT_EQ(ScreenRow(0), "line 1");
      plat::testing::SendKey(shell.hwndMain, VK_NEXT, true);  // Shift+Page Down
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 37 - page; })) << ViewBack();

      Wheel(-20);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 0; })) << "stops at the screen";
      ClickLineUpArrow(bar);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 1; })) << ViewBack();
      EXPECT_EQ(ScreenRow(0), "line 37");
      EXPECT_TRUE(PumpUntil([&] { return bar->value() == 36; })) << bar->value();
      EXPECT_TRUE(host.received().empty()) << "the view keys send nothing";

      // Output brings the view back to the screen.
      Wheel(2);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 7; }));
      host.write("more");
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 0; }));
      EXPECT_EQ(ScreenRow(23), "more");
      EXPECT_TRUE(PumpUntil([&] { return bar->value() == bar->maximum(); }));

      // So does a typed key, which goes to the host as ever.
      Wheel(1);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 3; }));
      plat::testing::SendText(shell.hwndMain, "z");
      ASSERT_TRUE(PumpUntil([&] { return host.received() == "z"; }));
      EXPECT_EQ(ViewBack(), 0);

      // Lines that scroll inside a smaller region are not kept.
      std::string below = ScreenRow(10);
      host.write("\033[5;10r\033[10;1H" + Lines(8));
      PumpUntil([&] { return ScreenRow(8) == "line 8"; });
      EXPECT_EQ(ScreenRow(8), "line 8");
      EXPECT_EQ(ScreenRow(10), below) << "the rows below the region stay";
      EXPECT_EQ(HistoryLines(), 37);

      // The column switch empties the history, and the bar goes.
      host.write("\033[r\033[?3h");
      ASSERT_TRUE(PumpUntil([&] { return HistoryLines() == 0; }));
      EXPECT_TRUE(PumpUntil([&] { return !bar->isVisible(); }));
      Close();
    });
  });
}

TEST_F(Scrollback, NoHistoryWhenTurnedOff) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), "ScrollbackLines=0\n");
    RunTarvek([&] {
      host.write(Lines(40) + "end");
      ASSERT_TRUE(PumpUntil([&] { return ScreenRow(23) == "end"; }));
      Wheel(1);
      PumpFor(100);
      EXPECT_EQ(HistoryLines(), 0);
      EXPECT_EQ(ViewBack(), 0);
      EXPECT_FALSE(VerticalBar()->isVisible());
      Close();
    });
  });
}

// The selected text as Ctrl+Shift+C puts it on the clipboard.
std::string Scrollback::CopiedText() {
  plat::testing::SendKey(shell.hwndMain, 'C', true, true);
  std::string text;
  PumpUntil([&] {
    if (!OpenClipboard(shell.hwndMain)) return false;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return !text.empty();
  }, 2000);
  return text;
}

void EmptyTheClipboard() {
  OpenClipboard(shell.hwndMain);
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(Scrollback, SelectionByDragWordAndLineOverScreenAndHistory) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      host.write(Lines(30) + "alpha /usr/bin/tool beta\r\nsecond row");
      ASSERT_TRUE(PumpUntil([&] { return ScreenRow(23) == "second row"; }));
      QWidget* w = ScreenWidget();

      // A drag from a cell boundary to another: "/usr/bin" and the rest.
      EmptyTheClipboard();
      QTest::mousePress(w, Qt::LeftButton, {}, Cell(22, 6) - QPoint(shell.screen.cxChar / 2 - 1, 0));
      QTest::mouseMove(w, Cell(22, 13));
      QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(22, 13) + QPoint(shell.screen.cxChar / 2 - 1, 0));
      EXPECT_EQ(CopiedText(), "/usr/bin");
      // Across two lines: the end of one, a line end, the start of the next.
      EmptyTheClipboard();
      QTest::mousePress(w, Qt::LeftButton, {}, Cell(22, 20) - QPoint(shell.screen.cxChar / 2 - 1, 0));
      QTest::mouseMove(w, Cell(23, 3));
      QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(23, 3) - QPoint(shell.screen.cxChar / 2 - 1, 0));
      EXPECT_EQ(CopiedText(), "beta\r\nsec");

      // A double click takes the word, paths included.
      EmptyTheClipboard();
      QTest::mouseClick(w, Qt::LeftButton, {}, Cell(22, 10));
      QTest::mouseDClick(w, Qt::LeftButton, {}, Cell(22, 10));
      QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(22, 10));
      EXPECT_EQ(CopiedText(), "/usr/bin/tool");
      // A third click the whole line.
      EmptyTheClipboard();
      QTest::mouseClick(w, Qt::LeftButton, {}, Cell(22, 10));
      EXPECT_EQ(CopiedText(), "alpha /usr/bin/tool beta\r\n");

      // The selection is drawn inverted.
      COLORREF back = shell.screen.rgbBackground;
      COLORREF inverted = RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
      EXPECT_TRUE(PumpUntil([&] {
        return plat::testing::GetStorePixel(shell.hwndScreen, 60 * shell.screen.cxChar + 1,
                                            22 * shell.screen.cyChar + 1) == inverted;
      })) << "the line's blanks are highlighted";

      // Output elsewhere keeps it; output that changes a selected cell ends it.
      host.write("\033[1;1Hx");
      PumpUntil([&] { return ScreenRow(0).rfind("x", 0) == 0; });
      EmptyTheClipboard();
      EXPECT_EQ(CopiedText(), "alpha /usr/bin/tool beta\r\n");
      host.write("\033[23;3HZZ");
      PumpUntil([&] { return ScreenRow(22).rfind("alZZa", 0) == 0; });
      EmptyTheClipboard();
      plat::testing::SendKey(shell.hwndMain, 'C', true, true);
      PumpFor(200);
      EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "nothing is selected any more";

      // A selection in the history: scroll back, double click an old line.
      Wheel(2);
      ASSERT_TRUE(PumpUntil([&] { return ViewBack() == 6; }));
      std::string shown = ScreenRow(0);
      QTest::mouseClick(w, Qt::LeftButton, {}, Cell(0, 1));
      QTest::mouseDClick(w, Qt::LeftButton, {}, Cell(0, 1));
      QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(0, 1));
      EmptyTheClipboard();
      EXPECT_EQ(CopiedText(), "line");
      EXPECT_EQ(ViewBack(), 6) << "selecting and copying keep the view";
      EXPECT_EQ(shown, "line 3");
      Close();
    });
  });
}

TEST_F(Scrollback, MiddleClickAndClipboardKeysPasteToTheHost) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      host.write("hello world");
      ASSERT_TRUE(PumpUntil([&] { return ScreenRow(0) == "hello world"; }));
      QWidget* w = ScreenWidget();
      // A double click selects "world"; the middle button pastes it.
      QTest::mouseClick(w, Qt::LeftButton, {}, Cell(0, 8));
      QTest::mouseDClick(w, Qt::LeftButton, {}, Cell(0, 8));
      QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(0, 8));
      QTest::mouseClick(w, Qt::MiddleButton, {}, Cell(10, 10));
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "world"; })) << host.received();

      // Ctrl+Shift+C copies it, Shift+Insert and Ctrl+Shift+V paste it; none
      // of them sends a character of its own.
      plat::testing::SendKey(shell.hwndMain, 'C', true, true);
      plat::testing::SendKey(shell.hwndMain, VK_INSERT, true);
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "worldworld"; })) << host.received();
      plat::testing::SendKey(shell.hwndMain, 'V', true, true);
      EXPECT_TRUE(PumpUntil([&] { return host.received() == "worldworldworld"; })) << host.received();

      // Ctrl+C and Ctrl+V are the terminal's control characters, Shift+Up its Up.
      std::string want = "worldworldworld";
      const struct {
        int vk;
        bool shift, ctrl;
        const char* sent;
      } keys[] = {{'C', false, true, "\x03"}, {'V', false, true, "\x16"}, {VK_UP, true, false, "\033[A"}};
      for (const auto& k : keys) {
        plat::testing::SendKey(shell.hwndMain, k.vk, k.shift, k.ctrl);
        want += k.sent;
        EXPECT_TRUE(PumpUntil([&] { return host.received() == want; })) << host.received();
      }
      // The right button does nothing.
      QTest::mouseClick(w, Qt::RightButton, {}, Cell(0, 2));
      PumpFor(200);
      EXPECT_EQ(host.received(), want);
      Close();
    });
  });
}

}  // namespace
}  // namespace e2e
