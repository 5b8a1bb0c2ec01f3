// The saved settings of section [Tarvek]: one table of its keys, with each
// key's field, default and rule, and the live flag it starts, serves the
// loader, the save pattern of the dialogs and the live flags of start-up
// and Recall; the key list and the change notice.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include <type_traits>
#include <utility>

#include "emulation/emulator.h"
#include "resources/stringids.h"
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

// Where a key's value stands in the saved record: a number field of any
// width, or a text field of `size` bytes.
struct FIELD {
  long (*get)(const TERMSETTINGS&);
  void (*set)(TERMSETTINGS&, long);
  char* (*text)(TERMSETTINGS&);
  const char* (*textOf)(const TERMSETTINGS&);
  size_t size;
};

template <auto Member>
constexpr FIELD FieldOf() {
  using T = std::remove_cvref_t<decltype(std::declval<TERMSETTINGS&>().*Member)>;
  if constexpr (std::is_array_v<T>)
    return {nullptr, nullptr, [](TERMSETTINGS& s) -> char* { return s.*Member; },
            [](const TERMSETTINGS& s) -> const char* { return s.*Member; }, sizeof(T)};
  else
    return {[](const TERMSETTINGS& s) -> long { return s.*Member; },
            [](TERMSETTINGS& s, long v) { s.*Member = static_cast<T>(v); }, nullptr, nullptr, sizeof(T)};
}

struct KEYROW {
  UINT keyId;
  FIELD field;
  UINT defaultText;   // text keys: string number of the default
  long defaultValue;  // number keys: written default (and reading default)
  long readDefault;   // number keys: default when the key still cannot be read
  RULE rule;
  AFTER after;
  BOOL* live;         // the live flag start-up and Recall set from it
  bool writeDefault;  // a missing key gets its default written
};

#define F(f) FieldOf<&TERMSETTINGS::f>()
#define NUMBER(id, dflt, rule, f) {id, F(f), 0, dflt, dflt, rule, nullptr, nullptr, true}
#define FLAG(id, dflt, f, live) {id, F(f), 0, dflt, dflt, Keep, nullptr, &live, true}
#define TEXT(id, dflt, f) {id, F(f), dflt, 0, 0, Keep, nullptr, nullptr, true}

// The keys in the order they are read.
const KEYROW kKeys[] = {
    TEXT(KEY_PORT1, IDS_COM1, port1),
    TEXT(KEY_PORT2, IDS_COM2, port2),
    NUMBER(KEY_BAUDRATE, 1200, InBaudTable, baudRate),
    NUMBER(KEY_PARITY, 0, LowByte, parity),
    {KEY_BYTESIZE, F(byteSize), 0, 8, 8, LowByte, CheckDataBitsParity, nullptr, true},
    NUMBER(KEY_STOPBITS, 1, LowByte, stopBits),
    NUMBER(KEY_PARITYCHK, 0, LowByte, parityCheck),
    NUMBER(KEY_XONXOFF, 1, LowByte, xonXoff),
    NUMBER(KEY_XOFFLIM, 64, InXoffTable, xoffPoint),
    NUMBER(KEY_LOCALECHO, 0, NonZeroIsOne, localEcho),
    NUMBER(KEY_LINEWRAP, 0, Keep, lineWrap),
    FLAG(KEY_AUTOLFCR, 0, autoLfCr, termModes.autoLfCr),
    NUMBER(KEY_MARGINBELL, 0, Keep, marginBell),
    FLAG(KEY_CURSOR, 1, cursorShown, termModes.cursorShown),
    FLAG(KEY_BLOCKCURSOR, 0, blockCursor, shell.curBlockCursor),
    NUMBER(KEY_SCREENCOLOR, 0, LowThreeBits, screenColor),
    {KEY_TEXTCOLOR, F(textColor), 0, 7, 7, LowThreeBits, ColourRule, nullptr, true},
    FLAG(KEY_WARNINGBELL, 1, warningBell, termModes.warningBell),
    NUMBER(KEY_TERMTYPE, 100, TermTypeRule, termType),
    NUMBER(KEY_REVERSEVIDEO, 0, Keep, reverseVideo),
    NUMBER(KEY_SMOOTHSCROLL, 0, Keep, smoothScroll),
    NUMBER(KEY_LOCALMODE, 0, Keep, localMode),
    FLAG(KEY_ALTKEYPAD, 0, altKeypad, termModes.altKeypad),
    FLAG(KEY_CURSORKEYS, 0, cursorKeys, termModes.cursorKeys),
    FLAG(KEY_BREAKENABLED, 1, breakEnabled, shell.curBreakEnabled),
    {KEY_BKSPISDELETE, F(bkspIsDelete), 0, 0, 1, Keep, nullptr, &shell.curBkspIsDelete, true},
    FLAG(KEY_AUTOANSWERBACK, 0, autoAnswerback, termModes.autoAnswerback),
    NUMBER(KEY_ROWS, 24, RowsInRange, rows),
    NUMBER(KEY_COLUMNS, 80, ColumnsRule, columns),
    TEXT(KEY_FONTFACE, IDS_DEFAULTFACE, fontFace),
    NUMBER(KEY_NFONTWIDTH, 8, ZeroIsDefault, nFontWidth),
    NUMBER(KEY_NFONTHEIGHT, kByScreenHeight, ZeroIsDefault, nFontHeight),
    NUMBER(KEY_SFONTWIDTH, 5, ZeroIsDefault, sFontWidth),
    NUMBER(KEY_SFONTHEIGHT, 10, ZeroIsDefault, sFontHeight),
    NUMBER(KEY_SCROLLBACKLINES, 2000, HistoryRule, scrollbackLines),
    // Read with its default but never written by the loader; the Port
    // dialog writes it.
    {KEY_RECONNECT, F(reconnect), 0, 1, 1, NonZeroIsOne, nullptr, nullptr, false},
};

