#include "app/single_instance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/linux/threads.h"

namespace melvo::app {

namespace {

constexpr int kSendTries = 12;
constexpr long kRetryDelayNs = 25'000'000;

constexpr std::string_view kShow = "show";
constexpr std::string_view kStartupIdField = "DESKTOP_STARTUP_ID";
constexpr std::string_view kActivationTokenField = "XDG_ACTIVATION_TOKEN";
// Room for "show" and both fields at their longest; a longer datagram is
// still a request, read without its proof.
constexpr std::size_t kLongestValue = 255;
constexpr std::size_t kLargestDatagram = 1024;

// A launch value goes unquoted into the start-up message ("remove: ID=…")
// and to the compositor: printable ASCII without blanks, quotes or
// backslashes, which those would have to escape, and of a bounded length.
bool usable_launch_value(std::string_view value) {
  if (value.empty() || value.size() > kLongestValue) return false;
  for (const char c : value) {
    if (c <= ' ' || c > '~' || c == '"' || c == '\\') return false;
  }
  return true;
}

std::string env_launch_value(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr && usable_launch_value(value) ? std::string(value) : std::string();
}

Status os_failure(const std::string& what) { return Status::failure(what + ": " + std::strerror(errno)); }

void sleep_monotonic(long nanoseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_nsec += nanoseconds;
  deadline.tv_sec += deadline.tv_nsec / 1'000'000'000;
  deadline.tv_nsec %= 1'000'000'000;
  // An interrupted sleep goes on until the deadline.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// A socket path fits its address with the terminating zero.
bool fits_socket_address(const std::filesystem::path& path) {
  return path.native().size() < sizeof(sockaddr_un{}.sun_path);
}

bool socket_address(const std::filesystem::path& path, sockaddr_un& addr) {
  const std::string& s = path.native();
  if (!fits_socket_address(path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

bool send_datagram(const std::filesystem::path& path, std::string_view bytes) {
  sockaddr_un addr{};
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  if (socket_address(path, addr)) {
    sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr),
                    sizeof addr) == static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  return sent;
}

// Creates every missing parent of `dir`; the last one (our own) gets `mode`.
Status make_dirs(const std::filesystem::path& dir, mode_t mode) {
  const std::string cannot = "no se pudo crear la carpeta de sesión " + dir.native();
  std::error_code ec;
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    std::filesystem::create_directories(dir.parent_path(), ec);
    if (ec) return Status::failure(cannot + ": " + ec.message());
  }
  if (::mkdir(dir.c_str(), mode) != 0 && errno != EEXIST) return os_failure(cannot);
  return Status::ok();
}

// The fallback directory is ours alone: created private, and refused when
// it is not a real directory owned by this user, or when group or others
// may write in it, ours or not: someone could otherwise sit on our socket
// path, or remove the lock and the socket under a running first start so
// that the next start runs as a second one beside it.
Status check_private_dir(const std::filesystem::path& dir) {
  const std::string named = "la carpeta de sesión " + dir.native();
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return os_failure("no se pudo leer " + named);
  if (!S_ISDIR(st.st_mode)) return Status::failure(named + " no es una carpeta");
  if (st.st_uid != ::geteuid()) return Status::failure(named + " pertenece a otro usuario");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Status::failure(named + " la pueden modificar otros usuarios");
  return Status::ok();
}

// The short private folder for a runtime folder whose socket path is too
// long: in TMPDIR when that is absolute and leaves room, else in /tmp.
RuntimeDir short_runtime_dir() {
  const std::string name = "tavrelo-" + std::to_string(::geteuid());
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') {
    const std::filesystem::path dir = std::filesystem::path(tmp) / name;
    if (fits_socket_address(dir / kInstanceSocketName)) return RuntimeDir{dir, true};
  }
  return RuntimeDir{std::filesystem::path("/tmp") / name, true};
}

}  // namespace

std::string show_datagram(const LaunchProof& proof) {
  std::string out(kShow);
  const auto add = [&out](std::string_view name, const std::string& value) {
    if (!usable_launch_value(value)) return;
    out.append("\n").append(name).append("=").append(value);
  };
  add(kStartupIdField, proof.startup_id);
  add(kActivationTokenField, proof.activation_token);
  return out;
}

LaunchProof launch_proof_of_datagram(std::string_view datagram) {
  LaunchProof proof;
  if (!datagram.starts_with(kShow)) return proof;
  std::string_view rest = datagram.substr(kShow.size());
  while (rest.starts_with('\n')) {
    rest.remove_prefix(1);
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size());
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (!usable_launch_value(value)) continue;
    if (name == kStartupIdField) proof.startup_id = value;
    if (name == kActivationTokenField) proof.activation_token = value;
  }
  return proof;
}

LaunchProof own_launch_proof() { return {env_launch_value(kStartupIdField), env_launch_value(kActivationTokenField)}; }

// Blocks in its receive until a datagram comes or release() shuts the
// socket down, which ends the receive at once.
void InstanceGuard::listen(int fd, std::shared_ptr<Requests> requests) {
  platform::set_thread_name("melvo-instance-activation");
  char buf[kLargestDatagram];
  while (!requests->stop.load()) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_TRUNC);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Whatever the datagram holds, it asks for the window; a shut-down
    // socket reads as empty once the flag is set.
    if (requests->stop.load()) break;
    const auto size = static_cast<std::size_t>(n);
    const LaunchProof proof =
        size <= sizeof buf ? launch_proof_of_datagram(std::string_view(buf, size)) : LaunchProof{};
    std::lock_guard lock(requests->mutex);
    ShowRequests& pending = requests->pending;
    ++pending.count;
    if (!proof.empty()) {
      if (pending.proofs.size() == kLaunchProofsKept) pending.proofs.erase(pending.proofs.begin());
      pending.proofs.push_back(proof);
    }
    if (requests->wake) requests->wake();
  }
}

