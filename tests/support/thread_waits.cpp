#include "support/thread_waits.h"

#include <linux/futex.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace melvo::test {
namespace {

// True unless the descriptor is a socket with a receive time-out.
bool descriptor_without_timeout(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISSOCK(st.st_mode)) return true;
  timeval timeout{};
  socklen_t size = sizeof timeout;
  if (getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, &size) != 0) return false;
  return timeout.tv_sec == 0 && timeout.tv_usec == 0;
}

// An int argument, whatever the upper half of its register holds.
int as_int(std::uint64_t arg) { return static_cast<int>(static_cast<std::uint32_t>(arg)); }

}  // namespace

std::vector<pid_t> threads_named(const std::string& kernel_name) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    std::getline(in, name);
    if (name == kernel_name) found.push_back(static_cast<pid_t>(std::atoi(task.path().filename().c_str())));
  }
  return found;
}

namespace {

// The call a thread is blocked in, from one reading of
// /proc/self/task/TID/syscall; none while it runs or is in no call.
struct BlockedCall {
  long number = -1;
  std::array<std::uint64_t, 6> args{};
};

std::optional<BlockedCall> blocked_call(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string line;
  std::getline(in, line);
  std::istringstream words(line);
  BlockedCall call;
  if (!(words >> call.number) || call.number < 0) return std::nullopt;  // "running", or not in a call
  for (auto& arg : call.args) {
    std::string hex;
    if (!(words >> hex)) return std::nullopt;
    arg = std::strtoull(hex.c_str(), nullptr, 16);
  }
  return call;
}

bool without_timeout(const BlockedCall& call) {
  const auto& args = call.args;
  switch (call.number) {
#ifdef SYS_poll
    case SYS_poll:
      return as_int(args[2]) < 0;
#endif
    case SYS_ppoll:
      return args[2] == 0;
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
      return args[4] == 0;
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_epoll_pwait:
      return as_int(args[3]) < 0;
    case SYS_futex: {
      const auto op = static_cast<std::uint32_t>(args[1]) & ~(FUTEX_PRIVATE_FLAG | FUTEX_CLOCK_REALTIME);
      return (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET) && args[3] == 0;
    }
    case SYS_read:
    case SYS_recvfrom:
    case SYS_recvmsg:
      return descriptor_without_timeout(as_int(args[0]));
    default:
      return false;
  }
}

bool polls(const BlockedCall& call) {
  switch (call.number) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool sleeps_without_timeout(pid_t tid) {
  const std::optional<BlockedCall> call = blocked_call(tid);
  return call && without_timeout(*call);
}

namespace {

bool all_threads(const std::string& kernel_name, bool (*sleeps)(pid_t)) {
  const std::vector<pid_t> threads = threads_named(kernel_name);
  if (threads.empty()) return false;
  for (pid_t tid : threads) {
    if (!sleeps(tid)) return false;
  }
  return true;
}

}  // namespace

bool all_sleep_without_timeout(const std::string& kernel_name) {
  return all_threads(kernel_name, sleeps_without_timeout);
}

// Both judged from one reading: a thread that moves from a poll to a lock
// between two readings would otherwise pass.
bool all_poll_without_timeout(const std::string& kernel_name) {
  return all_threads(kernel_name, [](pid_t tid) {
    const std::optional<BlockedCall> call = blocked_call(tid);
    return call && polls(*call) && without_timeout(*call);
  });
}

}  // namespace melvo::test
