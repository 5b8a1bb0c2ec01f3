// The saved settings (section [Tarvek] of the profile), the line-parameter
// tables the settings are checked against, and the routines that load,
// save and re-apply them.
#pragma once

#include <cstddef>
#include <span>

#include "plat/types.h"
#include "resources/stringids.h"  // the keys, KEY_*

struct TERMSETTINGS {
  char port1[5];  // Port1
  char port2[5];  // Port2
  INT16 rows;     // Rows, 2..50
  INT16 columns;  // Columns, 80 or 132
  LONG baudRate;  // Baudrate, one of kBaudRates
  BYTE byteSize;  // Bytesize
  BYTE parity;    // Parity
  BYTE stopBits;  // Stopbits
  BYTE parityCheck;  // ParityChk
  BYTE xonXoff;      // XonXoff
  INT16 xoffPoint;   // XoffLim, one of kXoffPoints
  UINT16 localEcho;  // LocalEcho
  UINT16 lineWrap;   // LineWrap
  UINT16 autoLfCr;   // AutoLFCR
  UINT16 marginBell;   // MarginBell
  UINT16 cursorShown;  // Cursor
  UINT16 blockCursor;  // BlockCursor
  INT16 textColor;     // TextColor, 0..7
  INT16 screenColor;   // ScreenColor, 0..7
  UINT16 warningBell;  // WarningBell
  INT16 termType;      // TermType, 52 or 100
  UINT16 reverseVideo;  // ReverseVideo
  UINT16 smoothScroll;  // SmoothScroll
  UINT16 localMode;     // LocalMode
  UINT16 altKeypad;     // AltKeypad
  UINT16 breakEnabled;  // BreakEnabled
  UINT16 autoAnswerback;  // AutoAnswerback
  UINT16 bkspIsDelete;    // BkspIsDelete
  UINT16 cursorKeys;      // CursorKeys
  char fontFace[32];      // Fontface
  INT16 nFontWidth, nFontHeight;  // NFontWidth, NFontHeight
  INT16 sFontWidth, sFontHeight;  // SFontWidth, SFontHeight
  // Read with its default but never written by the loader; the Port dialog
  // writes it.
  UINT16 reconnect;  // Reconnect: wait for a lost device and reopen it (1)
  INT16 scrollbackLines;          // ScrollbackLines: lines the history keeps, 0..32767
};

extern TERMSETTINGS settings;

// ---- Line parameter tables ------------------------------------------------------
// 134 stands for 134.5 baud. The last three are for today's faster lines,
// beyond the nine rates of the older serial hardware.
inline constexpr LONG kBaudRates[] = {110,  134,  300,   600,   1200,  2400,
                                      4800, 9600, 19200, 38400, 57600, 115200};
struct DATABITSPARITY {
  BYTE byteSize;
  BYTE parity;
};
inline constexpr DATABITSPARITY kDataBitsParity[] = {{8, 0}, {8, 1}, {8, 2}, {7, 0},
                                                     {7, 1}, {7, 2}, {7, 3}, {7, 4}};
inline constexpr INT16 kXoffPoints[] = {64, 128, 256, 512, 768};

// ---- Loading ------------------------------------------------------------------------
// Reads every setting, writing the default of each key that is missing;
// bad values fall back by the rules of each key. 0 when out of memory.
BOOL LoadProfile(HINSTANCE hInstance);
BOOL KeyInSection(LPCSTR keyList, LPCSTR keyName, int listLength);
// Tells every top-level window that the section productName changed.
void BroadcastIniChange();

// What LoadProfile measures of the display. Tests set it to pretend another
// display; zeros mean "measure the real one".
struct DISPLAYPROBE {
  INT16 bits;    // planes x bits per pixel (1: monochrome)
  INT16 height;  // screen height in pixels
};
extern DISPLAYPROBE displayProbe;

// ---- Saving -------------------------------------------------------------------------
// Writes key `keyId` of section productName from the saved record as it
// stands. FALSE when it cannot be written.
BOOL WriteSetting(UINT keyId);

// Tells the user that settings could not be written to the profile:
// "Cannot save settings to FILE: REASON" (`error` is the errno), in a box
// owned by `owner` (the active window when 0), with the product name as
// caption unless one is given.
void ReportSaveFailure(HWND owner, int error, LPCSTR caption = nullptr);

// The save pattern of the setup dialogs: a dialog applies each value it
// edits to the live state and puts it in `chosen` too (a copy of the saved
// record); when its "Save Settings" box was checked, Keys writes the keys it
// names, in their order, from `chosen`, each stored in the saved record once
// the profile holds it. Finish broadcasts the change once, after the last
// key. The first key that cannot be written is reported (ReportSaveFailure)
// and ends the saving: the saved record keeps only what the profile holds.
class SettingsSave {
 public:
  explicit SettingsSave(BOOL saveChecked) : checked_(saveChecked) {}
  void Keys(const TERMSETTINGS& chosen, std::span<const UINT> keyIds);
  // A key of no field, written on every OK, whether the box is checked or not.
  void Always(UINT keyId, LPCSTR text);
  void Finish();

 private:
  BOOL Write(UINT keyId, LPCSTR text);
  BOOL checked_;
  BOOL failed_ = FALSE;
};
// The whole pattern: the keys named, then the notice.
void SaveSettings(BOOL saveChecked, const TERMSETTINGS& chosen, std::span<const UINT> keyIds);

// ---- Making them live ---------------------------------------------------------------
// The live flags of the shell from the saved record (start-up and Recall).
void SetLiveFlags();
// Recall Saved Setup: makes the saved record live again (not the rows, the
// fonts or the port itself).
void RecallSetup(HWND hwnd);
