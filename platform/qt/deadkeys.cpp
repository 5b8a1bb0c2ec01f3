/*
 * Turns accent keys and the characters typed after them into text. A single pointer shared by all
 * callers remembers the accent between two key presses: pressDeadKey sets it, applyDeadKey uses it
 * up, and dropDeadKey clears it.
 */
#include "qt/deadkeys.h"

#include <Qt>

namespace plat::qt {
namespace {

struct DeadKey {
  int qtKey;
  char16_t combining;  // the accent as a combining mark
  char16_t spacing;    // the accent on its own
};

const DeadKey kDeadKeys[] = {
    {Qt::Key_Dead_Grave, 0x0300, u'`'},      {Qt::Key_Dead_Acute, 0x0301, 0x00B4},
    {Qt::Key_Dead_Circumflex, 0x0302, u'^'}, {Qt::Key_Dead_Tilde, 0x0303, u'~'},
    {Qt::Key_Dead_Macron, 0x0304, 0x00AF},   {Qt::Key_Dead_Breve, 0x0306, 0x02D8},
    {Qt::Key_Dead_Abovedot, 0x0307, 0x02D9}, {Qt::Key_Dead_Diaeresis, 0x0308, 0x00A8},
    {Qt::Key_Dead_Abovering, 0x030A, 0x02DA}, {Qt::Key_Dead_Doubleacute, 0x030B, 0x02DD},
    {Qt::Key_Dead_Caron, 0x030C, 0x02C7},    {Qt::Key_Dead_Cedilla, 0x0327, 0x00B8},
    {Qt::Key_Dead_Ogonek, 0x0328, 0x02DB},
};

// Points into kDeadKeys, or is null when no accent waits.
const DeadKey* waiting = nullptr;

const DeadKey* find(int qtKey) {
  for (const DeadKey& d : kDeadKeys)
    if (d.qtKey == qtKey) return &d;
  return nullptr;
}

}  // namespace

bool isDeadKey(int qtKey) { return find(qtKey) != nullptr; }

QString pressDeadKey(int qtKey) {
  const DeadKey* before = waiting;
  waiting = find(qtKey);
  if (!before) return {};
  // Each key has one table entry, so equal pointers mean the same key.
  if (before == waiting) waiting = nullptr;
  return QString(QChar(before->spacing));
}

QString applyDeadKey(QChar ch) {
  const DeadKey* d = waiting;
  waiting = nullptr;
  if (!d) return QString(ch);
  QString accent(QChar(d->spacing));
  if (ch == u' ') return accent;
  // "e" with the acute composes to one character; "q" has no such form, stays two long, and
  // becomes the spacing accent followed by "q".
  QString composed = (QString(ch) + QChar(d->combining)).normalized(QString::NormalizationForm_C);
  return composed.size() == 1 ? composed : accent + ch;
}

void dropDeadKey() { waiting = nullptr; }

}  // namespace plat::qt
