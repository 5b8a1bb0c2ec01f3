// Loading the saved settings from section [Tarvek] of the profile: the key
// table with each key's default and rule, the key list, the change notice,
// and the writes of the save pattern.
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "shell/settings.h"
#include "shell/shell.h"

TERMSETTINGS settings;
DISPLAYPROBE displayProbe;

namespace {

// A rule turns the value read (32 bits) into the value kept; `dflt` is the
// key's default, which most rules fall back to.
typedef long (*RULE)(long value, long dflt);

long Keep(long v, long) { return v; }
long LowByte(long v, long) { return v & 0xFF; }
long LowThreeBits(long v, long) { return v & 7; }
long NonZeroIsOne(long v, long) { return v != 0; }
long ZeroIsDefault(long v, long dflt) { return v == 0 ? dflt : v; }
long RowsInRange(long v, long dflt) { return v < 2 || v > 50 ? dflt : v; }
long ColumnsRule(long v, long) { return v > 80 ? 132 : 80; }
long TermTypeRule(long v, long dflt) { return v == 52 || v == 100 ? v : dflt; }
long HistoryRule(long v, long dflt) { return v < 0 ? dflt : v > 32767 ? 32767 : v; }

template <typename T, size_t N>
bool InTable(const T (&table)[N], long v) {
  for (const T& entry : table)
    if (entry == v) return true;
  return false;
}
long InBaudTable(long v, long dflt) { return InTable(kBaudRates, v) ? v : dflt; }
long InXoffTable(long v, long dflt) { return InTable(kXoffPoints, v) ? v : dflt; }

// Rules that look at two keys, run after a row has been stored.
typedef void (*AFTER)(TERMSETTINGS& s);

void CheckDataBitsParity(TERMSETTINGS& s) {
  for (const DATABITSPARITY& p : kDataBitsParity)
    if (p.byteSize == s.byteSize && p.parity == s.parity) return;
  s.byteSize = 8;
  s.parity = 0;
}

// Monochrome: the screen colour decides black on white or white on black.
// Colour: text never disappears into a background of its own colour.
void ColourRule(TERMSETTINGS& s) {
  if (shell.displayBits == 1) {
    bool white = s.screenColor != 0;
    s.screenColor = white ? 7 : 0;
    s.textColor = white ? 0 : 7;
  } else if (s.textColor == s.screenColor) {
    s.textColor = static_cast<INT16>(7 - s.screenColor);
  }
}

// The default of NFontHeight depends on the screen height.
constexpr long kByScreenHeight = -1;

struct KEYROW {
  UINT keyId;         // string number of the key name
  UINT defaultText;   // text keys: string number of the default; 0 for numbers
  long defaultValue;  // number keys: written default (and reading default)
  long readDefault;   // number keys: default when the key still cannot be read
  RULE rule;
  AFTER after;
  size_t offset, size;
};

#define FIELD(f) offsetof(TERMSETTINGS, f), sizeof(TERMSETTINGS::f)
#define NUMBER(id, dflt, rule, f) {id, 0, dflt, dflt, rule, nullptr, FIELD(f)}
#define TEXT(id, dflt, f) {id, dflt, 0, 0, Keep, nullptr, FIELD(f)}

// The keys in the order they are read.
const KEYROW kKeys[] = {
    TEXT(106, 104, port1),
    TEXT(107, 105, port2),
    NUMBER(115, 1200, InBaudTable, baudRate),
    NUMBER(116, 0, LowByte, parity),
    {118, 0, 8, 8, LowByte, CheckDataBitsParity, FIELD(byteSize)},
    NUMBER(117, 1, LowByte, stopBits),
    NUMBER(119, 0, LowByte, parityCheck),
    NUMBER(120, 1, LowByte, xonXoff),
    NUMBER(121, 64, InXoffTable, xoffPoint),
    NUMBER(122, 0, NonZeroIsOne, localEcho),
    NUMBER(130, 0, Keep, lineWrap),
    NUMBER(123, 0, Keep, autoLfCr),
    NUMBER(124, 0, Keep, marginBell),
    NUMBER(125, 1, Keep, cursorShown),
    NUMBER(126, 0, Keep, blockCursor),
    NUMBER(133, 0, LowThreeBits, screenColor),
    {132, 0, 7, 7, LowThreeBits, ColourRule, FIELD(textColor)},
    NUMBER(127, 1, Keep, warningBell),
    NUMBER(134, 100, TermTypeRule, termType),
    NUMBER(135, 0, Keep, reverseVideo),
    NUMBER(136, 0, Keep, smoothScroll),
    NUMBER(137, 0, Keep, localMode),
    NUMBER(144, 0, Keep, altKeypad),
    NUMBER(148, 0, Keep, cursorKeys),
    NUMBER(145, 1, Keep, breakEnabled),
    {147, 0, 0, 1, Keep, nullptr, FIELD(bkspIsDelete)},
    NUMBER(146, 0, Keep, autoAnswerback),
    NUMBER(112, 24, RowsInRange, rows),
    NUMBER(113, 80, ColumnsRule, columns),
    TEXT(150, 151, fontFace),
    NUMBER(152, 8, ZeroIsDefault, nFontWidth),
    NUMBER(153, kByScreenHeight, ZeroIsDefault, nFontHeight),
    NUMBER(154, 5, ZeroIsDefault, sFontWidth),
    NUMBER(155, 10, ZeroIsDefault, sFontHeight),
    NUMBER(159, 2000, HistoryRule, scrollbackLines),
};

#undef FIELD
#undef NUMBER
#undef TEXT

void StoreNumber(TERMSETTINGS& s, const KEYROW& row, long value) {
  char* field = reinterpret_cast<char*>(&s) + row.offset;
  if (row.size == 1) {
    BYTE v = static_cast<BYTE>(value);
    std::memcpy(field, &v, 1);
  } else if (row.size == 2) {
    INT16 v = static_cast<INT16>(value);
    std::memcpy(field, &v, 2);
  } else {
    LONG v = static_cast<LONG>(value);
    std::memcpy(field, &v, 4);
  }
}

void MeasureDisplay(int* screenHeight) {
  if (displayProbe.bits > 0) {
    shell.displayBits = displayProbe.bits;
    *screenHeight = displayProbe.height;
    return;
  }
  HDC hdc = GetDC(nullptr);
  shell.displayBits = static_cast<INT16>(GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL));
  ReleaseDC(nullptr, hdc);
  *screenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// The names of the keys present in the section, each NUL-terminated. The
// buffer grows until the whole list fits, so that a long section never
// makes a key look missing. Null when memory runs out.
std::unique_ptr<char[]> ReadKeyList(int* length) {
  for (int size = 1024; size > 0 && size <= (1 << 24); size *= 2) {
    std::unique_ptr<char[]> list(new (std::nothrow) char[size]());
    if (!list) return nullptr;
    int n = GetProfileString(shell.productName, nullptr, "", list.get(), size);
    if (n < size - 2) {
      *length = n;
      return list;
    }
  }
  return nullptr;
}

// Reads one key (writing its default first when it is missing); returns
// TRUE when the default was written.
BOOL LoadKey(const KEYROW& row, LPCSTR keyList, int listLength, long fontHeightDefault) {
  char key[32];
  LoadString(shell.hInst, row.keyId, key, sizeof key);
  BOOL missing = !KeyInSection(keyList, key, listLength);
  char* field = reinterpret_cast<char*>(&settings) + row.offset;
  if (row.defaultText) {
    char dflt[32];
    LoadString(shell.hInst, row.defaultText, dflt, sizeof dflt);
    if (missing) WriteProfileString(shell.productName, key, dflt);
    GetProfileString(shell.productName, key, dflt, field, static_cast<int>(row.size));
    return missing;
  }
  long dflt = row.defaultValue == kByScreenHeight ? fontHeightDefault : row.defaultValue;
  long readDflt = row.defaultValue == kByScreenHeight ? fontHeightDefault : row.readDefault;
  if (missing) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", dflt);
    WriteProfileString(shell.productName, key, text);
  }
  long value = GetProfileInt(shell.productName, key, static_cast<int>(readDflt));
  StoreNumber(settings, row, row.rule(value, dflt));
  if (row.after) row.after(settings);
  return missing;
}

}  // namespace

