// The whole program against gkermit (tests/kermit/program_peer.h), built
// into this test program as well.
#include "kermit/program_peer.cpp"
