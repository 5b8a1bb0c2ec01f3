// Resources: the program's menus, accelerator tables, dialog templates,
// strings and icons, given to the platform as plain tables. The program
// registers them once (RegisterResources) before it loads any of them; the
// loading functions (LoadMenu, LoadAccelerators, DialogBox, LoadString,
// LoadIcon) find them by name or by MAKEINTRESOURCE number.
#pragma once

#include "plat/types.h"

// One item of a menu template, in the order of the menu: a popup item
// (MF_POPUP) is followed by its own items; MF_END marks the last item of a
// level. Other flags: MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR.
struct MenuTemplateItem {
  WORD flags;
  WORD id;
  LPCSTR text;  // "&" marks the mnemonic; null for a separator
};
struct MenuResource {
  LPCSTR name;
  const MenuTemplateItem* items;
  int count;
};

// An accelerator entry: FVIRTKEY (always, here) plus FSHIFT/FCONTROL/FALT,
// the virtual key, and the command number.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
struct AcceleratorResource {
  LPCSTR name;
  const ACCEL* entries;
  int count;
};

// A control of a dialog template: id (-1 for "none"), class name ("BUTTON",
// "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"), text, style
// (WS_ and the class's own bits), and the rectangle in dialog units (for a
// combo box, including its dropped list). Controls are made in this order,
// which is also the tab order and the order of groups (WS_GROUP); every one
// is a visible child (WS_CHILD and WS_VISIBLE are implied).
struct DialogControl {
  int id;
  LPCSTR className;
  LPCSTR text;
  DWORD style;
  INT16 x, y, cx, cy;
};
struct DialogResource {
  LPCSTR name;  // MAKEINTRESOURCE(number) or a string
  DWORD style;  // WS_POPUP, WS_CAPTION, DS_MODALFRAME, WS_CHILD, ...
  INT16 x, y, cx, cy;  // place from the owner's client origin (a child's: of its frame); client size
  LPCSTR caption;  // null: no caption
  const DialogControl* controls;
  int count;
};

struct StringResource {
  UINT id;
  LPCSTR text;
};

// An icon: width × height pixels, 0xAARRGGBB, row by row.
struct IconResource {
  LPCSTR name;
  int width, height;
  const uint32_t* pixels;
};

struct ResourceTable {
  const MenuResource* menus;
  int menuCount;
  const AcceleratorResource* accelerators;
  int acceleratorCount;
  const DialogResource* dialogs;
  int dialogCount;
  const StringResource* strings;
  int stringCount;
  const IconResource* icons;
  int iconCount;
};

// Adds the tables to those of `inst` (the tables must outlive the program).
void RegisterResources(HINSTANCE inst, const ResourceTable* table);
