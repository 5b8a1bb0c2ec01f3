// UUCP lock files, the convention Linux serial programs share so that two of
// them never use one port: /var/lock/LCK..NAME holding the owner's process
// id as ten ASCII digits and a newline. NAME is the device's path below
// /dev with "/" turned into "_" (/dev/ttyS0 -> LCK..ttyS0, /dev/pts/3 ->
// LCK..pts_3), after symbolic links are resolved.
#pragma once

#include <string>

namespace plat::comm {

// The lock file that guards `device`.
std::string lockPathFor(const std::string& device);

// Takes the lock of `device`. A lock of a process that no longer runs, or
// one that provably names an earlier pseudo-terminal of the number (its
// owner holds no descriptor of the device, which changed since the lock was
// made), is removed first. Returns 0 with `lockPath` set to the file created (empty
// when the lock directory cannot be written: the port is then used without
// a lock), or IE_OPEN when a live process (this one included) holds it.
// Locks still held are removed when the program exits.
int acquireLock(const std::string& device, std::string& lockPath);
// The process id of the live program that holds `device` (this one
// included), or 0 when no live lock holds it.
long lockHolder(const std::string& device);
// "in use by PID 42 (minicom)" while a live lock holds `device`, else "".
std::string holderText(const std::string& device);
// Removes a lock this process made, unless another program has replaced it.
void releaseLock(const std::string& lockPath);

}  // namespace plat::comm
