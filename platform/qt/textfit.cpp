// The rule that makes every control's text fit: a dialog is laid out with
// base units large enough for the longest text of each control kind, as the
// desktop's style draws that kind (indicator, margins, frame) with the
// dialog font. Measured without widgets, from the template alone.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <strings.h>

#include "qt/app.h"
#include "qt/controls.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

bool isClass(const DialogControl& c, const char* name) { return c.className && strcasecmp(c.className, name) == 0; }

// The text as it is shown: without its "&" marks where they are mnemonics.
QString shownText(const DialogControl& c) {
  QString t = fromBytes(c.text ? c.text : "");
  bool prefix = !(isClass(c, "STATIC") && (c.style & SS_NOPREFIX));
  return prefix ? withoutMnemonics(t) : t;
}

// Widgets never shown that measure texts as the controls show them.
struct Probes {
  QLabel label;
  QGroupBox group;
};
Probes& probes() {
  static Probes* p = new Probes();
  return *p;
}

// Whether control `c`'s text fits a w × h pixel rectangle.
bool fits(const DialogControl& c, int w, int h, const QFontMetrics& fm, QStyle* style) {
  QString text = shownText(c);
  if (text.isEmpty()) return true;
  int advance = fm.horizontalAdvance(text);
  if (isClass(c, "BUTTON")) {
    DWORD kind = c.style & 0x0F;
    if (kind == BS_GROUPBOX) {
      probes().group.setTitle(text);
      return probes().group.minimumSizeHint().width() <= w;
    }
    QStyleOptionButton opt;
    opt.rect = QRect(0, 0, w, h);
    opt.fontMetrics = fm;
    opt.text = text;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE)
      contents = QStyle::SE_CheckBoxContents;
    else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
      contents = QStyle::SE_RadioButtonContents;
    QRect room = style->subElementRect(contents, &opt, nullptr);
    return advance + 2 <= room.width() && fm.height() <= room.height();
  }
  if (isClass(c, "STATIC")) {
    DWORD kind = c.style & 0x1F & ~static_cast<DWORD>(SS_NOPREFIX);
    if (kind == SS_ICON) return true;
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT) return advance <= w && fm.height() <= h;
    // Wrapped: every word within the width, every line within the height.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > w) return false;
    QLabel& l = probes().label;
    l.setWordWrap(true);
    l.setText(text);
    return l.heightForWidth(w) <= h;
  }
  return true;  // edit fields, lists and scroll bars show the program's data, not a text of the template
}

bool allFit(const DialogResource* t, const ctl::BaseUnits& bu, const QFontMetrics& fm, QStyle* style) {
  for (int i = 0; i < t->count; ++i) {
    const DialogControl& c = t->controls[i];
    if (!fits(c, ctl::unitsToPixelsX(c.cx, bu), ctl::unitsToPixelsY(c.cy, bu), fm, style)) return false;
  }
  return true;
}

}  // namespace
}  // namespace plat::qt

namespace plat::ctl {

BaseUnits fittingBaseUnits(const DialogResource* t) {
  BaseUnits bu = dialogBaseUnits();
  if (!t) return bu;
  qt::ensureApp();
  QFontMetrics fm(QApplication::font());
  QStyle* style = QApplication::style();
  // Wider first, which also takes lines off wrapped labels; then taller for
  // what still needs more lines. Both within a bound, for a text that no
  // size could hold.
  const BaseUnits base = bu;
  while (!qt::allFit(t, bu, fm, style) && bu.cx < 2 * base.cx) ++bu.cx;
  while (!qt::allFit(t, bu, fm, style) && bu.cy < 2 * base.cy) ++bu.cy;
  return bu;
}

}  // namespace plat::ctl
