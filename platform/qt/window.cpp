// Native widgets for platform windows: top-level frames with their menu bar
// and scroll bars, store widgets for own-class windows, controls for the
// predefined classes (qt/controls), and the caret overlay.
#include "qt/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "core/backend.h"
#include "core/caret.h"
#include "qt/app.h"
#include "qt/directkeys.h"
#include "qt/menubar.h"
#include "qt/native.h"
#include "qt/present.h"
#include "qt/store.h"

namespace plat {
struct NativeWindow {
  qt::NativeData d;
};
}  // namespace plat

namespace plat::qt {

// Provided by the controls (qt/controls_*.cpp).
QWidget* createControlWidget(plat::Window* w, QWidget* parentWidget);
void controlScrollBarChanged(plat::Window* w);

namespace {
const char* kHwndProperty = "platHwnd";

void tag(QWidget* widget, plat::Window* w) {
  widget->setProperty(kHwndProperty, QVariant::fromValue<qulonglong>(WORD_FROM_HWND(w->handle)));
}
}  // namespace

NativeData* nativeOf(plat::Window* w) { return w && w->native ? &w->native->d : nullptr; }

QWidget* widgetOf(plat::Window* w) {
  NativeData* d = nativeOf(w);
  return d ? d->widget : nullptr;
}

QWidget* widgetOfHandle(HWND hwnd) { return widgetOf(plat::fromHandle(hwnd)); }

QWidget* frameWidgetOf(plat::Window* w) {
  plat::Window* top = plat::topLevelOf(w);
  NativeData* d = nativeOf(top);
  return d ? (d->outer ? d->outer : d->widget) : nullptr;
}

plat::Window* windowOfWidget(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    QVariant v = widget->property(kHwndProperty);
    if (v.isValid()) return plat::fromHandle(HWND_FROM_WORD(v.toULongLong()));
  }
  return nullptr;
}

// ---- The caret on the screen ------------------------------------------------------

bool caretDirty = false;
QImage programIcon;
namespace {
HWND presentedOwner = nullptr;  // where the caret was last presented, and how
RECT presentedRect{0, 0, 0, 0};
}  // namespace

void resolveCaretDamage() {
  if (!caretDirty) return;
  caretDirty = false;
  const CaretState& c = caretState();
  HWND owner = c.drawn() ? c.owner->handle : nullptr;
  RECT now = c.drawn() ? c.rect() : RECT{0, 0, 0, 0};
  if (owner == presentedOwner && now.left == presentedRect.left && now.top == presentedRect.top &&
      now.right == presentedRect.right && now.bottom == presentedRect.bottom)
    return;
  if (plat::Window* old = plat::fromHandle(presentedOwner)) backend::storeChanged(old, presentedRect);
  if (owner) backend::storeChanged(c.owner, now);
  presentedOwner = owner;
  presentedRect = now;
}

// ---- StoreWidget -------------------------------------------------------------

StoreWidget::StoreWidget(plat::Window* w, QWidget* parent) : QWidget(parent), win(w) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  tag(this, w);
}

void StoreWidget::paintEvent(QPaintEvent* e) {
  if (!win) return;  // the window is gone; the widget waits for its deletion
  if (direct() && !renderingForGrab()) {
    // Exposed: what the server lost comes again from the store.
    presentDirect(this, e->region());
    finishPresenting();
    return;
  }
  QPainter p(this);
  paintStore(win, p, e->rect());
  if (QRect caret = caretRect(); !caret.isEmpty()) {
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(caret, Qt::white);
  }
}

