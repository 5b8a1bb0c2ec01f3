// Dead keys on a keyboard that reaches us without an input method (with one,
// the input method composes them and hands over the finished character).
// A dead key is remembered; the character of the next key is combined with
// its accent, as the desktop's compose rules do for the common accents.
#pragma once

#include <QString>

namespace plat::qt {

bool isDeadKey(int qtKey);
// A dead key was pressed: it waits for the next key. What it types at once:
// nothing, or, when a dead key was waiting already, that one's accent (the
// same dead key twice types its accent once, and nothing waits then).
QString pressDeadKey(int qtKey);
// What a key that types `ch` (a printable character) types after a waiting
// dead key: the accented character where there is one, the accent alone
// for a space, else the accent followed by `ch`; `ch` alone when no dead
// key waits.
QString applyDeadKey(QChar ch);
// Forgets a waiting dead key (a key that types no character was pressed).
void dropDeadKey();

}  // namespace plat::qt
