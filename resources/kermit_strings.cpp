// Status texts of the sending side and of a lost line: what failed, shown
// in the closing message and sent to the peer in the error packet.
#include "plat/resources.h"

extern const StringResource kKermitStrings[] = {
    {10109, "Cannot Send Init Packet"},
    {10110, "Cannot Open File To Send"},
    {10111, "Cannot Read File To Send"},
    {10112, "Cannot Close File Sent"},
    {10113, "Cannot Send End Of Batch"},
    // The line itself went away (a host program that ended, a connection
    // closed, a device unplugged): nothing more can come.
    {10140, "Line Lost"},
};
extern const int kKermitStringCount = sizeof kKermitStrings / sizeof kKermitStrings[0];
