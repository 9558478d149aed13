#include "updates/packaging.h"

#include <cstdlib>
#include <system_error>

#include "util/env.h"

namespace melvo::updates {

namespace fs = std::filesystem;

bool running_flatpak(const fs::path& marker) {
  std::error_code ec;
  return std::getenv("FLATPAK_ID") != nullptr && fs::is_regular_file(marker, ec);
}

std::optional<fs::path> running_appimage(const fs::path& flatpak_marker) {
  if (running_flatpak(flatpak_marker)) return std::nullopt;
  const auto appdir = non_empty_env("APPDIR");
  const auto appimage = non_empty_env("APPIMAGE");
  if (!appdir || !appimage || appimage->front() != '/') return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*appimage, ec)) return std::nullopt;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path root = fs::weakly_canonical(*appdir, ec);
  if (ec) return std::nullopt;
  // Component-wise, so "/tmp/.mount_ab" does not contain "/tmp/.mount_abc".
  auto r = root.begin();
  auto e = exe.begin();
  for (; r != root.end() && !r->empty(); ++r, ++e) {
    if (e == exe.end() || *r != *e) return std::nullopt;
  }
  return fs::path(*appimage);
}

std::optional<std::string> running_format(const fs::path& flatpak_marker) {
  if (running_flatpak(flatpak_marker)) return "flatpak";
  if (running_appimage(flatpak_marker)) return "appimage";
  return std::nullopt;
}

}  // namespace melvo::updates
