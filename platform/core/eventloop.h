// The platform's own view of the event loop, for the drivers inside the
// platform (the serial driver, timers, the message queue). No Qt here: the
// loop is implemented by platform/qt/eventloop.cpp.
#pragma once

#include <functional>
#include <string>

namespace plat::loop {

enum : unsigned { Readable = 1, Writable = 2 };

using WatchCallback = std::function<void(unsigned events)>;

// Calls `cb` from the event loop whenever `fd` is ready for one of `events`.
// A watch with no events costs nothing. Returns an id > 0.
int addWatch(int fd, unsigned events, WatchCallback cb);
void setWatchEvents(int id, unsigned events);
void removeWatch(int id);  // safe to call from inside the watch's own callback

// Calls `cb` once after `ms` milliseconds (precise timer). Returns an id > 0.
int addTimer(int ms, std::function<void()> cb);
void cancelTimer(int id);

// Records that something happened that the program may react to (serial data
// arrived or left, a native event, a timer). An idle PeekMessage waits only
// when nothing was noted since the previous idle PeekMessage.
void noteActivity();
unsigned long activityCount();

// Runs the native event loop once: handles what is pending and, when `block`,
// first waits until at least one event arrives.
void processEvents(bool block);

// Wakes a processEvents(true) that is waiting, from inside the platform.
void wake();

// Shows `text` to the user once, from the message loop (never from inside a
// driver callback): used for conditions the program has no message for, such
// as a serial target that went away.
void postUserNotice(const std::string& caption, const std::string& text);

}  // namespace plat::loop
