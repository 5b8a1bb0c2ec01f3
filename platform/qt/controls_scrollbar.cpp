// SCROLLBAR: a scroll-bar control. Like a Windows one it never moves by
// itself: each arrow, page or thumb action goes to the parent as WM_VSCROLL
// (SBS_VERT) or WM_HSCROLL with the code and MAKELONG(position, handle), and
// the bar shows what the program sets with SetScrollPos / SetScrollRange
// (SB_CTL). A press ends with SB_ENDSCROLL. A bar whose range is empty still
// sends its arrows, which is what makes it usable as a spinner.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

const plat::ScrollBarState& stateOf(const plat::Window* w) {
  return (w->style & SBS_VERT) ? w->vscroll : w->hscroll;
}

class ScrollBarControl : public QScrollBar {
 public:
  ScrollBarControl(Qt::Orientation o, QWidget* parent, HWND h) : QScrollBar(o, parent), h_(h) {
    setTracking(false);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { action(a); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { released(); });
  }
  ~ScrollBarControl() override { blockSignals(true); }

  // Qt ignores a bar without range, so an empty range is shown as one step.
  void showState(const plat::ScrollBarState& s) {
    int lo = std::min(s.min, s.max), hi = std::max(s.min, s.max);
    QSignalBlocker b(this);
    setRange(lo, hi > lo ? hi : lo + 1);
    setSliderPosition(s.pos);
    setValue(s.pos);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    endSteps();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QScrollBar::keyReleaseEvent(e);
    endSteps();
  }

 private:
  void send(int code, int pos) {
    plat::Window* w = liveControl(h_);
    if (!w || !w->parent) return;
    UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(w->parent->handle, msg, static_cast<WPARAM>(code), MAKELPARAM(pos, WORD_FROM_HWND(h_)));
  }

  void action(int a) {
    int code = -1;
    switch (a) {
      case SliderSingleStepSub: code = SB_LINEUP; break;
      case SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case SliderPageStepSub: code = SB_PAGEUP; break;
      case SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case SliderToMinimum: code = SB_TOP; break;
      case SliderToMaximum: code = SB_BOTTOM; break;
      case SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    plat::Window* w = liveControl(h_);
    if (!w) return;
    int pos = sliderPosition();
    // The thumb follows a drag; everything else waits for the program.
    if (code != SB_THUMBTRACK) {
      setSliderPosition(stateOf(w).pos);
      stepping_ = true;
    }
    send(code, code == SB_THUMBTRACK ? pos : stateOf(w).pos);
  }

  void released() {
    int pos = sliderPosition();
    send(SB_THUMBPOSITION, pos);
    send(SB_ENDSCROLL, pos);
    if (plat::Window* w = liveControl(h_)) showState(stateOf(w));
  }

  void endSteps() {
    if (!stepping_) return;
    stepping_ = false;
    if (plat::Window* w = liveControl(h_)) send(SB_ENDSCROLL, stateOf(w).pos);
  }

  HWND h_;
  bool stepping_ = false;
};

}  // namespace

QWidget* createScrollBar(plat::Window* w, QWidget* parent) {
  auto* sb = new ScrollBarControl((w->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent, w->handle);
  attachControl(w, sb, ControlState::ScrollBar, false);
  sb->showState(stateOf(w));
  return sb;
}

void controlScrollBarChanged(plat::Window* w) {
  if (!liveControl(w->handle)) return;
  if (auto* sb = dynamic_cast<ScrollBarControl*>(w->control->widget.data())) sb->showState(stateOf(w));
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT scrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  if (!w || !w->control || !w->control->widget) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace plat::ctl
