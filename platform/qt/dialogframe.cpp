// The dialog class's widget. A popup dialog is a top-level window transient
// for its owner's frame (not a Qt child of it: disabling the owner while a
// modal dialog runs must not disable the dialog). A dialog made from a
// template with WS_CHILD is a child widget of its parent; its caption and
// frame are drawn around it by a sibling widget, so that the window itself
// stays the client area in which the controls are placed.
//
// Keys the controls leave alone arrive here: Enter and Escape become the
// dialog's commands, the arrow keys move through a group of buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>
#include <qdrawutil.h>

#include "core/backend.h"
#include "qt/controls.h"
#include "qt/native.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

bool hasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }
bool hasFrame(DWORD style) { return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME)) != 0; }

int captionHeight() { return QFontMetrics(QApplication::font()).height() + 4; }

// The caption and frame of a child dialog, drawn just below it.
class ChildDecoration : public QWidget {
 public:
  ChildDecoration(QWidget* parent, DWORD style, QString caption)
      : QWidget(parent), style_(style), caption_(std::move(caption)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setCaption(const QString& c) {
    caption_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, palette().window());
    qDrawShadePanel(&p, r, palette(), false, 2);
    if (!hasCaption(style_)) return;
    ctl::FrameInsets in = ctl::childDialogInsets(style_);
    QRect bar(in.left, in.left, r.width() - in.left - in.right, in.top - in.left);
    p.fillRect(bar, palette().highlight());
    p.setPen(palette().highlightedText().color());
    p.drawText(bar, Qt::AlignCenter, caption_);
  }

 private:
  DWORD style_;
  QString caption_;
};

class DialogFrame : public QDialog {
 public:
  DialogFrame(plat::Window* w, QWidget* parent) : QDialog(parent), h_(w->handle), style_(w->style) {
    if (w->isChild()) {
      setWindowFlags(Qt::Widget);
      setAutoFillBackground(true);
      if (hasCaption(style_) || hasFrame(style_))
        decoration_ = new ChildDecoration(parent, style_, fromBytes(w->text));
    } else {
      Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
      if (hasCaption(style_)) f |= Qt::WindowTitleHint;
      else f |= Qt::FramelessWindowHint;
      if (style_ & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      setWindowFlags(f);
      setWindowTitle(fromBytes(w->text));
      setGeometry(w->x, w->y, w->w, w->h);
      setFixedSize(w->w, w->h);
      makeTransient(w);
    }
    setFocusPolicy(Qt::NoFocus);
  }
  ~DialogFrame() override {
    blockSignals(true);
    delete decoration_.data();
  }

 protected:
  bool event(QEvent* e) override {
    plat::Window* w = win();
    if (w && isWindow()) {
      if (e->type() == QEvent::WindowActivate) backend::activeChanged(w, true);
      if (e->type() == QEvent::WindowDeactivate) backend::activeChanged(w, false);
    }
    if (e->type() == QEvent::WindowTitleChange && decoration_) decoration_->setCaption(windowTitle());
    return QDialog::event(e);
  }

  void keyPressEvent(QKeyEvent* e) override {
    plat::Window* w = win();
    Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (!w || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) {
      e->ignore();
      return;
    }
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: ctl::dialogEnter(w); return;
      case Qt::Key_Escape: ctl::dialogEscape(w); return;
      case Qt::Key_Up:
      case Qt::Key_Left:
        if (arrow(w, true)) return;
        break;
      case Qt::Key_Down:
      case Qt::Key_Right:
        if (arrow(w, false)) return;
        break;
      default:
        if (plainMnemonic(w, e)) return;
        break;
    }
    e->ignore();
  }

