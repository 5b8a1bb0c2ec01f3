// What the screen's files share among themselves: the operations behind the
// window's messages, and the drawing helpers they use. Nothing outside
// screen/ includes this; the rest of the program talks to the window.
#pragma once

#include <cstdint>

#include "screen/screen.h"

constexpr uint16_t kBlankCell = 0x0020;  // a space without attributes
// A row of SCREEN_MAXCOLS blank cells, to copy from and compare with.
const uint16_t* BlankRow();

inline BYTE AttrByte(uint16_t cell) { return static_cast<BYTE>(cell >> 8); }

// The character of a cell as text: a control code (which a host can put in a
// cell, as ESC # 7 does with every code) copies as a space, so that a NUL
// never ends the text early and no control code reaches another program.
inline char TextOf(uint16_t cell) {
  BYTE ch = static_cast<BYTE>(cell & 0xFF);
  return ch < 32 || ch == 127 ? ' ' : static_cast<char>(ch);
}

// One sub-code of STM_COMMAND: the record and the message's lParam.
using ScreenOp = void (*)(SCREENINFO* s, LPARAM lParam);

// ---- Writing (ops_write.cpp) ------------------------------------------------
void WriteChars(SCREENINFO* s, const BYTE* p, int count);

// ---- Cursor motion, scrolling, region and origin (ops_motion.cpp) --------------
// Row relative to the origin, both 0-based; clamped to the origin area.
void MoveCursorTo(SCREENINFO* s, int row, int col);
void IndexOnce(SCREENINFO* s);
void OpHome(SCREENINFO* s, LPARAM);
void OpUp(SCREENINFO* s, LPARAM lParam);
void OpDown(SCREENINFO* s, LPARAM lParam);
void OpRight(SCREENINFO* s, LPARAM lParam);
void OpLeft(SCREENINFO* s, LPARAM lParam);
void OpGoto(SCREENINFO* s, LPARAM lParam);
void OpRevIndex(SCREENINFO* s, LPARAM);
void OpIndex(SCREENINFO* s, LPARAM lParam);
void OpNewLine(SCREENINFO* s, LPARAM lParam);
void OpSaveCursor(SCREENINFO* s, LPARAM lParam);
void OpRegion(SCREENINFO* s, LPARAM lParam);
void OpCr(SCREENINFO* s, LPARAM lParam);
void OpTab(SCREENINFO* s, LPARAM lParam);
void OpBackspace(SCREENINFO* s, LPARAM lParam);
void OpOrigin(SCREENINFO* s, LPARAM lParam);

// ---- Erasing, insertion and deletion, renditions (ops_edit.cpp) ---------------
void OpEraseEol(SCREENINFO* s, LPARAM);
void OpEraseEos(SCREENINFO* s, LPARAM);
void OpEraseScreen(SCREENINFO* s, LPARAM);
void OpEraseBos(SCREENINFO* s, LPARAM);
void OpEraseBol(SCREENINFO* s, LPARAM);
void OpEraseLine(SCREENINFO* s, LPARAM);
void OpDelChar(SCREENINFO* s, LPARAM lParam);
void OpInsLine(SCREENINFO* s, LPARAM lParam);
void OpDelLine(SCREENINFO* s, LPARAM lParam);
void InitTabStops(SCREENINFO* s);  // a stop every eight columns
void OpTabStop(SCREENINFO* s, LPARAM lParam);
void OpAttribute(SCREENINFO* s, LPARAM lParam);
void OpCharset(SCREENINFO* s, LPARAM lParam);
void OpAlign(SCREENINFO* s, LPARAM);
void OpShowCharset(SCREENINFO* s, LPARAM);
void OpReset(SCREENINFO* s, LPARAM);

// ---- The cell buffer as a whole (buffer.cpp) -----------------------------------
// A block of `count` blank cells, or null when memory is short.
uint16_t* AllocateCells(int count);
void FreeCells(SCREENINFO* s);
// Points row r at cell r × nCols of the buffer. The history's kept lines are
// forgotten (its lines may have lived in the old rows).
void BuildRowTable(SCREENINFO* s);
void FillCells(uint16_t* cells, uint16_t value, int count);
void OpHScroll(SCREENINFO* s, LPARAM lParam);
void OpColumns(SCREENINFO* s, LPARAM lParam);
void CopyLines(const SCREENINFO* s, int first, int last, char* out);
void InvertLines(SCREENINFO* s, int first, int last);

