#include "app/event_log.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/config_dir.h"

namespace melvo::app {
namespace {

Status os_error(const char* what) { return Status::failure(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

std::string error_log_line(ErrorCode code, std::time_t now, ErrorCause cause) {
  const long long seconds = now < 0 ? 0 : static_cast<long long>(now);
  std::string line = std::to_string(seconds);
  line += ' ';
  line += error_code_name(code);
  if (cause != ErrorCause::unknown) {
    line += ' ';
    line += kErrorCauseNames[static_cast<std::size_t>(cause)];
  }
  line += '\n';
  return line;
}

Status log_error_code(ErrorCode code, ErrorCause cause) {
  const auto dir = settings::config_dir();
  if (!dir) return Status::failure("No hay directorio de configuración");
  const auto path = *dir / "errors.log";
  if (!path.has_parent_path()) return Status::failure("Ruta inválida");

  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return Status::failure(ec.message());

  // Only a regular file of our own is written: a named pipe in its place
  // would block the open (and start-up with it) until a reader came, and a
  // link would have another file's mode changed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
  if (fd < 0) return os_error("open");
  auto fail = [fd](const char* what) {
    auto err = os_error(what);
    ::close(fd);
    return err;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("fstat");
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::failure("errors.log is not a regular file");
  }

  int rc;
  do {
    rc = ::fchmod(fd, 0600);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return fail("fchmod");

  if (static_cast<std::uint64_t>(st.st_size) > kErrorLogLimit && ::ftruncate(fd, 0) != 0) return fail("ftruncate");

  const std::string line = error_log_line(code, std::time(nullptr), cause);
  const ssize_t written = ::write(fd, line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) return fail("write");
  if (::close(fd) != 0) return os_error("close");
  return Status::ok();
}

}  // namespace melvo::app
