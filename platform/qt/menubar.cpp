/*
 * Mirrors a window's menu model in a Qt menu bar, and sends clicks back to the window as commands.
 * Each sync reduces the model to a structure string and compares it with the one kept as a
 * property on the frame. If they match, the existing actions are updated by position; otherwise a
 * new bar is built recursively from the model. The positional update relies on that comparison
 * having been made first. A test entry point finds an item by its texts and triggers it as a click
 * would.
 */
#include "qt/menubar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/backend.h"
#include "core/menu.h"
#include "plat/testing.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

// A description of the structure: rebuilding is needed only when it changes.
void shape(const plat::Menu* m, std::string& out) {
  // A bar with a popup of item, separator, item and a second popup of one item gives "((i-i)(i))".
  // Texts and flags other than the separator's leave no trace.
  out += '(';
  for (const auto& it : m->items) {
    if (it.popup) shape(it.popup, out);
    else out += (it.flags & MF_SEPARATOR) ? '-' : 'i';
  }
  out += ')';
}

void fill(QMenu* qm, const plat::Menu* m, plat::Window* w);

// The command travels with the item: ModifyMenu may give an item a new
// command (the File menu's log item does), and the click must send that one.
void applyItem(QAction* a, const plat::MenuItem& it) {
  a->setData(QVariant::fromValue(static_cast<uint>(it.id)));
  a->setText(QString::fromLatin1(it.text.c_str()));
  a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  // Checkable comes first because Qt ignores setChecked(true) on an action that is not checkable.
  a->setCheckable((it.flags & MF_CHECKED) != 0);
  a->setChecked((it.flags & MF_CHECKED) != 0);
}

QAction* makeItem(QWidget* parentMenu, const plat::MenuItem& it, plat::Window* w) {
  if (it.flags & MF_SEPARATOR) {
    auto* a = new QAction(parentMenu);
    a->setSeparator(true);
    return a;
  }
  if (it.popup) {
    auto* sub = new QMenu(QString::fromLatin1(it.text.c_str()), parentMenu);
    fill(sub, it.popup, w);
    QAction* a = sub->menuAction();
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    return a;
  }
  auto* a = new QAction(parentMenu);
  applyItem(a, it);
  // The click keeps the handle, not the pointer, and looks the window up again; if the lookup
  // gives null, nothing is sent.
  HWND h = w->handle;
  QObject::connect(a, &QAction::triggered, a, [h, a] {
    if (plat::Window* win = plat::fromHandle(h)) plat::backend::menuCommand(win, a->data().toUInt());
  });
  return a;
}

void fill(QMenu* qm, const plat::Menu* m, plat::Window* w) {
  for (const auto& it : m->items) qm->addAction(makeItem(qm, it, w));
}

void update(const QList<QAction*>& actions, const plat::Menu* m) {
  for (int i = 0; i < actions.size() && i < static_cast<int>(m->items.size()); ++i) {
    const plat::MenuItem& it = m->items[i];
    QAction* a = actions[i];
    // Separators are skipped but still counted, so that index i means the same entry on both
    // sides.
    if (it.flags & MF_SEPARATOR) continue;
    if (it.popup) {
      a->setText(QString::fromLatin1(it.text.c_str()));
      a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      if (QMenu* sub = a->menu()) update(sub->actions(), it.popup);
    } else {
      applyItem(a, it);
    }
  }
}

}  // namespace

void syncMenuBar(TopFrame* frame, plat::Window* w) {
  plat::Menu* m = plat::menuOf(w->menu);
  std::string s;
  if (m) shape(m, s);
  QVariant old = frame->property("platMenuShape");
  if (frame->bar && m && old.toString().toStdString() == s) {
    update(frame->bar->actions(), m);
    return;
  }
  // Rebuild: the old bar goes later, in case one of its menus is open.
  QSize before = frame->frameExtra();
  if (frame->bar) {
    frame->bar->hide();
    frame->bar->deleteLater();
    frame->bar = nullptr;
  }
  if (m) {
    frame->bar = new QMenuBar(frame);
    frame->bar->setNativeMenuBar(false);
    for (const auto& it : m->items) frame->bar->addAction(makeItem(frame->bar, it, w));
    frame->bar->show();
  }
  frame->setProperty("platMenuShape", QString::fromStdString(s));
  QSize after = frame->frameExtra();
  // The frame's height takes up the difference: if the extra height goes from 0 to 22, a frame 300
  // high becomes 322.
  if (before != after) frame->resize(frame->width(), frame->height() + after.height() - before.height());
  frame->layoutChildren();
}

}  // namespace plat::qt

namespace plat::testing {

BOOL ChooseMenuItem(HWND hwnd, const std::string& popup, const std::string& item) {
  plat::Window* w = plat::fromHandle(hwnd);
  plat::qt::NativeData* d = w ? plat::qt::nativeOf(plat::topLevelOf(w)) : nullptr;
  QMenuBar* bar = d && d->frame ? d->frame->bar : nullptr;
  if (!bar) return FALSE;
  for (QAction* top : bar->actions()) {
    // Texts must match exactly, including any ampersand, and a disabled popup is passed over.
    if (top->text() != QString::fromLatin1(popup.c_str()) || !top->menu() || !top->isEnabled()) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == QString::fromLatin1(item.c_str()) && a->isEnabled()) {
        a->trigger();
        return TRUE;
      }
  }
  return FALSE;
}

}  // namespace plat::testing
