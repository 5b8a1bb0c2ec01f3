// The keyboard state as GetKeyState reports it: the state in which the key
// message the program took last was made (not the state at the moment of
// asking), as Windows keeps it: a program that reads a modifier while it
// handles a key sees the modifier of that key.
#pragma once

namespace plat::keyboard {

// The modifier and lock states now, packed.
unsigned snapshot();
// From now on GetKeyState reports this state for Shift, Ctrl, Alt and the
// lock keys.
void useSnapshot(unsigned state);

}  // namespace plat::keyboard
