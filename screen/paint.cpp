// Turning cells into pixels: the font of each column mode, the frame that
// shows whole cells, the vertical view that follows the cursor, text runs
// in the colours and fonts of their attributes, repainting from the cells
// (of the screen, or of the history the view stands back in), and the caret.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/ops.h"

namespace {

COLORREF Complement(COLORREF c) {
  return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

// A highlighted cell shows complemented colours (its reverse video is not
// shown); a reverse cell exchanges text and background.
void SetRunColors(const SCREENINFO* s, HDC dc, BYTE attr) {
  COLORREF text = s->rgbText, background = s->rgbBackground;
  if (attr & ATTR_SELECTED) {
    text = Complement(s->rgbText);
    background = Complement(s->rgbBackground);
  } else if (attr & ATTR_REVERSE) {
    std::swap(text, background);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, background);
}

// One past the last cell of the row that is not a plain blank. Erased rows
// are all blank, and a repaint looks at every row it reaches, so a whole
// blank row is recognised by one block compare.
int DrawingEnd(const uint16_t* row, int nCols) {
  int end = std::min(nCols, SCREEN_MAXCOLS);
  if (std::memcmp(row, BlankRow(), static_cast<size_t>(end) * sizeof *row) == 0) return 0;
  while (end > 0 && row[end - 1] == kBlankCell) --end;
  return end;
}

// Draws window row r, which shows a line of the screen or of the history,
// from column 0 to its last cell that is not a plain blank, one text output
// per run of equal attribute bytes. The cells of the mouse selection are
// drawn as highlighted, blanks included.
void PaintRow(SCREENINFO* s, HDC dc, int r) {
  const uint16_t* row = ViewRowCells(s, r);
  if (!row) return;
  int selFirst = 0, selLast = 0;
  bool selected = HasSelection(s) && SelectedSpan(s, ViewLine(s, r), &selFirst, &selLast);
  int end = DrawingEnd(row, s->nCols);
  if (selected) end = std::max(end, selLast);
  if (end == 0) return;  // nothing but blanks: no run to draw
  auto attrAt = [&](int c) {
    BYTE a = AttrByte(row[c]);
    return selected && c >= selFirst && c < selLast ? static_cast<BYTE>(a | ATTR_SELECTED) : a;
  };
  char run[SCREEN_MAXCOLS];
  int start = 0, length = 0;
  BYTE attr = attrAt(0);
  int y = r * s->cyChar;
  for (int c = 0; c < end; ++c) {
    BYTE a = attrAt(c);
    if (a != attr) {
      DrawTextRun(s, dc, run, length, start * s->cxChar, y, attr);
      start = c;
      length = 0;
      attr = a;
    }
    run[length++] = static_cast<char>(row[c] & 0xFF);
  }
  DrawTextRun(s, dc, run, length, start * s->cxChar, y, attr);
}

}  // namespace

void SetUpFont(SCREENINFO* s, HWND measureWith, int columns) {
  bool wide = columns == 132;
  s->logFont.lfWidth = wide ? s->cxFont132 : s->cxFont80;
  s->logFont.lfHeight = wide ? s->cyFont132 : s->cyFont80;
  s->logFont.lfCharSet = ANSI_CHARSET;
  HFONT font = CreateFontIndirect(&s->logFont);
  if (!font) return;
  HDC dc = GetDC(measureWith);
  HFONT old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(measureWith, dc);
  // A cell is never empty, whatever the font reports.
  s->cyChar = static_cast<INT16>(std::max(1, tm.tmHeight + tm.tmExternalLeading));
  s->cxChar = static_cast<INT16>(std::max<int>(1, tm.tmAveCharWidth));
  if (s->hfont) DeleteObject(s->hfont);
  s->hfont = font;
}

// The frame shows whole cells: at least one, at most the whole screen.
void SizeFrame(SCREENINFO* s, int width, int height) {
  POINT pt{width, height};
  ClientToScreen(s->hwndParent, &pt);
  ScreenToClient(s->hwndFrame, &pt);
  int cx = pt.x / s->cxChar * s->cxChar;
  int cy = pt.y / s->cyChar * s->cyChar;
  cx = std::min(cx, static_cast<int>(s->rcView.cxScreen));
  cy = std::min(cy, static_cast<int>(s->rcView.cyScreen));
  s->cxFrame = static_cast<INT16>(cx > 0 ? cx : s->cxChar);
  s->cyFrame = static_cast<INT16>(cy > 0 ? cy : s->cyChar);
}

// Columns that do not fit (a partly visible one counts) and whole rows
// that do not fit.
LRESULT HiddenCells(const SCREENINFO* s, int width, int height) {
  int cols = 0, rows = 0;
  if (s->rcView.cxScreen > width) {
    int over = s->rcView.cxScreen - width;
    cols = over / s->cxChar + (over % s->cxChar ? 1 : 0);
  }
  if (s->rcView.cyScreen > height) rows = (s->rcView.cyScreen - height) / s->cyChar;
  return MAKELRESULT(cols, rows);
}

// The cursor row becomes the frame's last visible row when it was below the
// frame, its first when it was above.
void ShowCursorRow(SCREENINFO* s) {
  int p = s->curY + s->rcView.yView;  // the cursor's top in the frame
  int y = s->rcView.yView;
  if (p > s->cyFrame - s->cyChar)
    y = s->cyFrame - s->cyChar - s->curY;
  else if (p < 0)
    y = -s->curY;
  if (y == s->rcView.yView) return;
  s->rcView.yView = static_cast<INT16>(y);
  MoveWindow(s->hwndScreen, s->rcView.xView, s->rcView.yView, s->rcView.cxScreen,
             s->rcView.cyScreen, TRUE);
}

// Plain text uses the normal font. Bold, underlined and graphics text gets
// a font made for the run: the same face with weight, underline and the
// symbol character set (the line-drawing shapes) changed for the moment.
void DrawTextRun(SCREENINFO* s, HDC dc, const char* chars, int count, int x, int y, BYTE attr) {
  if (count <= 0) return;
  SetRunColors(s, dc, attr);
  if (!(attr & (ATTR_BOLD | ATTR_UNDERLINE | ATTR_GRAPHICS))) {
    SelectObject(dc, s->hfont);
    TextOut(dc, x, y, chars, count);
    return;
  }
  LOGFONT& lf = s->logFont;
  lf.lfUnderline = (attr & ATTR_UNDERLINE) ? 1 : 0;
  lf.lfWeight = (attr & ATTR_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = (attr & ATTR_GRAPHICS) ? SYMBOL_CHARSET : ANSI_CHARSET;
  HFONT font = CreateFontIndirect(&lf);
  HFONT old = SelectObject(dc, font);
  TextOut(dc, x, y, chars, count);
  SelectObject(dc, old);
  DeleteObject(font);
  lf.lfUnderline = 0;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
}

// The update area starts as plain background (filled here unless the erase
// handler has just done it); then every row that reaches the clipping
// region is drawn whole, and the clipping decides what lands.
void PaintScreen(SCREENINFO* s, const PAINTSTRUCT* ps, bool erased) {
  HDC dc = ps->hdc;
  const RECT& area = ps->rcPaint;
  if (!erased) FillRect(dc, &area, s->hbrBackground);
  int first = std::max(0, area.top / s->cyChar);
  int last = std::min(s->nRows - 1, (area.bottom - 1) / s->cyChar);
  for (int r = first; r <= last; ++r) {
    RECT band{area.left, r * s->cyChar, area.right, (r + 1) * s->cyChar};
    if (RectVisible(dc, &band)) PaintRow(s, dc, r);
  }
}

void RepaintRect(SCREENINFO* s, const RECT* rc) { InvalidateRect(s->hwndScreen, rc, TRUE); }

// The pixels move now; what they uncover is painted with the next frame,
// except in smooth scrolling, whose every step is shown.
void ScrollRect(SCREENINFO* s, const RECT* rc, const RECT& clip, int dx, int dy) {
  ScrollWindow(s->hwndScreen, dx, dy, rc, &clip);
  if (s->smoothScroll) UpdateWindow(s->hwndScreen);
}

// The caret is a cell wide and grows upward from the cell's bottom-left
// corner: the whole cell for a block, its bottom two pixel rows for an
// underline.
void CreateScreenCaret(SCREENINFO* s, bool show, bool block) {
  CreateCaret(s->hwndScreen, nullptr, s->cxChar, block ? -s->cyChar : -2);
  ++s->caretsMade;
  PlaceCaret(s);
  if (show) ShowCaret(s->hwndScreen);
}

// While the view stands back in the history the caret goes down with the
// cursor's line, out of the window once that line is out of view.
void PlaceCaret(const SCREENINFO* s) {
  SetCaretPos(s->curX, s->curY + s->cyChar + s->history.viewBack * s->cyChar);
}
