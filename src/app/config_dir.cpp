#include "app/config_dir.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace melvo::settings {
namespace {

std::optional<std::filesystem::path> config_base() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".config";
  }
  return std::nullopt;
}

bool present(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

std::optional<std::filesystem::path> config_dir() {
  const auto base = config_base();
  if (!base) return std::nullopt;
  auto dir = *base / "melvo";
  if (!present(dir)) {
    auto legacy = *base / "tavrelo";
    if (present(legacy)) return legacy;
  }
  return dir;
}

void migrate_legacy_config_dir() {
  const auto base = config_base();
  if (!base) return;
  const auto dir = *base / "melvo";
  const auto legacy = *base / "tavrelo";
  if (present(dir) || !present(legacy)) return;
  // One rename: on failure the older directory simply stays in use.
  std::rename(legacy.c_str(), dir.c_str());
}

}  // namespace melvo::settings
