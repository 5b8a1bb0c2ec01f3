// GDI: device contexts, fonts, text, colours, brushes, filling, visibility
// tests and device capabilities.
//
// Every window of the program's own classes has a backing store (an RGB
// image of its client area). Device contexts draw into it; BeginPaint clips
// to the update region; the store reaches the real screen through the
// native toolkit, flushed when the message queue is empty or at most about
// 60 times a second. A recording hook (plat/testing.h) sees every text run,
// fill and scroll that was made.
#pragma once

#include "plat/types.h"

HDC GetDC(HWND hwnd);  // a context for the client area, outside WM_PAINT
int ReleaseDC(HWND hwnd, HDC hdc);

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define SYSTEM_FIXED_FONT 16
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // the previously selected object of that kind
BOOL DeleteObject(HGDIOBJ obj);              // stock objects are never deleted
// The same for typed handles, so that callers need no casts.
inline HFONT SelectObject(HDC hdc, HFONT font) {
  return reinterpret_cast<HFONT>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(font)));
}
inline HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  return reinterpret_cast<HBRUSH>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(brush)));
}
inline BOOL DeleteObject(HFONT font) { return DeleteObject(reinterpret_cast<HGDIOBJ>(font)); }
inline BOOL DeleteObject(HBRUSH brush) { return DeleteObject(reinterpret_cast<HGDIOBJ>(brush)); }

// ---- Colours and brushes ------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC hdc, COLORREF color);  // previous colour
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);

// ---- Fonts ---------------------------------------------------------------------------
#define LF_FACESIZE 32
// The logical-font description: 50 bytes, laid out as on Windows.
#pragma pack(push, 1)
struct LOGFONT {
  INT16 lfHeight;
  INT16 lfWidth;
  INT16 lfEscapement;
  INT16 lfOrientation;
  INT16 lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 50, "LOGFONT is 50 bytes");

struct TEXTMETRIC {
  INT16 tmHeight;
  INT16 tmAscent;
  INT16 tmDescent;
  INT16 tmInternalLeading;
  INT16 tmExternalLeading;
  INT16 tmAveCharWidth;
  INT16 tmMaxCharWidth;
  INT16 tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  INT16 tmOverhang;
  INT16 tmDigitizedAspectX;
  INT16 tmDigitizedAspectY;
};

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define SYMBOL_CHARSET 2  // here: the DEC special-graphics shapes for 0x5F..0x7E
#define OEM_CHARSET 255
#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002

// Makes a font from the description: the face if it is installed and
// fixed-pitch, else the desktop's standard fixed-pitch face (fontconfig's
// "monospace", which is also the face that name gives); lfHeight pixels
// high (0: a default size), lfWidth pixels per character (0: the face's own
// width; otherwise the face is stretched to it); weight, underline. Advances
// are whole pixels, so a fixed-pitch font has an exact cell.
HFONT CreateFontIndirect(const LOGFONT* lf);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);  // of the font selected into hdc

// Font enumeration. With face == nullptr: one font per installed face. With a
// face: the sizes of that face (for a scalable face, a useful list of pixel
// heights with the widths they produce). The procedure returns nonzero to go
// on. The result is the procedure's last return value.
typedef int (*FONTENUMPROC)(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM data);
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM data);

// ---- Text -----------------------------------------------------------------------------
// Draws `count` bytes (Windows-1252) with the top-left of the first cell at
// (x, y) in the selected font, text colour and, when the mode is OPAQUE, with
// each character cell filled with the background colour.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // MAKELONG(width, height)

// ---- Clipping and capabilities ---------------------------------------------------------
BOOL RectVisible(HDC hdc, const RECT* rc);  // TRUE when some part lies in the clipping region
int GetClipBox(HDC hdc, RECT* rc);
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90
int GetDeviceCaps(HDC hdc, int index);

// Presents every pending change of the backing stores to the screen now and
// paces the caller to the display: it returns no sooner than about one frame
// (1/60 s) after the previous GdiFlush. For animations made of forced
// updates (smooth scrolling), so that each step is seen.
void GdiFlush();
