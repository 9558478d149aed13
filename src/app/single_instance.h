#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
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

  const std::filesystem::path& socket_path() const { return socket_path_; }

  // Stops the listener, removes the socket and gives up the lock. The lock
  // file itself stays. Runs at most once; the destructor calls it too.
  void release();

 private:
  friend InstanceResult acquire_single_instance();
  InstanceGuard() = default;

  std::filesystem::path socket_path_;
  std::shared_ptr<std::atomic<std::size_t>> pending_ = std::make_shared<std::atomic<std::size_t>>(0);
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::thread listener_;
  int lock_fd_ = -1;
  bool released_ = false;
};

// Takes the single-instance lock. A second instance sends "show" to the
// first (12 tries, 25 ms apart), prints its line to standard error and
// reports SecondInstance whether or not a send went through.
InstanceResult acquire_single_instance();

}  // namespace melvo::app