QRect StoreWidget::caretRect() const {
  const CaretState& c = caretState();
  if (!win || c.owner != win || !c.drawn()) return QRect();
  RECT r = c.rect();
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---- TopFrame ------------------------------------------------------------------

TopFrame::TopFrame(plat::Window* w) : QWidget(nullptr), win(w) {
  tag(this, w);
  setFocusPolicy(Qt::StrongFocus);
  // Input methods compose dead keys and compose sequences for us, as for
  // every other program of the desktop.
  setAttribute(Qt::WA_InputMethodEnabled, true);
  client = new StoreWidget(w, this);
  hbar = new QScrollBar(Qt::Horizontal, this);
  vbar = new QScrollBar(Qt::Vertical, this);
  hbar->hide();
  vbar->hide();
  hbar->setFocusPolicy(Qt::NoFocus);
  vbar->setFocusPolicy(Qt::NoFocus);
  auto hook = [this](QScrollBar* sb, int bar) {
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, sb, bar](int action) {
      int code = -1;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: break;
      }
      if (!win) return;
      int pos = sb->sliderPosition();
      plat::ScrollBarState& s = bar == SB_HORZ ? win->hscroll : win->vscroll;
      // The bar shows what the program sets, not what the click asked for.
      if (code != SB_THUMBTRACK) sb->setSliderPosition(s.pos);
      if (code >= 0) backend::scrollBarEvent(win, bar, code, pos);
    });
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [this, sb, bar] {
      if (!win) return;
      int pos = sb->sliderPosition();
      backend::scrollBarEvent(win, bar, SB_THUMBPOSITION, pos);
      backend::scrollBarEvent(win, bar, SB_ENDSCROLL, pos);
      plat::ScrollBarState& s = bar == SB_HORZ ? win->hscroll : win->vscroll;
      sb->setSliderPosition(s.pos);
    });
  };
  hook(hbar, SB_HORZ);
  hook(vbar, SB_VERT);
}

int TopFrame::clientTop() const { return bar ? bar->sizeHint().height() : 0; }

QSize TopFrame::frameExtra() const {
  int top = bar ? bar->sizeHint().height() : 0;
  int bottom = hbar->isVisibleTo(this) ? hbar->sizeHint().height() : 0;
  int right = vbar->isVisibleTo(this) ? vbar->sizeHint().width() : 0;
  return QSize(right, top + bottom);
}

void TopFrame::layoutChildren() {
  if (laying || !win || !ready) return;
  laying = true;
  int top = 0;
  if (bar) {
    top = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), top);
  }
  int bh = hbar->isVisibleTo(this) ? hbar->sizeHint().height() : 0;
  int vw = vbar->isVisibleTo(this) ? vbar->sizeHint().width() : 0;
  int cw = std::max(0, width() - vw), ch = std::max(0, height() - top - bh);
  client->setGeometry(0, top, cw, ch);
  if (bh) hbar->setGeometry(0, top + ch, cw, bh);
  if (vw) vbar->setGeometry(cw, top, vw, ch);
  laying = false;
  if (!win->minimized && (cw != win->w || ch != win->h))
    backend::clientResized(win, cw, ch, win->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

void TopFrame::resizeEvent(QResizeEvent*) { layoutChildren(); }

void TopFrame::moveEvent(QMoveEvent*) {
  if (!win) return;
  QPoint p = client->mapToGlobal(QPoint(0, 0));
  backend::clientMoved(win, p.x(), p.y());
}

bool TopFrame::event(QEvent* e) {
  if (!win) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::WindowActivate:
      keysFrameActivated(this);
      backend::activeChanged(win, true);
      break;
    case QEvent::Show: hearKeysOf(this); break;
    case QEvent::WindowDeactivate: backend::activeChanged(win, false); break;
    case QEvent::ShortcutOverride: {
      // Keys that Qt would take as shortcuts (menu mnemonics excepted) go to
      // the program first.
      auto* k = static_cast<QKeyEvent*>(e);
      if (!(k->modifiers() & Qt::AltModifier)) e->accept();
      break;
    }
    default: break;
  }
  return QWidget::event(e);
}

void TopFrame::keyPressEvent(QKeyEvent* e) { takeKey(e, true); }
void TopFrame::keyReleaseEvent(QKeyEvent* e) { takeKey(e, false); }

void TopFrame::takeKey(QKeyEvent* e, bool press) {
  unsigned long read = keyHandedOver(e);
  if (read == 0 || read > heldAfter) sendHeldText();  // the text came before this key
  if (win) translateKey(win, e, press);
}

