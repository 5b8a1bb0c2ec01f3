// The registry of the program's resource tables and the loaders that read
// strings and icons from it.
#include "core/resources.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "core/backend.h"
#include "plat/testing.h"
#include "plat/user.h"

namespace plat::res {
namespace {

// A function-local static is built on first use, so a table registered from a static constructor
// in another file finds the vector ready. It holds bare pointers: a registered table and its
// arrays must stay in place as long as lookups, icon handles or returned strings are in use.
std::vector<const ResourceTable*>& tables() {
  static std::vector<const ResourceTable*> t;
  return t;
}

// A name is either a string or a small integer carried in the pointer. Integers must be dealt with
// before strcasecmp, which would read them as addresses; an integer does not match a string, and
// null matches nothing, not even null.
bool sameName(LPCSTR a, LPCSTR b) {
  if (!a || !b) return false;
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return strcasecmp(a, b) == 0;
}

template <typename T>
const T* findIn(const T* arr, int n, LPCSTR name) {
  for (int i = 0; i < n; ++i)
    if (sameName(arr[i].name, name)) return &arr[i];
  return nullptr;
}

}  // namespace

// Tables are searched in the order they were registered, so the first of two equal names wins.
const MenuResource* findMenu(LPCSTR name) {
  for (auto* t : tables())
    if (auto* r = findIn(t->menus, t->menuCount, name)) return r;
  return nullptr;
}
const AcceleratorResource* findAccelerators(LPCSTR name) {
  for (auto* t : tables())
    if (auto* r = findIn(t->accelerators, t->acceleratorCount, name)) return r;
  return nullptr;
}
const DialogResource* findDialog(LPCSTR name) {
  for (auto* t : tables())
    if (auto* r = findIn(t->dialogs, t->dialogCount, name)) return r;
  return nullptr;
}
const IconResource* findIcon(LPCSTR name) {
  for (auto* t : tables())
    if (auto* r = findIn(t->icons, t->iconCount, name)) return r;
  return nullptr;
}
const char* findString(UINT id) {
  for (auto* t : tables())
    for (int i = 0; i < t->stringCount; ++i)
      if (t->strings[i].id == id) return t->strings[i].text;
  return nullptr;
}
bool anyIcon() {
  for (auto* t : tables())
    if (t->iconCount > 0) return true;
  return false;
}

// The handle is compared with the addresses of registered icons and not dereferenced, so a foreign
// value yields null instead of a bad read.
const IconResource* iconOf(HICON icon) {
  auto* r = reinterpret_cast<const IconResource*>(icon);
  for (auto* t : tables())
    for (int i = 0; i < t->iconCount; ++i)
      if (&t->icons[i] == r) return r;
  return nullptr;
}

}  // namespace plat::res

void RegisterResources(HINSTANCE, const ResourceTable* table) {
  if (!table) return;
  // Asked before the push, or the new table's own icon would count and not become the program
  // icon.
  bool hadIcon = plat::res::anyIcon();
  plat::res::tables().push_back(table);
  if (!hadIcon && table->iconCount > 0) {
    const IconResource& i = table->icons[0];
    plat::backend::setProgramIcon(i.width, i.height, i.pixels);
  }
}

int LoadString(HINSTANCE, UINT id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  const char* s = plat::res::findString(id);
  if (!s) {
    buf[0] = 0;
    return 0;
  }
  int n = static_cast<int>(std::strlen(s));
  // One byte is kept for the terminator: "Hello" into a buffer of 4 copies "Hel" and returns 3.
  if (n > size - 1) n = size - 1;
  std::memcpy(buf, s, n);
  buf[n] = 0;
  return n;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  return reinterpret_cast<HICON>(const_cast<IconResource*>(plat::res::findIcon(name)));
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  // Only the system's arrow exists; the toolkit shows the desktop's pointer.
  return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(uintptr_t{32512}) : nullptr;
}

std::vector<const DialogResource*> plat::testing::RegisteredDialogs() {
  std::vector<const DialogResource*> out;
  for (const ResourceTable* t : plat::res::tables())
    for (int i = 0; i < t->dialogCount; ++i) out.push_back(&t->dialogs[i]);
  return out;
}
