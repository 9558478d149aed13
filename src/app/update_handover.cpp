#include "app/update_handover.h"

#include <spawn.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace melvo::app {
namespace {

constexpr std::array<std::string_view, 5> kAppImageVariables = {"APPDIR", "APPIMAGE", "OWD", "ARGV0", "UNION_PRELOAD"};
constexpr std::array<std::string_view, 3> kSearchPathVariables = {"LD_LIBRARY_PATH", "PATH", "XDG_DATA_DIRS"};

std::string_view entry_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::optional<std::string_view> lookup(const Environment& env, std::string_view name) {
  for (const auto& e : env) {
    if (entry_name(e) == name) return std::string_view(e).substr(name.size() + 1);
  }
  return std::nullopt;
}

void erase(Environment& env, std::string_view name) {
  std::erase_if(env, [name](const std::string& e) { return entry_name(e) == name; });
}

// Path components; repeated separators, a trailing separator and "." do not
// count, and an absolute path starts with "/" so it never equals a relative one.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  if (path.starts_with('/')) out.emplace_back("/");
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") out.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

bool within(std::string_view entry, const std::vector<std::string_view>& root) {
  const auto parts = components(entry);
  if (parts.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i) {
    if (parts[i] != root[i]) return false;
  }
  return true;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

Environment current_environment() {
  Environment env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

Environment clean_handover_environment(const Environment& current) {
  Environment child = current;
  for (auto name : kAppImageVariables) erase(child, name);

  const auto appdir = lookup(current, "APPDIR");
  for (auto name : kSearchPathVariables) {
    const auto value = lookup(current, name);
    if (!appdir || !value) continue;
    const auto root = components(*appdir);
    std::string kept;
    bool any = false;
    std::string_view rest = *value;
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      if (!within(entry, root)) {
        if (any) kept += ':';
        kept += entry;
        any = true;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    // The variable keeps its place in the environment when it survives.
    const std::string prefix = std::string(name) + "=";
    for (auto it = child.begin(); it != child.end(); ++it) {
      if (entry_name(*it) != name) continue;
      if (any) {
        *it = prefix + kept;
      } else {
        child.erase(it);
      }
      break;
    }
  }
  return child;
}

std::vector<std::string> handover_arguments(PackageKind kind, const std::optional<std::filesystem::path>& exe_dir) {
  std::vector<std::string> args;
  if (kind == PackageKind::WindowsX64Setup || kind == PackageKind::WindowsX86Setup) {
    if (exe_dir) args.push_back("/DIR=" + exe_dir->string());
    args.emplace_back("/MELVOUPDATE=1");
  }
  return args;
}

Status launch_update(PendingUpdateLaunch& launch) {
  struct Closer {
    int& fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  } closer{launch.verified_fd};

  if (launch.kind != PackageKind::LinuxAppImage) return Status::failure("package kind not runnable here");
  if (launch.verified_fd < 0) return Status::failure("package was not verified");

  // The path must still name the file that was verified: same device, inode,
  // size and modification time as the descriptor we kept open.
  struct stat held {};
  struct stat named {};
  if (::fstat(launch.verified_fd, &held) != 0) return Status::failure(std::strerror(errno));
  if (::stat(launch.path.c_str(), &named) != 0) return Status::failure(std::strerror(errno));
  if (!same_file(held, named)) return Status::failure("package changed after verification");

  const Environment env = clean_handover_environment(current_environment());
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  std::string program = launch.path.string();
  const auto args = handover_arguments(launch.kind, std::nullopt);
  std::vector<char*> argv{program.data()};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (rc != 0) return Status::failure(std::strerror(rc));
  return Status::ok();
}

}  // namespace melvo::app
