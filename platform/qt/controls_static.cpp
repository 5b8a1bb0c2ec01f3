// STATIC: text labels (left, centred, right; wrapping or not), icons, and
// the plain container a static without text is when it is not in a dialog
// (the terminal's frame window: it clips its children and paints nothing).
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

#include "core/resources.h"
#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

DWORD staticKind(const plat::Window* w) { return w->style & 0x1F; }

bool isContainer(const plat::Window* w) {
  return staticKind(w) == SS_LEFT && w->text.empty() && !ctl::isDialog(w->parent);
}

// Icons by name: the program's own, or the desktop's standard ones by the
// numbers of Windows' system icons ("#32513" hand .. "#32516" asterisk).
QPixmap iconPixmap(const std::string& name, QWidget* widget) {
  struct Standard {
    const char* name;
    QStyle::StandardPixmap pixmap;
  };
  static const Standard kStandard[] = {{"#32513", QStyle::SP_MessageBoxCritical},
                                       {"#32514", QStyle::SP_MessageBoxQuestion},
                                       {"#32515", QStyle::SP_MessageBoxWarning},
                                       {"#32516", QStyle::SP_MessageBoxInformation}};
  for (const Standard& s : kStandard)
    if (name == s.name) return widget->style()->standardIcon(s.pixmap).pixmap(32, 32);
  LPCSTR key = name.c_str();
  if (name.size() > 1 && name[0] == '#') key = MAKEINTRESOURCE(std::atoi(name.c_str() + 1));
  const IconResource* icon = res::findIcon(key);
  if (!icon || !icon->pixels) return QPixmap();
  QImage img(reinterpret_cast<const uchar*>(icon->pixels), icon->width, icon->height,
             icon->width * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(img.copy());
}

class StaticLabel : public QLabel {
 public:
  StaticLabel(QWidget* parent, bool prefix) : QLabel(parent), prefix_(prefix) {
    setTextFormat(Qt::PlainText);
  }
  ~StaticLabel() override { blockSignals(true); }
  // "&" marks a mnemonic only where it can move the focus somewhere;
  // otherwise it is dropped ("&&" stays one "&"), as Windows shows it.
  void showText(const std::string& bytes) {
    QString t = fromBytes(bytes);
    setText(!prefix_ ? t : buddy() ? t : withoutMnemonics(t));
  }
  bool prefix_;
};

void applyStaticText(plat::Window* w) {
  QWidget* widget = w->control->widget;
  if (!widget) return;
  if (staticKind(w) == SS_ICON) {
    auto* l = static_cast<QLabel*>(widget);
    l->setPixmap(iconPixmap(w->text, widget));
  } else if (auto* l = dynamic_cast<StaticLabel*>(widget)) {
    l->showText(w->text);
  }
}

}  // namespace

QWidget* createStatic(plat::Window* w, QWidget* parent) {
  if (isContainer(w)) {
    auto* c = new QWidget(parent);
    attachControl(w, c, ControlState::Container, false);
    return c;
  }
  DWORD kind = staticKind(w);
  auto* l = new StaticLabel(parent, !(w->style & SS_NOPREFIX));
  Qt::Alignment h = kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  l->setAlignment(h | Qt::AlignTop);
  l->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
  if (kind == SS_ICON) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  attachControl(w, l, ControlState::Static, false);
  applyStaticText(w);
  return l;
}

void setStaticBuddy(plat::Window* label, QWidget* buddy) {
  auto* l = dynamic_cast<StaticLabel*>(label->control->widget.data());
  if (!l || !l->prefix_ || staticKind(label) == SS_ICON) return;
  const std::string& t = label->text;
  bool mnemonic = false;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] != '&') mnemonic = true;
    ++i;
  }
  if (!mnemonic) return;
  l->setBuddy(buddy);
  l->showText(label->text);
}

}  // namespace plat::qt

namespace plat::ctl {

LRESULT staticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  if (!w || !w->control) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT r;
  if (qt::commonMessage(w, msg, wParam, lParam, &r)) return r;
  if (msg == WM_SETTEXT) {
    r = DefWindowProc(h, msg, wParam, lParam);
    qt::applyStaticText(w);
    return r;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace plat::ctl