BOOL KeyInSection(LPCSTR keyList, LPCSTR keyName, int listLength) {
  for (int i = 0; i < listLength && keyList[i];) {
    if (strcasecmp(keyList + i, keyName) == 0) return TRUE;
    i += static_cast<int>(std::strlen(keyList + i)) + 1;
  }
  return FALSE;
}

BOOL LoadProfile(HINSTANCE) {
  int screenHeight = 0;
  MeasureDisplay(&screenHeight);
  int listLength = 0;
  std::unique_ptr<char[]> keyList = ReadKeyList(&listLength);
  if (!keyList) return FALSE;
  long fontHeightDefault = screenHeight < 400 ? 10 : 13;
  BOOL wrote = FALSE;
  for (const KEYROW& row : kKeys)
    if (LoadKey(row, keyList.get(), listLength, fontHeightDefault)) wrote = TRUE;
  char key[32];
  LoadString(shell.hInst, 157, key, sizeof key);
  settings.reconnect = GetProfileInt(shell.productName, key, 1) != 0;
  if (wrote) BroadcastIniChange();
  return TRUE;
}

void BroadcastIniChange() {
  SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(shell.productName));
}

BOOL WriteSettingKey(UINT keyId, LPCSTR text) {
  char key[32];
  if (!LoadString(shell.hInst, keyId, key, sizeof key)) return FALSE;
  return WriteProfileString(shell.productName, key, text);
}

void ReportSaveFailure(HWND owner, int error, LPCSTR caption) {
  MessageBoxFileError(owner ? owner : GetActiveWindow(), 190, GetProfilePath(), error,
                      MB_OK | MB_ICONEXCLAMATION, caption);
}

BOOL SettingsSave::Write(UINT keyId, LPCSTR text) {
  if (failed_) return FALSE;
  if (WriteSettingKey(keyId, text)) return TRUE;
  failed_ = TRUE;
  ReportSaveFailure(nullptr, errno);
  return FALSE;
}

void SettingsSave::Text(UINT keyId, char* savedField, size_t fieldSize, LPCSTR value) {
  if (!checked_ || fieldSize == 0) return;
  char text[256];
  std::snprintf(text, sizeof text < fieldSize ? sizeof text : fieldSize, "%s", value);
  if (Write(keyId, text)) std::snprintf(savedField, fieldSize, "%s", text);
}

void SettingsSave::Always(UINT keyId, LPCSTR text) { Write(keyId, text); }

void SettingsSave::Finish() {
  if (checked_) BroadcastIniChange();
}
