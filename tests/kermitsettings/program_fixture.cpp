// The forked whole-program fixture of the end-to-end tests, built into this
// test program as well.
#include "e2e/program_fixture.cpp"
