// Selecting with the mouse, as a desktop terminal does: a drag selects
// cells, a double click words, a triple click lines, over the screen and the
// history alike. The selection is drawn inverted, goes to the primary
// selection when the button is released, and disappears when the host
// changes a selected cell.
#include <algorithm>
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "screen/ops.h"

namespace {

struct Spot {
  int64_t line;
  int col;
};
bool operator<(const Spot& a, const Spot& b) {
  return a.line < b.line || (a.line == b.line && a.col < b.col);
}

// Word characters: letters, digits and what paths, addresses and options
// are made of, so that a double click takes a whole file name or URL. Other
// characters make runs of their own.
int CharClass(BYTE c) {
  if (c == ' ' || c == 0) return 0;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 ||
      std::strchr("#%&+,-./:=?@_~", c))
    return 1;
  return 2 + c;
}

int ClassAt(const SCREENINFO* s, int64_t line, int col) {
  const uint16_t* cells = LineCells(s, line);
  return cells ? CharClass(static_cast<BYTE>(cells[col] & 0xFF)) : 0;
}

int WordStart(const SCREENINFO* s, Spot at) {
  int cls = ClassAt(s, at.line, at.col);
  int c = at.col;
  while (c > 0 && ClassAt(s, at.line, c - 1) == cls) --c;
  return c;
}

int WordEnd(const SCREENINFO* s, Spot at) {
  int cls = ClassAt(s, at.line, at.col);
  int c = at.col + 1;
  while (c < s->nCols && ClassAt(s, at.line, c) == cls) ++c;
  return c;
}

// The line of the window row under `y` (clamped to the window) and the
// cell under `x`, or the cell boundary nearest to it.
Spot SpotAt(const SCREENINFO* s, int x, int y, bool boundary) {
  int row = std::clamp(y < 0 ? -1 : y / s->cyChar, 0, s->nRows - 1);
  int col = boundary ? (x + s->cxChar / 2) / s->cxChar : x / s->cxChar;
  col = std::clamp(col, 0, boundary ? s->nCols : s->nCols - 1);
  return Spot{ViewLine(s, row), col};
}

// Invalidates the window rows that show lines first..last.
void InvalidateLines(SCREENINFO* s, int64_t first, int64_t last) {
  int64_t top = ViewLine(s, 0);
  int64_t r0 = std::max<int64_t>(first - top, 0), r1 = std::min<int64_t>(last - top, s->nRows - 1);
  if (r0 > r1) return;
  RECT rc{0, static_cast<int>(r0) * s->cyChar, s->rcView.cxScreen, static_cast<int>(r1 + 1) * s->cyChar};
  InvalidateRect(s->hwndScreen, &rc, FALSE);
}

void SetSelection(SCREENINFO* s, Spot start, Spot end) {
  SCREENSELECTION& sel = s->selection;
  if (HasSelection(s)) InvalidateLines(s, sel.startLine, sel.endLine);
  sel.startLine = start.line;
  sel.startCol = static_cast<INT16>(start.col);
  sel.endLine = end.line;
  sel.endCol = static_cast<INT16>(end.col);
  if (HasSelection(s)) InvalidateLines(s, sel.startLine, sel.endLine);  // painted with the next frame
}

// The selection from the drag's anchor to `to`, in whole units of its mode.
void Extend(SCREENINFO* s, int x, int y) {
  SCREENSELECTION& sel = s->selection;
  Spot anchor{sel.anchorLine, sel.anchorCol};
  if (sel.mode == SELECT_CELLS) {
    Spot to = SpotAt(s, x, y, true);
    SetSelection(s, std::min(anchor, to), std::max(anchor, to));
    return;
  }
  Spot to = SpotAt(s, x, y, false);
  Spot first = std::min(anchor, to), last = std::max(anchor, to);
  if (sel.mode == SELECT_WORDS)
    SetSelection(s, Spot{first.line, WordStart(s, first)}, Spot{last.line, WordEnd(s, last)});
  else
    SetSelection(s, Spot{first.line, 0}, Spot{last.line, s->nCols});
}

// A drag past the top or the bottom of what the frame shows moves the view
// a line at a time, so that a selection can reach into the history.
void FollowDrag(SCREENINFO* s, int y) {
  int top = -s->rcView.yView;
  if (y < top) SetViewBack(s, s->history.viewBack + 1);
  else if (y >= top + s->cyFrame && s->history.viewBack > 0) SetViewBack(s, s->history.viewBack - 1);
}

void Press(SCREENINFO* s, int x, int y) {
  SCREENSELECTION& sel = s->selection;
  Spot cell = SpotAt(s, x, y, false);
  DWORD now = GetTickCount();
  bool again = sel.clicks > 0 && now - sel.lastPress <= GetDoubleClickTime() &&
               cell.line == sel.pressLine && cell.col == sel.pressCol;
  sel.clicks = static_cast<INT16>(again ? sel.clicks % 3 + 1 : 1);
  sel.lastPress = now;
  sel.pressLine = cell.line;
  sel.pressCol = static_cast<INT16>(cell.col);
  sel.mode = sel.clicks == 1 ? SELECT_CELLS : sel.clicks == 2 ? SELECT_WORDS : SELECT_LINES;
  Spot anchor = sel.mode == SELECT_CELLS ? SpotAt(s, x, y, true) : cell;
  sel.anchorLine = anchor.line;
  sel.anchorCol = static_cast<INT16>(anchor.col);
  sel.dragging = TRUE;
  Extend(s, x, y);
}

