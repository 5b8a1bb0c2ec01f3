// The keyboard state as GetKeyState reports it: the state in which the key
// message the program took last was made, as on the original (not the
// state at the moment of asking).
#pragma once

namespace plat::keyboard {

// The modifier and lock states now, packed.
unsigned snapshot();
// From now on GetKeyState reports this state for Shift, Ctrl, Alt and the
// lock keys.
void useSnapshot(unsigned state);

}  // namespace plat::keyboard