void TopFrame::inputMethodEvent(QInputMethodEvent* e) {
  // Qt's compose rules finish a character while Qt reads the server's
  // events, ahead of keys it read before and still holds: the text waits
  // for those keys (or for the end of this pass of the event loop).
  if (!e->commitString().isEmpty()) {
    sendHeldText();
    heldText = e->commitString();
    heldAfter = keysQtRead();
    QMetaObject::invokeMethod(this, &TopFrame::sendHeldText, Qt::QueuedConnection);
  }
  e->accept();
}

void TopFrame::sendHeldText() {
  if (!heldText.isEmpty() && win) inputMethodText(win, heldText);
  heldText.clear();
}

QVariant TopFrame::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return QVariant::fromValue<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    case Qt::ImCursorRectangle: {
      // Where the input method shows what it composes: at the caret.
      const CaretState& c = caretState();
      QWidget* owner = c.owner && topLevelOf(c.owner) == win ? widgetOf(c.owner) : nullptr;
      if (!owner) return QRect(client->geometry().topLeft(), QSize(1, client->height()));
      RECT r = c.rect();
      return QRect(owner->mapTo(this, QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top));
    }
    default: return QWidget::inputMethodQuery(query);
  }
}

void TopFrame::closeEvent(QCloseEvent* e) {
  // The program decides: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE.
  e->ignore();
  if (win) backend::closeRequested(win);
}

void TopFrame::changeEvent(QEvent* e) {
  if (win && e->type() == QEvent::WindowStateChange) {
    Qt::WindowStates s = windowState();
    bool minimized = s & Qt::WindowMinimized;
    bool maximized = s & Qt::WindowMaximized;
    if (minimized)
      backend::clientResized(win, win->w, win->h, SIZE_MINIMIZED);
    else if (win->minimized || maximized != win->maximized)
      backend::clientResized(win, client->width(), client->height(),
                             maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  }
  QWidget::changeEvent(e);
}

std::vector<HWND>& deferredGeometry() {
  static std::vector<HWND> v;
  return v;
}

void deferGeometry(HWND h) {
  auto& v = deferredGeometry();
  if (std::find(v.begin(), v.end(), h) == v.end()) v.push_back(h);
  requestFlush();
}

void applyDeferredGeometry() {
  std::vector<HWND> list;
  list.swap(deferredGeometry());
  for (HWND h : list)
    if (Window* w = fromHandle(h))
      if (QWidget* widget = widgetOf(w)) widget->setGeometry(w->x, w->y, w->w, w->h);
}

}  // namespace plat::qt

// ---- The backend entry points ----------------------------------------------------------

namespace plat::backend {

using plat::qt::NativeData;
using plat::qt::nativeOf;

static QWidget* containerOf(plat::Window* parent) { return plat::qt::widgetOf(parent); }

void createNative(Window* w) {
  plat::qt::ensureApp();
  if (!plat::qt::programIcon.isNull() && QApplication::windowIcon().isNull())
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(plat::qt::programIcon)));
  w->native = new NativeWindow();
  NativeData& d = w->native->d;
  if (w->cls->predefined) {
    QWidget* parentWidget = w->parent ? containerOf(w->parent) : nullptr;
    d.widget = plat::qt::createControlWidget(w, parentWidget);
    if (d.widget) {
      plat::qt::tag(d.widget, w);
      if (!w->parent) d.outer = d.widget;
      if (w->parent) d.widget->setGeometry(w->x, w->y, w->w, w->h);
      d.widget->hide();
    }
    return;
  }
  if (w->parent) {
    auto* sw = new plat::qt::StoreWidget(w, containerOf(w->parent));
    sw->setGeometry(w->x, w->y, w->w, w->h);
    // A window painted by the frame is presented by the frame, at once.
    if (paintsByFrame(w)) plat::qt::makeDirect(sw);
    sw->hide();
    d.widget = sw;
    return;
  }
  auto* f = new plat::qt::TopFrame(w);
  d.frame = f;
  d.widget = f->client;
  d.outer = f;
  f->setWindowTitle(QString::fromLatin1(w->text.c_str()));
  if (w->owner)
    if (QWidget* o = plat::qt::frameWidgetOf(w->owner)) {
      f->setParent(o, Qt::Window);
    }
  // The client size asked for is the window's: the frame is made around it
  // once the menu bar is there, and only then may its layout report sizes.
  if (w->menu) applyMenuBar(w);
  QSize extra = f->frameExtra();
  f->setGeometry(w->x, w->y - f->clientTop(), w->w + extra.width(), w->h + extra.height());
  f->ready = true;
  f->layoutChildren();
}

