// Basic types of the platform interface: handles, integers of the widths the
// program relies on, rectangles, points, messages and the word macros.
//
// The program is written against a Windows-3.0-style interface. Widths that
// the program relies on stay fixed (INT16, UINT16); handles are opaque pointers;
// WPARAM, LPARAM and LRESULT are pointer-sized so that a "far pointer" fits.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t INT8;
typedef uint8_t BYTE;
typedef int16_t INT16;
typedef uint16_t UINT16;
typedef uint16_t WORD;
typedef int32_t LONG;
typedef uint32_t DWORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Opaque handles. Each is a distinct pointer type so that mixing them up is
// a compile error; 0 (nullptr) means "none".
#define PLAT_DECLARE_HANDLE(name) \
  struct name##__;                \
  typedef struct name##__* name
PLAT_DECLARE_HANDLE(HWND);
PLAT_DECLARE_HANDLE(HINSTANCE);
PLAT_DECLARE_HANDLE(HMENU);
PLAT_DECLARE_HANDLE(HACCEL);
PLAT_DECLARE_HANDLE(HICON);
PLAT_DECLARE_HANDLE(HCURSOR);
PLAT_DECLARE_HANDLE(HDC);
PLAT_DECLARE_HANDLE(HGDIOBJ);
PLAT_DECLARE_HANDLE(HFONT);
PLAT_DECLARE_HANDLE(HBRUSH);
PLAT_DECLARE_HANDLE(HGLOBAL);
PLAT_DECLARE_HANDLE(HLOCAL);
#undef PLAT_DECLARE_HANDLE

typedef HGLOBAL HANDLE;  // clipboard data handles are global memory handles

struct RECT {
  int left, top, right, bottom;
};
typedef RECT* LPRECT;

struct POINT {
  int x, y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

#define LOWORD(l) ((WORD)((DWORD)(uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
// A 32-bit value made of two words, as a message's lParam carries it. It is
// not sign-extended: the high word lands in bits 16..31 of the result.
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// The calling forms of procedures that the platform calls back.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
typedef void* FARPROC;  // a procedure instance: the procedure itself here

// The instance handle of the running program (there is only one instance).
HINSTANCE GetProgramInstance();
