#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "updates/feed.h"
#include "updates/files.h"
#include "updates/http.h"
#include "util/status.h"

namespace melvo::updates {

// The product's limits; tests shorten them and trust their loopback server.
struct DownloadSettings {
  HttpTrust trust;
  std::chrono::milliseconds whole_call{1200000};
  std::chrono::milliseconds stall{30000};
};

// Size, SHA-256 and kind of the file against what the feed promised.
Status verify_package(const UpdatePackage& package, const std::filesystem::path& file);
Status verify_open_package(const UpdatePackage& package, int fd);
// The AppImage type 2 signature; other kinds cannot be checked on Linux.
Status check_package_kind(PackageKind kind, const std::filesystem::path& file);
Status check_open_package_kind(PackageKind kind, int fd);

// Downloads into a private temporary file beside `destination`, checks it,
// makes it executable, syncs it and gives it the destination's name without
// replacing anything. A failure leaves nothing behind.
Status download_to(const UpdatePackage& package, const std::filesystem::path& destination,
                   const UpdaterSender& progress, const DownloadSettings& settings = {});

// The body of the download thread: Progress messages, then one Downloaded.
void download_package(const UpdatePackage& package, const std::filesystem::path& destination,
                      const UpdaterSender& sender, const DownloadSettings& settings = {});

// A package verified for installing: its canonical path and the descriptor
// the check read, kept open so the hand-over can tell whether the path still
// names the same file.
struct VerifiedPackage {
  std::filesystem::path path;
  std::shared_ptr<OpenFile> file;
};
Result<VerifiedPackage> verify_for_install(const UpdatePackage& package, const std::filesystem::path& file);

// The body of the pre-install thread: exactly one Verified goes out.
void verify_worker(const UpdatePackage& package, const std::filesystem::path& file, const UpdaterSender& sender);

}  // namespace melvo::updates
