// Test hooks of the KERNEL family. Not for the program itself.
#pragma once

namespace plat::testing {

// The next `n` calls of GlobalAlloc fail (return 0), so that tests can walk
// the program's out-of-memory paths. n <= 0 makes allocations succeed again.
void failNextGlobalAllocs(int n);

}  // namespace plat::testing