void destroyNative(Window* w) {
  if (!w->native) return;
  NativeData& d = w->native->d;
  QWidget* victim = d.outer ? d.outer : d.widget;
  // The widgets are deleted later (we may be inside one of their events);
  // until then they must not reach the freed window.
  if (d.frame) {
    plat::qt::forgetKeysOf(d.frame);
    d.frame->win = nullptr;
    d.frame->client->win = nullptr;
  } else if (auto* sw = dynamic_cast<plat::qt::StoreWidget*>(d.widget)) {
    sw->win = nullptr;
    if (sw->direct()) plat::qt::forgetDirect(sw);
  }
  if (victim) {
    victim->hide();
    victim->setProperty("platHwnd", QVariant());
    victim->deleteLater();
    // Children's widgets go with their parent widget.
  }
  delete w->native;
  w->native = nullptr;
}

void applyGeometry(Window* w) {
  NativeData* d = nativeOf(w);
  if (!d) return;
  if (d->frame) {
    QSize extra = d->frame->frameExtra();
    d->frame->setGeometry(w->x, w->y - d->frame->clientTop(), w->w + extra.width(), w->h + extra.height());
    return;
  }
  if (d->widget && w->parent && paintsByFrame(w)) {
    qt::deferGeometry(w->handle);
    return;
  }
  if (d->widget) d->widget->setGeometry(w->x, w->y, w->w, w->h);
}

void applyVisible(Window* w) {
  NativeData* d = nativeOf(w);
  if (!d) return;
  QWidget* x = d->outer ? d->outer : d->widget;
  if (x) x->setVisible(w->visible);
}

void applyShowState(Window* w, int cmd) {
  NativeData* d = nativeOf(w);
  if (!d) return;
  QWidget* x = d->outer ? d->outer : d->widget;
  if (!x) return;
  switch (cmd) {
    case SW_HIDE: x->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      x->showMinimized();
      if (!w->minimized) backend::clientResized(w, w->w, w->h, SIZE_MINIMIZED);
      break;
    case SW_SHOWMAXIMIZED: x->showMaximized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      x->showNormal();
      if (w->minimized) {
        w->minimized = false;
        if (d->frame) d->frame->layoutChildren();
        backend::clientResized(w, d->frame ? d->frame->client->width() : w->w,
                               d->frame ? d->frame->client->height() : w->h, SIZE_RESTORED);
      }
      break;
    default: x->show(); break;
  }
}

void applyText(Window* w) {
  NativeData* d = nativeOf(w);
  if (!d) return;
  if (d->frame) d->frame->setWindowTitle(QString::fromLatin1(w->text.c_str()));
  else if (!w->parent && d->widget) d->widget->setWindowTitle(QString::fromLatin1(w->text.c_str()));
}

void applyEnabled(Window* w) {
  NativeData* d = nativeOf(w);
  if (!d) return;
  QWidget* x = d->outer ? d->outer : d->widget;
  if (x) x->setEnabled(w->enabled);
}

void applyMenuBar(Window* w) {
  NativeData* d = nativeOf(w);
  if (!d || !d->frame) return;
  plat::qt::syncMenuBar(d->frame, w);
}