// The text of the selection: each line's selected cells, without the blanks
// after the end of its text; CR LF between lines, and after the last one of
// a selection of whole lines.
std::string SelectedText(const SCREENINFO* s) {
  const SCREENSELECTION& sel = s->selection;
  std::string text;
  for (int64_t line = sel.startLine; line <= sel.endLine; ++line) {
    int first, last;
    const uint16_t* cells = LineCells(s, line);
    if (cells && SelectedSpan(s, line, &first, &last)) {
      int end = s->nCols;
      while (end > 0 && TextOf(cells[end - 1]) == ' ') --end;
      for (int c = first; c < std::min(last, end); ++c) text += TextOf(cells[c]);
    }
    if (line < sel.endLine || sel.mode == SELECT_LINES) text += "\r\n";
  }
  return text;
}

// What RememberSelectedCells keeps: the selected cells of the lines on the
// screen, by line.
uint16_t remembered[SCREEN_MAXROWS][SCREEN_MAXCOLS];
int64_t rememberedFirst = 0, rememberedLast = -1;

}  // namespace

bool SelectedSpan(const SCREENINFO* s, int64_t line, int* first, int* last) {
  const SCREENSELECTION& sel = s->selection;
  if (!HasSelection(s) || line < sel.startLine || line > sel.endLine) return false;
  *first = line == sel.startLine ? sel.startCol : 0;
  *last = line == sel.endLine ? sel.endCol : s->nCols;
  return *first < *last;
}

void ClearSelection(SCREENINFO* s) {
  SCREENSELECTION& sel = s->selection;
  if (HasSelection(s)) InvalidateLines(s, sel.startLine, sel.endLine);
  sel.startLine = sel.endLine = 0;
  sel.startCol = sel.endCol = 0;
  sel.dragging = FALSE;
}

void SelectionMouse(SCREENINFO* s, UINT msg, WPARAM keys, LPARAM point) {
  int x = static_cast<INT16>(LOWORD(point)), y = static_cast<INT16>(HIWORD(point));
  SCREENSELECTION& sel = s->selection;
  switch (msg) {
    case WM_LBUTTONDOWN:
      Press(s, x, y);
      break;
    case WM_MOUSEMOVE:
      if (!sel.dragging || !(keys & MK_LBUTTON)) break;
      FollowDrag(s, y);
      Extend(s, x, y);
      break;
    case WM_LBUTTONUP:
      if (!sel.dragging) break;
      Extend(s, x, y);
      sel.dragging = FALSE;
      CopySelection(s, CF_PRIMARY);
      break;
  }
}

bool CopySelection(SCREENINFO* s, UINT format) {
  if (!HasSelection(s)) return false;
  std::string text = SelectedText(s);
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(text.size() + 1));
  char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return false;
  }
  std::memcpy(p, text.data(), text.size());
  GlobalUnlock(block);
  if (!OpenClipboard(s->hwndParent)) {
    GlobalFree(block);
    return false;
  }
  if (format == CF_TEXT) EmptyClipboard();  // the primary selection is a board of its own
  SetClipboardData(format, block);
  CloseClipboard();
  return true;
}

bool RememberSelectedCells(SCREENINFO* s) {
  const SCREENSELECTION& sel = s->selection;
  if (!HasSelection(s)) return false;
  int64_t top = s->history.scrolled;
  rememberedFirst = std::max(sel.startLine, top);
  rememberedLast = std::min<int64_t>(sel.endLine, top + s->nRows - 1);
  for (int64_t line = rememberedFirst; line <= rememberedLast; ++line)
    std::memcpy(remembered[line - rememberedFirst], LineCells(s, line),
                static_cast<size_t>(s->nCols) * sizeof(uint16_t));
  return true;
}

// A line that scrolled off keeps its number, so text that moved into the
// history is still the same text; a line that is no longer kept, or a cell
// that differs, ends the selection.
void DropChangedSelection(SCREENINFO* s) {
  const SCREENSELECTION& sel = s->selection;
  if (!HasSelection(s)) return;
  bool gone = !LineCells(s, sel.startLine);
  for (int64_t line = rememberedFirst; !gone && line <= rememberedLast; ++line) {
    const uint16_t* cells = LineCells(s, line);
    int first, last;
    if (!cells) gone = true;
    else if (SelectedSpan(s, line, &first, &last))
      gone = std::memcmp(cells + first, remembered[line - rememberedFirst] + first,
                         static_cast<size_t>(last - first) * sizeof(uint16_t)) != 0;
  }
  if (gone) ClearSelection(s);
}
