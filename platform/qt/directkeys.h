// Keys heard straight from the X server on the program's own thread
// (qt/directkeys.cpp), so that a typed character reaches the line without
// waiting for the toolkit to pass the key from its reading thread.
#pragma once

class QKeyEvent;

namespace plat::qt {

class TopFrame;

// Hears the keys X gives `frame`'s window and its native children (again
// after the frame is shown: it may have new children). Nothing happens off
// X11, or with an input method that takes keys on its own (ibus, fcitx).
void hearKeysOf(TopFrame* frame);
// The frame is going away.
void forgetKeysOf(TopFrame* frame);
// The frame became the active window: keys that went to other windows
// (an accent typed in a dialog) may still be composing in the toolkit, so
// the next key waits for the toolkit's word.
void keysFrameActivated(TopFrame* frame);

// The toolkit hands a frame a key it was left (keys typed as heard never
// reach the frame: their copies are dropped before the toolkit sees them).
// Returns the key's place among the key events the toolkit read from the
// server (counting from 1), or 0 when it came from elsewhere.
unsigned long keyHandedOver(const QKeyEvent* e);
// How many key events the toolkit has read from the server. An input
// method composes while the toolkit reads, ahead of the keys it read before
// and still holds: its text belongs behind the keys up to this count.
unsigned long keysQtRead();

}  // namespace plat::qt
