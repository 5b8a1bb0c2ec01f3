// The accelerator table TARVEK: three key families under four modifier
// groups (a key's command is its family's base + 20 x group + its index),
// and the clipboard keys of desktop terminals, which take the place of the
// control characters Ctrl+Shift+C and Ctrl+Shift+V would otherwise type.
#include <array>

#include "plat/user.h"
#include "resources/tables.h"

namespace {

struct KEYFAMILY {
  WORD base;
  int count;
  BYTE keys[14];  // virtual keys in index order
};

constexpr KEYFAMILY kFamilies[] = {
    // Up, Down, Right, Left, Home, End, Page Up, Page Down, Clear (keypad 5
    // with Num Lock off), Insert, Delete
    {200, 11, {38, 40, 39, 37, 36, 35, 33, 34, 12, 45, 46}},
    // F1 .. F12
    {300, 12, {112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123}},
    // keypad 0 .. 9, +, -, ., *
    {400, 14, {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 107, 109, 110, 106}},
};

// No modifier, Shift, Ctrl, Ctrl+Shift; Alt is never part of an entry.
constexpr BYTE kGroups[] = {FVIRTKEY, FVIRTKEY | FSHIFT, FVIRTKEY | FCONTROL,
                        FVIRTKEY | FCONTROL | FSHIFT};

// Ctrl+Shift+C copies the selection, Ctrl+Shift+V pastes (Edit > Paste).
constexpr ACCEL kClipboardKeys[] = {
    {FVIRTKEY | FCONTROL | FSHIFT, 'C', 131},
    {FVIRTKEY | FCONTROL | FSHIFT, 'V', 125},
};

constexpr int kFamilyEntries = 4 * (11 + 12 + 14);
constexpr int kEntryCount = kFamilyEntries + static_cast<int>(std::size(kClipboardKeys));

constexpr std::array<ACCEL, kEntryCount> Expand() {
  std::array<ACCEL, kEntryCount> table{};
  int n = 0;
  for (const ACCEL& a : kClipboardKeys) table[n++] = a;
  for (int group = 0; group < 4; ++group)
    for (const KEYFAMILY& family : kFamilies)
      for (int i = 0; i < family.count; ++i)
        table[n++] = ACCEL{kGroups[group], family.keys[i],
                           static_cast<WORD>(family.base + 20 * group + i)};
  return table;
}

constexpr std::array<ACCEL, kEntryCount> kEntries = Expand();

}  // namespace

const AcceleratorResource kAccelerators[] = {
    {"TARVEK", kEntries.data(), kEntryCount},
};
const int kAcceleratorCount = sizeof kAccelerators / sizeof kAccelerators[0];