#undef F
#undef NUMBER
#undef FLAG
#undef TEXT

const KEYROW* RowOf(UINT keyId) {
  for (const KEYROW& row : kKeys)
    if (row.keyId == keyId) return &row;
  return nullptr;
}

// A key's value as the profile holds it: decimal text, or the text itself.
void ValueText(const KEYROW& row, const TERMSETTINGS& s, char* text, size_t size) {
  if (row.field.text)
    std::snprintf(text, size, "%s", row.field.textOf(s));
  else
    std::snprintf(text, size, "%ld", row.field.get(s));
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
  BOOL missing = row.writeDefault && !KeyInSection(keyList, key, listLength);
  if (row.field.text) {
    char dflt[32];
    LoadString(shell.hInst, row.defaultText, dflt, sizeof dflt);
    if (missing) WriteProfileString(shell.productName, key, dflt);
    GetProfileString(shell.productName, key, dflt, row.field.text(settings), static_cast<int>(row.field.size));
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
  row.field.set(settings, row.rule(value, dflt));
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
  if (wrote) BroadcastIniChange();
  return TRUE;
}

void BroadcastIniChange() {
  SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(shell.productName));
}

namespace {

BOOL WriteKey(UINT keyId, LPCSTR text) {
  char key[32];
  if (!LoadString(shell.hInst, keyId, key, sizeof key)) return FALSE;
  return WriteProfileString(shell.productName, key, text);
}

}  // namespace

BOOL WriteSetting(UINT keyId) {
  const KEYROW* row = RowOf(keyId);
  if (!row) return FALSE;
  char text[64];
  ValueText(*row, settings, text, sizeof text);
  return WriteKey(keyId, text);
}

void ReportSaveFailure(HWND owner, int error, LPCSTR caption) {
  MessageBoxFileError(owner ? owner : GetActiveWindow(), IDS_SAVEFAILED, GetProfilePath(), error,
                      MB_OK | MB_ICONEXCLAMATION, caption);
}

BOOL SettingsSave::Write(UINT keyId, LPCSTR text) {
  if (failed_) return FALSE;
  if (WriteKey(keyId, text)) return TRUE;
  failed_ = TRUE;
  ReportSaveFailure(nullptr, errno);
  return FALSE;
}

void SettingsSave::Keys(const TERMSETTINGS& chosen, std::span<const UINT> keyIds) {
  if (!checked_) return;
  for (UINT keyId : keyIds) {
    const KEYROW* row = RowOf(keyId);
    if (!row) continue;
    char text[64];
    ValueText(*row, chosen, text, sizeof text);
    if (!Write(keyId, text)) return;
    if (row->field.text)
      std::snprintf(row->field.text(settings), row->field.size, "%s", text);
    else
      row->field.set(settings, row->field.get(chosen));
  }
}

void SettingsSave::Always(UINT keyId, LPCSTR text) { Write(keyId, text); }

void SettingsSave::Finish() {
  if (checked_) BroadcastIniChange();
}

void SaveSettings(BOOL saveChecked, const TERMSETTINGS& chosen, std::span<const UINT> keyIds) {
  SettingsSave save(saveChecked);
  save.Keys(chosen, keyIds);
  save.Finish();
}

void SetLiveFlags() {
  for (const KEYROW& row : kKeys)
    if (row.live) *row.live = row.field.get(settings) != 0;
}
