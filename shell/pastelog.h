// The session log and the paced clipboard paste, as far as the input
// notification and closing need them.
#pragma once

#include "plat/types.h"

// Closes the log; a log that received nothing is deleted.
void CloseLog();
// Writes the next piece (at most 80 bytes) of a pending paste to the port,
// when the transmit queue has room; releases the paste after the last one.
void PasteNextChunk();
// Releases a pending paste without sending the rest.
void ReleasePaste();
