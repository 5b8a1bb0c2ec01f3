// Menus: built from templates or by hand, changed item by item, and shown
// by the toolkit as the menu bar of their window.
#include "core/menu.h"

#include <cstring>
#include <set>

#include "core/backend.h"
#include "core/resources.h"
#include "core/window.h"

namespace plat {
namespace {

// Registry of the menus that exist: newMenu adds each one and destroyTree removes it. An HMENU is
// just the Menu pointer, so membership here is what tells a live handle from a dead one.
std::set<Menu*>& live() {
  static std::set<Menu*> s;
  return s;
}

HMENU handleOf(Menu* m) { return reinterpret_cast<HMENU>(m); }

Menu* newMenu() {
  auto* m = new Menu();
  live().insert(m);
  return m;
}

// Builds one level of a template; `i` advances past the level's items.
Menu* build(const MenuTemplateItem* items, int count, int& i) {
  Menu* m = newMenu();
  while (i < count) {
    const MenuTemplateItem& t = items[i++];
    MenuItem it;
    it.flags = t.flags & ~(MF_END | MF_POPUP);
    it.id = t.id;
    it.text = t.text ? t.text : "";
    // An item with neither text nor a popup becomes a separator.
    if (!t.text && !(t.flags & MF_POPUP)) it.flags |= MF_SEPARATOR;
    if (t.flags & MF_POPUP) {
      it.flags |= MF_POPUP;
      // The recursive call shares `i`, so it consumes the popup's items and leaves `i` at the next
      // item of this level. For File (popup), Open, Exit (MF_END), Help (popup, MF_END), About
      // (MF_END), the inner call takes Open and Exit, and this level resumes at Help.
      it.popup = build(items, count, i);
    }
    m->items.push_back(it);
    // Tested only after the popup is built, because MF_END on a popup item closes this level, not
    // the popup's own.
    if (t.flags & MF_END) break;
  }
  return m;
}

// Finds an item by command (searching popups too) or by position.
MenuItem* find(Menu* m, UINT what, UINT flags, Menu** owner = nullptr) {
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (what >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[what];
  }
  for (MenuItem& it : m->items) {
    // Popups and separators are never matched by id; they can be reached only by position. The
    // search is depth first, so the first of several equal ids wins.
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == what) {
      if (owner) *owner = m;
      return &it;
    }
    if (it.popup)
      if (MenuItem* r = find(it.popup, what, flags, owner)) return r;
  }
  return nullptr;
}

bool contains(Menu* root, Menu* m) {
  if (root == m) return true;
  for (MenuItem& it : root->items)
    if (it.popup && contains(it.popup, m)) return true;
  return false;
}

// Shows a change at once in every menu bar that holds the menu.
void changed(Menu* m) {
  // `m` may be a nested popup, so each window's whole menu tree is searched for it.
  for (Window* t : topLevelWindows())
    if (Menu* bar = menuOf(t->menu); bar && contains(bar, m)) backend::applyMenuBar(t);
}

void destroyTree(Menu* m) {
  for (MenuItem& it : m->items)
    if (it.popup) destroyTree(it.popup);
  // Popups go down with their parent, so their handles stop resolving too.
  live().erase(m);
  delete m;
}

}  // namespace

Menu* menuOf(HMENU h) {
  // Compares the pointer value without dereferencing it, so null or a destroyed menu's handle can
  // be passed in.
  Menu* m = reinterpret_cast<Menu*>(h);
  return live().count(m) ? m : nullptr;
}

}  // namespace plat

using namespace plat;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  const MenuResource* r = res::findMenu(name);
  if (!r) return nullptr;
  int i = 0;
  return handleOf(build(r->items, r->count, i));
}

HMENU CreateMenu() { return handleOf(newMenu()); }
HMENU CreatePopupMenu() { return handleOf(newMenu()); }

BOOL DestroyMenu(HMENU h) {
  Menu* m = menuOf(h);
  if (!m) return FALSE;
  destroyTree(m);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = fromHandle(hwnd);
  return w && !w->isChild() ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = fromHandle(hwnd);
  if (!w || w->isChild()) return FALSE;
  w->menu = menu;
  backend::applyMenuBar(w);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) {
  if (Window* w = fromHandle(hwnd)) backend::applyMenuBar(w);
}

BOOL AppendMenu(HMENU h, UINT flags, uintptr_t idNewItem, LPCSTR text) {
  Menu* m = menuOf(h);
  if (!m) return FALSE;
  MenuItem it;
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    // With MF_POPUP, `idNewItem` carries a menu handle instead of a command id. The popup then
    // belongs to this tree and is destroyed with it.
    it.popup = menuOf(reinterpret_cast<HMENU>(idNewItem));
    if (!it.popup) return FALSE;
  } else {
    it.id = static_cast<UINT>(idNewItem);
  }
  it.text = text && !(flags & MF_SEPARATOR) ? text : "";
  m->items.push_back(it);
  changed(m);
  return TRUE;
}

BOOL ModifyMenu(HMENU h, UINT position, UINT flags, uintptr_t idNewItem, LPCSTR text) {
  Menu* owner = nullptr;
  // `flags` does double duty: MF_BYPOSITION selects the lookup, the remaining bits become the
  // item's new state.
  MenuItem* it = find(menuOf(h), position, flags, &owner);
  if (!it) return FALSE;
  it->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    it->popup = menuOf(reinterpret_cast<HMENU>(idNewItem));
    it->id = 0;
  } else {
    it->popup = nullptr;
    it->id = static_cast<UINT>(idNewItem);
  }
  it->text = text && !(flags & MF_SEPARATOR) ? text : "";
  changed(owner);
  return TRUE;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  Menu* owner = nullptr;
  MenuItem* it = find(menuOf(h), id, enable, &owner);
  if (!it) return -1;
  // Returns the old state bits: 0 means the item was enabled, -1 that it was not found.
  BOOL prev = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  changed(owner);
  return prev;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  MenuItem* it = find(menuOf(h), id, flags);
  if (!it) return static_cast<UINT>(-1);
  // A popup packs its item count above the low flag byte: 5 items with flags 0x10 give 0x510.
  if (it->popup) return (static_cast<UINT>(it->popup->items.size()) << 8) | (it->flags & 0xFF);
  return it->flags;
}

HMENU GetSubMenu(HMENU h, int pos) {
  Menu* m = menuOf(h);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  return handleOf(m->items[pos].popup);
}

int GetMenuItemCount(HMENU h) {
  Menu* m = menuOf(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  Menu* m = menuOf(h);
  // A popup has no command id, so it gives the same -1 as a bad position.
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()) || m->items[pos].popup)
    return static_cast<UINT>(-1);
  return m->items[pos].id;
}

int GetMenuString(HMENU h, UINT id, LPSTR buf, int size, UINT flags) {
  MenuItem* it = find(menuOf(h), id, flags);
  if (!it || !buf || size <= 0) return 0;
  // Leaves room for the terminator: "Options" with size 5 is cut to "Opti" and returns 4.
  int n = static_cast<int>(it->text.size()) < size - 1 ? static_cast<int>(it->text.size()) : size - 1;
  std::memcpy(buf, it->text.data(), n);
  buf[n] = 0;
  return n;
}