  // Tab and Shift+Tab go through the dialog's tab stops in the order of
  // the template; a radio group is entered at its checked button.
  bool focusNextPrevChild(bool next) override {
    plat::Window* w = win();
    if (!w) return false;
    SendMessage(w->handle, WM_NEXTDLGCTL, next ? 0 : 1, 0);
    return true;
  }

  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (plat::Window* w = win()) backend::closeRequested(w);
  }

  // The frame itself never keeps the focus: it goes on to the control that
  // should have it.
  void focusInEvent(QFocusEvent*) override {
    plat::Window* w = win();
    if (!w) return;
    if (plat::Window* c = liveControl(ctl::dialogFocusTarget(w))) c->control->widget->setFocus(Qt::OtherFocusReason);
  }

  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (isWindow()) activateWindow();
    placeDecoration();
  }
  void hideEvent(QHideEvent* e) override {
    QDialog::hideEvent(e);
    if (decoration_) decoration_->hide();
  }
  void moveEvent(QMoveEvent*) override { placeDecoration(); }
  void resizeEvent(QResizeEvent*) override { placeDecoration(); }

  void paintEvent(QPaintEvent* e) override {
    QDialog::paintEvent(e);
    if (!isWindow() || hasCaption(style_) || !hasFrame(style_)) return;
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), false, 2);
  }

 private:
  plat::Window* win() const { return plat::fromHandle(h_); }

  void makeTransient(plat::Window* w) {
    QWidget* owner = w->owner ? frameWidgetOf(w->owner) : nullptr;
    if (!owner || !owner->windowHandle()) return;
    winId();
    if (QWindow* mine = windowHandle()) mine->setTransientParent(owner->windowHandle());
  }

  void placeDecoration() {
    if (!decoration_) return;
    ctl::FrameInsets in = ctl::childDialogInsets(style_);
    decoration_->setGeometry(x() - in.left, y() - in.top, width() + in.left + in.right,
                             height() + in.top + in.bottom);
    decoration_->setVisible(isVisible());
    decoration_->stackUnder(this);
  }

  // While the focus is on a button (which takes no characters), a letter
  // alone acts as the mnemonic it names, as users of such dialogs expect.
  bool plainMnemonic(plat::Window* w, QKeyEvent* e) {
    plat::Window* f = plat::fromHandle(GetFocus());
    if (!f || f->parent != w || f->cls->name != "BUTTON" || e->text().size() != 1) return false;
    QChar c = e->text().at(0);
    if (!c.isLetterOrNumber()) return false;
    plat::Window* target = mnemonicControl(w, f, c);
    if (!target) return false;
    actOnMnemonic(target);
    return true;
  }

  // Up and down move through the group of the focused button; a radio
  // button reached that way is clicked, as Windows clicks it.
  bool arrow(plat::Window* w, bool previous) {
    plat::Window* f = plat::fromHandle(GetFocus());
    if (!f || f->parent != w || f->cls->name != "BUTTON") return false;
    HWND next = GetNextDlgGroupItem(w->handle, f->handle, previous);
    if (!next || next == f->handle) return true;
    SetFocus(next);
    plat::Window* n = liveControl(next);
    if (n && ctl::isRadioButton(n)) static_cast<QAbstractButton*>(n->control->widget.data())->click();
    return true;
  }

  HWND h_;
  DWORD style_;
  QPointer<ChildDecoration> decoration_;
};

}  // namespace

QWidget* createDialogFrame(plat::Window* w, QWidget* parent) {
  return new DialogFrame(w, w->isChild() ? parent : nullptr);
}

}  // namespace plat::qt

namespace plat::ctl {

bool nativelyActive(Window* dialog) {
  QWidget* w = qt::widgetOf(dialog);
  return w && w->isActiveWindow();
}

FrameInsets childDialogInsets(DWORD style) {
  int frame = qt::hasFrame(style) || qt::hasCaption(style) ? 2 : 0;
  int caption = qt::hasCaption(style) ? qt::captionHeight() : 0;
  return FrameInsets{frame, frame + caption, frame, frame};
}

}  // namespace plat::ctl