// ---- The history and the view into it (history.cpp) -----------------------------
// Tells the parent (once until it asks) that the history or view changed.
void NotifyView(SCREENINFO* s);
// Replaces the ring by one of `lines` lines (at most kMaxHistoryLines); the
// history is empty afterwards. False when memory is short (none is kept then).
constexpr int kMaxHistoryLines = 32767;
bool AllocateHistory(SCREENINFO* s, int lines);
void FreeHistory(SCREENINFO* s);
// Forgets every kept line and the selection, and shows the screen.
void ClearHistory(SCREENINFO* s);
// The cell buffer is new or its rows are back in buffer order: the ring's
// lines get their own cells again, and the kept lines are forgotten.
void ResetHistoryLines(SCREENINFO* s);
// Row 0 is about to scroll off the whole screen and be blanked as the new
// bottom row: it is kept as the newest line, and row 0 gets other cells.
// (Inline: it runs for every line of output.)
inline void KeepScrolledLine(SCREENINFO* s) {
  SCREENHISTORY& h = s->history;
  ++h.scrolled;
  if (h.capacity <= 0) return;
  h.newest = h.newest + 1 < h.capacity ? h.newest + 1 : 0;
  uint16_t* kept = s->rowTable[0];
  s->rowTable[0] = h.lines[h.newest];
  h.lines[h.newest] = kept;
  // The line the next scroll brings onto the screen was last touched a whole
  // ring ago: fetch it now, so that blanking and writing it find it cached.
  const char* next = reinterpret_cast<const char*>(h.lines[h.newest + 1 < h.capacity ? h.newest + 1 : 0]);
  for (int b = 0; b < s->nCols * 2; b += 64) __builtin_prefetch(next + b, 1);
  if (h.count < h.capacity) {
    ++h.count;
    NotifyView(s);
  }
}
// The cells of line `line` (numbered as in SCREENHISTORY), null when it is
// neither on the screen nor kept.
uint16_t* LineCells(const SCREENINFO* s, int64_t line);
// The line shown on row `row` of the window.
inline int64_t ViewLine(const SCREENINFO* s, int row) {
  return s->history.scrolled - s->history.viewBack + row;
}
// The cells shown on row `row` of the window.
inline const uint16_t* ViewRowCells(const SCREENINFO* s, int row) {
  return s->history.viewBack == 0 ? s->rowTable[row] : LineCells(s, ViewLine(s, row));
}
// Moves the view to `back` lines before the screen (clamped), moving the
// pixels that stay and painting the rest before it returns.
void SetViewBack(SCREENINFO* s, long back);
inline void ViewToBottom(SCREENINFO* s) {
  if (s->history.viewBack) SetViewBack(s, 0);
}
LRESULT ViewMessage(SCREENINFO* s, WPARAM code, LPARAM lParam);

// ---- The mouse selection (selection.cpp) -----------------------------------------
inline bool HasSelection(const SCREENINFO* s) {
  const SCREENSELECTION& sel = s->selection;
  return sel.startLine != sel.endLine || sel.startCol != sel.endCol;
}
void SelectionMouse(SCREENINFO* s, UINT msg, WPARAM keys, LPARAM point);
// The cells of `line` that the selection covers: [*first, *last); false when none.
bool SelectedSpan(const SCREENINFO* s, int64_t line, int* first, int* last);
void ClearSelection(SCREENINFO* s);
// Puts the selected text on the clipboard (CF_TEXT) or the primary
// selection (CF_PRIMARY); false when nothing is selected.
bool CopySelection(SCREENINFO* s, UINT format);
// Around an operation of the host: remembers the selected cells on the
// screen, and afterwards drops the selection when any of them changed or
// its lines are gone. Returns whether there is anything to check.
bool RememberSelectedCells(SCREENINFO* s);
void DropChangedSelection(SCREENINFO* s);

// ---- Fonts, geometry, drawing and the caret (paint.cpp) -------------------------
// Puts the column mode's requested size into logFont, makes the font,
// measures the cell with a context of `measureWith` and keeps the font in
// hfont (deleting the one it replaces).
void SetUpFont(SCREENINFO* s, HWND measureWith, int columns);
void SizeFrame(SCREENINFO* s, int width, int height);
LRESULT HiddenCells(const SCREENINFO* s, int width, int height);
void ShowCursorRow(SCREENINFO* s);
void DrawTextRun(SCREENINFO* s, HDC dc, const char* chars, int count, int x, int y, BYTE attr);
void PaintScreen(SCREENINFO* s, const PAINTSTRUCT* ps, bool erased);
// Invalidates `rc` with erasing; the next frame paints it.
void RepaintRect(SCREENINFO* s, const RECT* rc);  // null: the whole window
// Moves the pixels of `rc` by dx, dy (clipped to `clip`); the uncovered part
// is painted with the next frame (at once in smooth scrolling).
void ScrollRect(SCREENINFO* s, const RECT* rc, const RECT& clip, int dx, int dy);
void CreateScreenCaret(SCREENINFO* s, bool show, bool block);
void PlaceCaret(const SCREENINFO* s);
