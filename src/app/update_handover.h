#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "updates/feed.h"
#include "util/status.h"

namespace melvo::app {

using updates::PackageKind;

// A downloaded, verified package waiting to replace this process. The
// verified file stays open by its descriptor so the hand-over can tell
// whether the path still names the very file that was checked.
struct PendingUpdateLaunch {
  std::filesystem::path path;
  PackageKind kind = PackageKind::LinuxAppImage;
  int verified_fd = -1;  // owned; closed by launch_update
};

// "KEY=VALUE" entries, in environment order.
using Environment = std::vector<std::string>;

Environment current_environment();

// The child's environment: the AppImage runtime's own variables removed and
// the running image's mount directory taken out of the search paths.
Environment clean_handover_environment(const Environment& current);

// The package's arguments (none for an AppImage).
std::vector<std::string> handover_arguments(PackageKind kind, const std::optional<std::filesystem::path>& exe_dir);

// Checks that the path still names the verified file, then starts it with
// the cleaned environment and does not wait for it.
Status launch_update(PendingUpdateLaunch& launch);

}  // namespace melvo::app
