// Whether the program that holds the desktop clipboard answers.
#pragma once

namespace plat::qt {

// Asks the clipboard's owner for its list of formats and waits at most `ms`
// for the answer, on an X connection of our own: Qt's own wait for an owner
// that never answers is five seconds long, with the program frozen. True
// when it answered, when no one owns the clipboard, when we own it, and on a
// desktop other than X11 (where Qt's wait is all there is). With `primary`
// the same for the owner of the primary selection.
bool clipboardOwnerAnswers(int ms, bool primary = false);

}  // namespace plat::qt