void applyScrollBar(Window* w, int bar) {
  if (bar == SB_CTL) {
    plat::qt::controlScrollBarChanged(w);
    return;
  }
  NativeData* d = nativeOf(w);
  if (!d || !d->frame) return;
  QScrollBar* sb = bar == SB_HORZ ? d->frame->hbar : d->frame->vbar;
  const ScrollBarState& s = bar == SB_HORZ ? w->hscroll : w->vscroll;
  bool want = ((bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL) & w->style) && s.max > s.min;
  sb->blockSignals(true);
  sb->setRange(s.min, s.max);
  sb->setValue(s.pos);
  sb->blockSignals(false);
  if (want != sb->isVisibleTo(d->frame)) {
    // A bar that appears or goes changes the client area; the frame keeps
    // its outer size, as on Windows.
    sb->setVisible(want);
    d->frame->layoutChildren();
  }
}

void setNativeFocus(Window* w) {
  QWidget* x = plat::qt::frameWidgetOf(w);
  if (w->cls->predefined && plat::qt::widgetOf(w)) {
    plat::qt::widgetOf(w)->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (x) {
    x->activateWindow();
    x->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void raiseWindow(Window* w) {
  if (QWidget* x = plat::qt::frameWidgetOf(w)) x->raise();
}

void caretChanged(Window*) {
  // Hiding and showing the caret around every drawing operation only marks
  // it; the flush compares what is on the screen with what should be. A
  // mark already made has its flush scheduled (only the flush clears it).
  if (plat::qt::caretDirty) return;
  plat::qt::caretDirty = true;
  plat::qt::requestFlush();
}

int screenWidth() {
  plat::qt::ensureApp();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}
int screenHeight() {
  plat::qt::ensureApp();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}
int screenDepth() {
  plat::qt::ensureApp();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->depth() : 24;
}
void workArea(int* left, int* top, int* right, int* bottom) {
  plat::qt::ensureApp();
  QScreen* s = QGuiApplication::primaryScreen();
  QRect a = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  *left = a.left();
  *top = a.top();
  *right = a.left() + a.width();
  *bottom = a.top() + a.height();
}

// The window manager's frame is known once it has framed a window; before
// that, a caption of the style's title-bar height is assumed (none on the
// platforms that have no window manager).
void frameMargins(bool menu, int* left, int* top, int* right, int* bottom) {
  plat::qt::ensureApp();
  QMargins m;
  bool known = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!dynamic_cast<plat::qt::TopFrame*>(w)) continue;
    w->winId();  // the native window answers for its frame also before it is shown
    m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    known = w->isVisible() || !m.isNull();
    if (known) break;
  }
  QString platform = QGuiApplication::platformName();
  if (!known && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
    m = QMargins(0, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
  *left = m.left();
  *top = m.top() + (menu ? menuBarHeight() : 0);
  *right = m.right();
  *bottom = m.bottom();
}

int scrollBarExtent() {
  plat::qt::ensureApp();
  static int extent = QScrollBar(Qt::Horizontal).sizeHint().height();
  return extent;
}

int menuBarHeight() {
  plat::qt::ensureApp();
  static int height = [] {
    QMenuBar bar;
    bar.addMenu(QStringLiteral("&File"));
    return bar.sizeHint().height();
  }();
  return height;
}

UINT caretBlinkTime() {
  // Asked at every show of the caret: the desktop's setting is read once.
  static int t = [] {
    plat::qt::ensureApp();
    return QApplication::cursorFlashTime();
  }();
  return t > 0 ? static_cast<UINT>(t / 2) : 0;
}
void setProgramIcon(int width, int height, const uint32_t* argb) {
  // Registering resources must not start the toolkit (tools read them
  // without a display): the icon is applied when the first window is made.
  plat::qt::programIcon = QImage(reinterpret_cast<const uchar*>(argb), width, height, width * 4,
                                 QImage::Format_ARGB32)
                              .copy();
}

void beep() {
  plat::qt::ensureApp();
  QApplication::beep();
}

}  // namespace plat::backend
