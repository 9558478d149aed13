#include "platform/linux/autostart/autostart.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <QString>
#include <QStringDecoder>

#include "updates/packaging.h"
#include "util/env.h"

namespace melvo::platform::autostart {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryName = "autostart/io.github.qorvath.Melvo.desktop";

std::optional<fs::path> home_dir() {
  if (auto home = non_empty_env("HOME")) return fs::path(*home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return std::nullopt;
}

std::string errno_text(int err) { return std::strerror(err); }

// Valid UTF-8 without C0 controls, DEL or C1 controls: anything else
// cannot be written into a desktop entry line. Nor a "%": written as "%%"
// as the Desktop Entry rules say, it makes GLib-based desktops refuse the
// whole entry, and the program would silently not start with the system.
bool representable(std::string_view path) {
  if (path.find('%') != std::string_view::npos) return false;
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decode(QByteArrayView(path.data(), qsizetype(path.size())));
  if (decode.hasError()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return false;
  }
  return true;
}

Status write_whole(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Status::failure(errno_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Status::failure(errno_text(err));
    }
    done += static_cast<std::size_t>(n);
  }
  // The entry is renamed into place next; its bytes must be on disk first
  // so a crash cannot leave an empty entry under the final name.
  if (::fsync(fd) != 0 || ::close(fd) != 0) return Status::failure(errno_text(errno));
  return Status::ok();
}

}  // namespace

Result<fs::path> entry_path() {
  if (auto xdg = non_empty_env("XDG_CONFIG_HOME"); xdg && xdg->front() == '/') return fs::path(*xdg) / kEntryName;
  if (auto home = home_dir()) return *home / ".config" / kEntryName;
  return Result<fs::path>::failure(std::string(kNoConfigDir));
}

Result<bool> probe() {
  auto path = entry_path();
  if (!path) return path.status();
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(*path, ec);
  if (st.type() == fs::file_type::not_found) return false;
  if (ec) return Result<bool>::failure(ec.message());
  return true;
}

Status replace_file(const fs::path& temporary, const fs::path& entry) {
  if (std::rename(temporary.c_str(), entry.c_str()) != 0) return Status::failure(errno_text(errno));
  return Status::ok();
}

Result<std::string> program_path() {
  if (auto appimage = updates::running_appimage()) return appimage->string();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return Result<std::string>::failure(ec.message());
  return exe.string();
}

Result<std::string> exec_value(std::string_view path) {
  if (!representable(path)) return Result<std::string>::failure(std::string(kUnrepresentablePath));
  // Byte by byte: the escaped characters are ASCII, which never occurs
  // inside a multi-byte UTF-8 sequence.
  std::string out = "\"";
  for (const char c : path) {
    switch (c) {
      case '"':
      case '$':
      case '`':
        out += "\\\\";
        out += c;
        break;
      case '\\':
        out += "\\\\\\\\";
        break;
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

std::string entry_content(std::string_view exec) {
  std::string out = "[Desktop Entry]\nType=Application\nName=Melvo\nExec=";
  out.append(exec);
  out += "\nTerminal=false\nHidden=false\n";
  return out;
}

Status apply(bool enable) {
  const auto path = entry_path();
  if (!path) return path.status();
  std::error_code ec;
  if (!enable) {
    if (fs::remove(*path, ec) || !ec || ec == std::errc::no_such_file_or_directory) return Status::ok();
    return Status::failure(ec.message());
  }
  const auto program = program_path();
  if (!program) return program.status();
  const auto exec = exec_value(*program);
  if (!exec) return exec.status();
  fs::create_directories(path->parent_path(), ec);
  if (ec) return Status::failure(ec.message());
  fs::path temporary = *path;
  temporary.replace_extension("tmp");
  if (Status written = write_whole(temporary, entry_content(*exec)); !written) return written;
  return replace_file(temporary, *path);
}

}  // namespace melvo::platform::autostart
