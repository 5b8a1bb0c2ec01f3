// The whole-program fixtures of the end-to-end and dialog tests, built into
// this test program as well.
#include "screendialogs/dialog_driver.cpp"
#include "e2e/program_fixture.cpp"
