// The terminal screen window ("$ZudarIvoz$"): its record, its messages and
// their sub-codes. Other parts of the program change or read the screen only
// by sending the window these messages.
#pragma once

#include <cstdint>

#include "plat/gdi.h"
#include "plat/user.h"

// ---- Messages -----------------------------------------------------------------
#define STM_CARET (WM_USER + 0)
#define STM_WRITE (WM_USER + 1)
#define STM_RESIZE (WM_USER + 2)
#define STM_COMMAND (WM_USER + 3)
#define STM_SHOWFRAME (WM_USER + 4)
#define STM_SETMODE (WM_USER + 5)
#define STM_GETMODE (WM_USER + 6)
#define STM_COPYLINES (WM_USER + 7)
#define STM_INVERTLINES (WM_USER + 8)
// Beyond the terminal: the history of lines that scrolled off the top, the
// view into it, and the selection made with the mouse.
#define STM_VIEW (WM_USER + 9)           // wParam: STVIEW_ sub-code; result: VIEWSTATE
#define STM_COPYSELECTION (WM_USER + 10)  // wParam: CF_TEXT or CF_PRIMARY; result: 1 when a selection was copied
// Posted by the screen to its parent when the history's length or the view's
// place changed; one at a time, until the parent asks STVIEW_GET.
#define STN_VIEW (WM_USER + 16)

// STM_CARET sub-codes
#define STCARET_CREATE 1
#define STCARET_DESTROY 2
#define STCARET_HIDE 3
#define STCARET_SHOW 4
#define STCARET_GETPOS 5
#define STCARET_GETREPORTPOS 6  // as the host addresses it: in origin mode from the top margin

// STM_COMMAND sub-codes
#define STCMD_HOME 1
#define STCMD_UP 2
#define STCMD_DOWN 3
#define STCMD_RIGHT 4
#define STCMD_LEFT 5
#define STCMD_ERASEEOL 6
#define STCMD_ERASEEOS 7
#define STCMD_GOTO 8
#define STCMD_REVINDEX 9
#define STCMD_INDEX 10
#define STCMD_NEWLINE 11
#define STCMD_ALIGN 12
#define STCMD_SAVECURSOR 13
#define STCMD_ERASESCREEN 14
#define STCMD_ERASEBOS 15
#define STCMD_ERASEBOL 16
#define STCMD_ERASELINE 17
#define STCMD_DELCHAR 18
#define STCMD_INSLINE 19
#define STCMD_DELLINE 20
#define STCMD_TABSTOP 21
#define STCMD_ATTRIBUTE 23
#define STCMD_REGION 24
#define STCMD_SHOWCHARSET 25
#define STCMD_HSCROLL 26
#define STCMD_COLUMNS 27
#define STCMD_CR 28
#define STCMD_TAB 29
#define STCMD_BACKSPACE 30
#define STCMD_CHARSET 31
#define STCMD_ORIGIN 32
#define STCMD_RESET 33  // the terminal's state on the screen as at creation, the screen blank

// STM_VIEW sub-codes. Every one returns MAKELRESULT(lines the view stands
// back from the screen, lines in the history). Rows of STM_COPYLINES and
// STM_INVERTLINES are rows of the view: history lines while it stands back.
#define STVIEW_GET 0     // nothing else
#define STVIEW_BACK 1    // lParam: lines back from the screen (0: the screen itself), clamped
#define STVIEW_SCROLL 2  // lParam: signed lines, positive further back into the history
#define STVIEW_PAGE 3    // lParam: signed pages (the rows the frame shows), positive back

// STM_SETMODE / STM_GETMODE sub-codes
#define STMODE_COLORS 1
#define STMODE_WRAP 2
#define STMODE_INSERT 3
#define STMODE_MARGINBELL 4
#define STMODE_SIZE 6
#define STMODE_FONTFACE 7
#define STMODE_FONT80 8
#define STMODE_FONT132 9
#define STMODE_SMOOTH 22
#define STMODE_HISTORY 23  // lines the history keeps (0 at creation); setting it empties the history

// Attribute bits of a cell's high byte
#define ATTR_BOLD 0x01
#define ATTR_UNDERLINE 0x02
#define ATTR_BLINK 0x04
#define ATTR_REVERSE 0x08
#define ATTR_INVISIBLE 0x10
#define ATTR_SELECTED 0x40
#define ATTR_GRAPHICS 0x80

// ---- The record of one screen ------------------------------------------------
#define SCREEN_MAXROWS 50   // rows of the row table
#define SCREEN_MAXCOLS 132  // entries of the tab-stop table and of every per-line buffer

// Where the screen window stands inside the frame (xView, yView: 0 or
// negative) and how large the whole screen is in pixels.
struct VIEWRECT {
  INT16 xView, yView, cxScreen, cyScreen;
};

