#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "util/status.h"

namespace melvo::app {

inline constexpr const char* kInstanceLockName = "tavrelo.instance.lock";
inline constexpr const char* kInstanceSocketName = "tavrelo.instance.activate";
inline constexpr const char* kSecondInstanceLine = "Melvo ya está abierto; se solicitó mostrar la ventana principal.\n";

// Where the lock and the activation socket live: XDG_RUNTIME_DIR when it is
// an absolute path, else ".local/state/tavrelo" under HOME. An empty or
// relative XDG_RUNTIME_DIR would put the socket wherever the program was
// started from, so it counts as unset.
struct RuntimeDir {
  std::filesystem::path path;
  bool fallback = false;  // the directory under HOME, which we own and keep private
};
std::optional<RuntimeDir> runtime_dir();

class InstanceGuard;
struct SecondInstance {};
using InstanceResult = std::variant<std::unique_ptr<InstanceGuard>, SecondInstance, Status>;

// Held by the first instance until the end of the run: the exclusive lock,
// the bound activation socket and its listener thread.
class InstanceGuard {
 public:
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // How many show requests arrived since the last call (UI thread).
  std::size_t take_show_requests();

  // Runs `wake` on the listener thread after each show request from now on
  // (none: no more). It must not block; it usually posts the drain to the
  // UI thread. Requests that came before are not announced again.
  void set_show_request_wake(std::function<void()> wake);

  const std::filesystem::path& socket_path() const { return socket_path_; }

  // Stops the listener, removes the socket and gives up the lock. The lock
  // file itself stays. Runs at most once; the destructor calls it too.
  void release();

 private:
  friend InstanceResult acquire_single_instance();
  InstanceGuard() = default;

  // What the listener thread shares with the guard.
  struct Requests {
    std::atomic<std::size_t> pending{0};
    std::atomic<bool> stop{false};
    std::mutex wake_mutex;
    std::function<void()> wake;
  };
  static void listen(int fd, std::shared_ptr<Requests> requests);

  std::filesystem::path socket_path_;
  std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
  std::thread listener_;
  int socket_fd_ = -1;  // the listener blocks on it; shut down to end it
  int lock_fd_ = -1;
  bool released_ = false;
};

// Takes the single-instance lock. A second instance sends "show" to the
// first (12 tries, 25 ms apart), prints its line to standard error and
// reports SecondInstance whether or not a send went through.
InstanceResult acquire_single_instance();

}  // namespace melvo::app
