#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "util/status.h"

namespace melvo::app {

inline constexpr const char* kInstanceLockName = "tavrelo.instance.lock";
inline constexpr const char* kInstanceSocketName = "tavrelo.instance.activate";
inline constexpr const char* kSecondInstanceLine = "Melvo ya está abierto; se solicitó mostrar la ventana principal.\n";

// Where the lock and the activation socket live: XDG_RUNTIME_DIR when it is
// an absolute path, else ".local/state/tavrelo" under HOME. An empty or
// relative XDG_RUNTIME_DIR would put the socket wherever the program was
// started from, so it counts as unset. Where the socket's path would not
// fit a socket address (108 bytes with its end), both go to a short
// private folder of their own, "tavrelo-<user id>" in TMPDIR (an absolute
// one that leaves room) or else in /tmp, so that a long folder name never
// keeps the program from starting and two starts still find each other.
struct RuntimeDir {
  std::filesystem::path path;
  bool fallback = false;  // a directory of ours alone, which we create and keep private
};
std::optional<RuntimeDir> runtime_dir();

// What a later start hands over with its request: the launcher's proof of
// the user's action, so that this instance ends the launcher's start-up
// feedback (the busy cursor) and may take the focus with it. Empty where
// the start carried none or the value is unusable.
struct LaunchProof {
  std::string startup_id;        // DESKTOP_STARTUP_ID, X11 startup notification
  std::string activation_token;  // XDG_ACTIVATION_TOKEN, Wayland xdg-activation
  bool empty() const { return startup_id.empty() && activation_token.empty(); }
  friend bool operator==(const LaunchProof&, const LaunchProof&) = default;
};

// The request datagram: "show", then one line "\nNAME=value" for each
// proof present. A first instance of an older build reads at most 16
// bytes and counts any datagram as a request, so it still shows itself.
std::string show_datagram(const LaunchProof& proof);
LaunchProof launch_proof_of_datagram(std::string_view datagram);
// The proof this process was started with (its environment), values that
// cannot go into a start-up message left out.
LaunchProof own_launch_proof();

// The show requests drained at once: how many, and the proofs of those
// that carried one (the latest kLaunchProofsKept), oldest first.
struct ShowRequests {
  std::size_t count = 0;
  std::vector<LaunchProof> proofs;
};
inline constexpr std::size_t kLaunchProofsKept = 16;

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

  // The show requests that arrived since the last call (UI thread).
  ShowRequests take_show_requests();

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
    std::atomic<bool> stop{false};
    std::mutex mutex;  // guards the rest
    ShowRequests pending;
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

// Takes the single-instance lock. A second instance sends "show" with its
// own launch proof to the first (12 tries, 25 ms apart), prints its line to
// standard error and reports SecondInstance whether or not a send went
// through. A failure says, for the user, what could not be done and where.
InstanceResult acquire_single_instance();

}  // namespace melvo::app