// The lines that scrolled off the top of the whole screen. Lines are
// numbered for good: screen row r is line `scrolled` + r, the newest history
// line `scrolled` - 1, so a line keeps its number while it scrolls. A line
// that scrolls off is not copied: its row changes places with the ring's
// oldest line, whose cells become the new bottom row.
struct SCREENHISTORY {
  uint16_t** lines;   // `capacity` lines, a ring; with their cells one allocation, made once
  LONG capacity;     // ScrollbackLines; 0: none kept
  LONG count;        // lines kept
  LONG newest;       // ring index of the newest line
  LONG viewBack;     // lines the view stands back from the screen (0: the screen)
  int64_t scrolled;   // lines that ever scrolled off the whole screen
  BOOL notifyPending; // STN_VIEW posted and not yet answered
};

// The selection made with the mouse: the cells from (startLine, startCol)
// up to, not including, (endLine, endCol), in reading order; empty when the
// two are equal. Drawn inverted; never stored in the cells.
#define SELECT_CELLS 1
#define SELECT_WORDS 2
#define SELECT_LINES 3
struct SCREENSELECTION {
  int64_t startLine, endLine;
  INT16 startCol, endCol;
  INT16 mode;       // SELECT_CELLS, _WORDS, _LINES: how the drag extends it
  BOOL dragging;    // the left button is down
  int64_t anchorLine;  // where the drag began (a cell boundary, or a cell)
  INT16 anchorCol;
  INT16 clicks;        // presses in quick succession at one cell: 1, 2, 3
  DWORD lastPress;     // GetTickCount of the last press
  int64_t pressLine;
  INT16 pressCol;
};

// The storage belongs to the creator (one static record of the shell); the
// window fills it, keeps its address in window word 0 and owns the cell
// buffer, the font and the brush. Cells are 16 bits: the character in the
// low byte, the attribute byte in the high byte; a blank is 0x0020.
struct SCREENINFO {
  HWND hwndScreen;  // the screen window
  HWND hwndParent;  // the main window
  HWND hwndFrame;   // the frame (viewport) between them
  HBRUSH hbrBackground;
  HFONT hfont;  // the normal font of the current column mode
  COLORREF rgbText;
  COLORREF rgbBackground;
  INT16 nCols;   // 80 or 132
  INT16 nRows;   // 2..50
  INT16 cxChar;  // cell width: the font's average character width
  INT16 cyChar;  // cell height: the font's height plus external leading
  INT16 nCells;  // nRows × nCols
  uint16_t* rowTable[SCREEN_MAXROWS];  // the cells of each screen row; scrolling rotates them
  INT16 regionTop, regionBottom;       // scrolling region, 0-based, top < bottom
  INT16 originTop, originBottom;       // bounds of cursor addressing
  UINT16 originMode;
  INT16 curRow, curCol;  // the cursor cell, always on the screen
  UINT16 savedCol, savedRow, savedAttr;
  uint16_t* hCells;  // the cell buffer (nCells cells), owned by the window
  INT16 curX, curY;  // curCol × cxChar, curRow × cyChar
  UINT16 attr;       // the attribute byte in the high byte, low byte 0
  UINT16 smoothScroll;
  INT16 smoothStep;  // pixels per step of a smooth scroll
  UINT16 wrapPending;  // the last write filled the last column
  UINT16 autoWrap;
  UINT16 insertMode;
  UINT16 marginBell;
  VIEWRECT rcView;
  INT16 xFrame, yFrame, cxFrame, cyFrame;  // the frame in the main window's client area
  RECT rcScroll;  // clip rectangle of region scrolling
  char tabStops[SCREEN_MAXCOLS];  // 'T': a stop; ' ': none
  LOGFONT logFont;
  INT16 cxFont80, cyFont80;    // requested cell of the 80-column font
  INT16 cxFont132, cyFont132;  // requested cell of the 132-column font
  SCREENHISTORY history;
  SCREENSELECTION selection;
  UINT16 caretsMade;  // counts the carets the window made: one who keeps the caret
                      // hidden for a while can tell that it is another one now
};

// Creates the frame and the screen window inside `hwndParent`; returns the
// screen window or 0.
HWND CreateScreenWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, HWND hwndParent,
                        SCREENINFO* screen, COLORREF rgbText, COLORREF rgbBackground, int x,
                        int y, int nRows, int nCols, int autoWrap, LPCSTR faceName, int cxFont80,
                        int cyFont80, int cxFont132, int cyFont132);

// Registers the window class "$ZudarIvoz$"; the registration's result.
BOOL RegisterScreenClass(HINSTANCE hInstance);

// The window procedure of the screen window.
LRESULT ZUDARIVOZWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Font enumeration procedure: copies the first font's description over the
// LOGFONT that `data` points at and stops the enumeration.
int GETFONTINFO(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM data);

// For tests: the next cell-buffer allocation (creation or column switch) fails.
void ScreenFailNextAllocation();
