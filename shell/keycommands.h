// The accelerator commands of the three key families: the accelerator
// table makes them, the shell runs those it handles itself, and the
// terminals' key translators take the rest (emulation/host.h).
#pragma once

// Accelerator commands: a key family's base + 20 x modifier group (none,
// Shift, Ctrl, Ctrl+Shift) + the key's index in its family.
#define IDK_CURSOR 200    // Up Down Right Left Home End PgUp PgDn Clear Insert Delete
#define IDK_FUNCTION 300  // F1 .. F12
#define IDK_KEYPAD 400    // keypad 0 .. 9, +, -, ., *
#define IDK_GROUP 20
