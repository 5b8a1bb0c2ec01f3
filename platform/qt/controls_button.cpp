// BUTTON: push buttons (the default one drawn as such), check boxes, radio
// buttons and group boxes. Plain check boxes and radio buttons never change
// by themselves: a click only tells the parent (BN_CLICKED) and the dialog
// procedure sets the state. The automatic kinds change first, then tell;
// an automatic radio button clears the other radio buttons of its group.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>

#include "qt/controls.h"
#include "qt/native.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

DWORD buttonKind(const plat::Window* w) { return w->style & 0x0F; }

// Arrow keys belong to the dialog, which moves through the button's group;
// Qt's buttons would walk the whole focus chain.
bool dialogArrow(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      e->ignore();
      return true;
    default:
      return false;
  }
}

// A mnemonic acts before the next key is taken. Qt animates the click and
// acts 100 ms later, so that "Alt+B, Enter" typed at once would press the
// default button first. An ambiguous mnemonic only moves the focus, as Qt does.
bool mnemonicEvent(QAbstractButton* b, QEvent* e) {
  if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(e)->isAmbiguous()) return false;
  if (plat::Window* w = windowOfWidget(b)) actOnMnemonic(w);
  return true;
}

class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  ~PushButton() override { blockSignals(true); }

 protected:
  bool event(QEvent* e) override { return mnemonicEvent(this, e) || QPushButton::event(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!dialogArrow(e)) QPushButton::keyPressEvent(e);
  }
};

class CheckButton : public QCheckBox {
 public:
  CheckButton(QWidget* parent, bool automatic) : QCheckBox(parent), automatic_(automatic) {}
  ~CheckButton() override { blockSignals(true); }

 protected:
  // The whole rectangle is the button, not only the box and its text.
  bool hitButton(const QPoint& p) const override { return rect().contains(p); }
  bool event(QEvent* e) override { return mnemonicEvent(this, e) || QCheckBox::event(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!dialogArrow(e)) QCheckBox::keyPressEvent(e);
  }
  // The automatic three-state box goes unchecked → checked → grey → unchecked.
  void nextCheckState() override {
    if (!automatic_) return;
    if (!isTristate()) {
      setChecked(!isChecked());
      return;
    }
    Qt::CheckState s = checkState();
    setCheckState(s == Qt::Unchecked ? Qt::Checked : s == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
  }

 private:
  bool automatic_;
};

class RadioButton : public QRadioButton {
 public:
  RadioButton(QWidget* parent, HWND h, bool automatic) : QRadioButton(parent), h_(h), automatic_(automatic) {
    setAutoExclusive(false);
  }
  ~RadioButton() override { blockSignals(true); }

 protected:
  bool hitButton(const QPoint& p) const override { return rect().contains(p); }
  bool event(QEvent* e) override { return mnemonicEvent(this, e) || QRadioButton::event(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!dialogArrow(e)) QRadioButton::keyPressEvent(e);
  }
  void nextCheckState() override {
    if (!automatic_) return;
    plat::Window* self = plat::fromHandle(h_);
    if (!self) return;
    for (plat::Window* other : ctl::groupOf(self))
      if (other != self && ctl::isRadioButton(other) && other->control && other->control->widget)
        static_cast<QAbstractButton*>(other->control->widget.data())->setChecked(false);
    setChecked(true);
  }

 private:
  HWND h_;
  bool automatic_;
};

void connectClicked(QAbstractButton* b, HWND h) {
  QObject::connect(b, &QAbstractButton::clicked, b, [h] {
    if (plat::Window* w = liveControl(h)) notifyParent(w, BN_CLICKED);
  });
}

QAbstractButton* asButton(plat::Window* w) { return qobject_cast<QAbstractButton*>(w->control->widget.data()); }

LRESULT getCheck(plat::Window* w) {
  if (auto* c = qobject_cast<QCheckBox*>(w->control->widget.data())) {
    Qt::CheckState s = c->checkState();
    return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
  }
  if (auto* r = qobject_cast<QRadioButton*>(w->control->widget.data())) return r->isChecked() ? 1 : 0;
  return 0;
}

void setCheck(plat::Window* w, WPARAM state) {
  Quiet q(w->control);
  if (auto* c = qobject_cast<QCheckBox*>(w->control->widget.data())) {
    c->setCheckState(state == 1 ? Qt::Checked : state == 2 && c->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* r = qobject_cast<QRadioButton*>(w->control->widget.data())) {
    r->setChecked(state != 0);
  }
}

void setStyle(plat::Window* w, WPARAM style) {
  DWORD kind = static_cast<DWORD>(style) & 0x0F;
  w->style = (w->style & ~0x0Ful) | kind;
  if (auto* p = qobject_cast<QPushButton*>(w->control->widget.data())) p->setDefault(kind == BS_DEFPUSHBUTTON);
}

}  // namespace

QWidget* createButton(plat::Window* w, QWidget* parent) {
  DWORD kind = buttonKind(w);
  QString text = fromBytes(w->text);
  if (kind == BS_GROUPBOX) {
    // A frame with a title that never takes the mouse from the controls in it.
    auto* g = new QGroupBox(withoutMnemonics(text), parent);
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    attachControl(w, g, ControlState::Button, false);
    g->lower();
    return g;
  }
  QAbstractButton* b = nullptr;
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* c = new CheckButton(parent, kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE);
      c->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
      b = c;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      b = new RadioButton(parent, w->handle, kind == BS_AUTORADIOBUTTON);
      break;
    default: {
      auto* p = new PushButton(parent);
      p->setAutoDefault(true);
      p->setDefault(kind == BS_DEFPUSHBUTTON);
      b = p;
      break;
    }
  }
  b->setText(text);
  if (w->style & BS_LEFTTEXT) b->setLayoutDirection(Qt::RightToLeft);
  attachControl(w, b, ControlState::Button, true);
  connectClicked(b, w->handle);
  return b;
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT buttonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  if (!w || !w->control || !w->control->widget) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  switch (msg) {
    case BM_GETCHECK:
      return qt::getCheck(w);
    case BM_SETCHECK:
      qt::setCheck(w, wParam);
      return 0;
    case BM_GETSTATE: {
      QAbstractButton* b = qt::asButton(w);
      LRESULT state = qt::getCheck(w);
      if (b && b->isDown()) state |= 0x4;
      if (b && b->hasFocus()) state |= 0x8;
      return state;
    }
    case BM_SETSTATE:
      if (QAbstractButton* b = qt::asButton(w)) b->setDown(wParam != 0);
      return 0;
    case BM_SETSTYLE:
      qt::setStyle(w, wParam);
      return 0;
    case WM_SETTEXT: {
      r = DefWindowProc(h, msg, wParam, lParam);
      QString text = qt::fromBytes(w->text);
      if (auto* g = qobject_cast<QGroupBox*>(w->control->widget.data())) g->setTitle(qt::withoutMnemonics(text));
      else if (QAbstractButton* b = qt::asButton(w)) b->setText(text);
      return r;
    }
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace plat::ctl
