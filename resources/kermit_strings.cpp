// Status texts of the sending side and of a lost line: what failed, shown
// in the closing message and sent to the peer in the error packet.
#include "plat/resources.h"
#include "resources/stringids.h"

extern const StringResource kKermitStrings[] = {
    {KRMS_SENDINIT, "Cannot Send Init Packet"},
    {KRMS_SENDOPEN, "Cannot Open File To Send"},
    {KRMS_SENDDATA, "Cannot Read File To Send"},
    {KRMS_SENDEOF, "Cannot Close File Sent"},
    {KRMS_SENDEOT, "Cannot Send End Of Batch"},
    // The line itself went away (a host program that ended, a connection
    // closed, a device unplugged): nothing more can come.
    {KRMS_LINEGONE, "Line Lost"},
};
extern const int kKermitStringCount = sizeof kKermitStrings / sizeof kKermitStrings[0];
