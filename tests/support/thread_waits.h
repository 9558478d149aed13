#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace melvo::test {

// How a thread of this process sleeps, as the kernel shows it
// (/proc/self/task/TID/syscall): a test can tell a wait that only an event
// ends from a poll that wakes on a clock, without timing anything.

// The ids of this process's threads whose kernel name (at most 15 bytes,
// see platform::kernel_thread_name) is `kernel_name`.
std::vector<pid_t> threads_named(const std::string& kernel_name);

// True while the thread is blocked in a wait that no clock ends: poll,
// ppoll, select or epoll without a time-out, a futex wait without one, or a
// read or receive on a descriptor without a receive time-out. False while
// it runs, sleeps on a clock or waits with any time-out.
bool sleeps_without_timeout(pid_t tid);

// Every thread of that name exists and sleeps without a time-out (and there
// is at least one).
bool all_sleep_without_timeout(const std::string& kernel_name);

// The same, and each sleeps in a poll of its descriptors (an event loop),
// not on a lock or a condition: a thread blocked in a call that waits for
// its reply on a condition is told apart from one back in its loop.
bool all_poll_without_timeout(const std::string& kernel_name);

}  // namespace melvo::test