std::optional<RuntimeDir> runtime_dir() {
  std::optional<RuntimeDir> dir;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
    dir = RuntimeDir{std::filesystem::path(xdg), false};
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    dir = RuntimeDir{std::filesystem::path(home) / ".local" / "state" / "tavrelo", true};
  }
  if (dir && !fits_socket_address(dir->path / kInstanceSocketName)) dir = short_runtime_dir();
  return dir;
}

InstanceResult acquire_single_instance() {
  const auto dir = runtime_dir();
  if (!dir) return Status::failure("No hay directorio de sesión para Melvo");

  if (Status st = make_dirs(dir->path, dir->fallback ? 0700 : 0777); !st) return st;
  if (dir->fallback) {
    if (Status st = check_private_dir(dir->path); !st) return st;
  }

  const auto lock_path = dir->path / kInstanceLockName;
  const auto socket_path = dir->path / kInstanceSocketName;

  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return os_failure("no se pudo abrir el archivo de bloqueo " + lock_path.native());

  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      Status st = os_failure("no se pudo bloquear " + lock_path.native());
      ::close(lock_fd);
      return st;
    }
    ::close(lock_fd);
    const std::string request = show_datagram(own_launch_proof());
    for (int attempt = 0; attempt < kSendTries; ++attempt) {
      if (send_datagram(socket_path, request)) break;
      sleep_monotonic(kRetryDelayNs);
    }
    std::fputs(kSecondInstanceLine, stderr);
    std::fflush(stderr);
    return SecondInstance{};
  }

  std::unique_ptr<InstanceGuard> guard(new InstanceGuard());
  InstanceGuard& g = *guard;
  g.lock_fd_ = lock_fd;
  g.socket_path_ = socket_path;

  ::unlink(socket_path.c_str());  // a stale socket from a crashed run
  // The runtime folder was chosen for its socket path to fit; the guard's
  // destructor frees the lock on every failure below.
  const std::string socket_named = "el socket de activación " + socket_path.native();
  sockaddr_un addr{};
  if (!socket_address(socket_path, addr)) return Status::failure(socket_named + " no cabe en una dirección de socket");
  const int sock = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return os_failure("no se pudo crear " + socket_named);
  if (::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    Status st = os_failure("no se pudo abrir " + socket_named);
    ::close(sock);
    return st;
  }
  try {
    g.listener_ = std::thread(&InstanceGuard::listen, sock, g.requests_);
    g.socket_fd_ = sock;
  } catch (const std::system_error&) {
    ::close(sock);
    ::unlink(socket_path.c_str());
    return Status::failure("no se pudo iniciar el hilo de activación");
  }
  return guard;
}

ShowRequests InstanceGuard::take_show_requests() {
  std::lock_guard lock(requests_->mutex);
  return std::exchange(requests_->pending, ShowRequests{});
}

void InstanceGuard::set_show_request_wake(std::function<void()> wake) {
  std::lock_guard lock(requests_->mutex);
  requests_->wake = std::move(wake);
}

void InstanceGuard::release() {
  if (released_) return;
  released_ = true;
  if (listener_.joinable()) {
    requests_->stop.store(true);
    ::shutdown(socket_fd_, SHUT_RDWR);
    listener_.join();
    ::close(socket_fd_);
    socket_fd_ = -1;
    ::unlink(socket_path_.c_str());
  }
  set_show_request_wake({});
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

InstanceGuard::~InstanceGuard() { release(); }

}  // namespace melvo::app
