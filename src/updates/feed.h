#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <QByteArray>
#include <QJsonValue>
#include <QUrl>

#include "updates/http.h"
#include "updates/version.h"
#include "util/channel.h"
#include "util/status.h"

namespace melvo::updates {

// The package formats the update service knows. Only the AppImage is ever
// installed on Linux; the others exist so a feed entry can be named.
enum class PackageKind : std::uint8_t {
  WindowsX64Setup = 0,
  WindowsX64Portable = 1,
  WindowsX86Setup = 2,
  WindowsX86Portable = 3,
  LinuxAppImage = 4,
};

// The kind's entry in the feed's "packages" object.
std::string_view edition_key(PackageKind kind);
// The file name the service gives the kind's package of `version`.
std::string package_file_name(PackageKind kind, const Version& version);
// "AppImage" or "exe".
std::string_view package_extension(PackageKind kind);

// One offered update.
struct UpdatePackage {
  QUrl url;
  std::optional<QUrl> notes_url;
  Version version;
  std::uint64_t size = 0;
  std::array<std::uint8_t, 32> sha256{};
  PackageKind kind = PackageKind::LinuxAppImage;
};

struct NoUpdate {};
struct CheckFailed {};

// What the update workers send to the UI thread.
struct Progress {
  std::uint32_t percent = 0;
};
struct CheckResult {
  std::variant<UpdatePackage, NoUpdate, CheckFailed> outcome;
};
struct Downloaded {
  std::optional<std::filesystem::path> path;
};
class OpenFile;
struct Verified {
  std::optional<std::filesystem::path> path;
  PackageKind kind = PackageKind::LinuxAppImage;
  // The descriptor the check read, open while `path` is set.
  std::shared_ptr<OpenFile> file;
};
using UpdaterMessage = std::variant<Progress, CheckResult, Downloaded, Verified>;
using UpdaterSender = Sender<UpdaterMessage>;

// Where the feed lives and what the running build is. The defaults are the
// product's; tests point them at a loopback server they trust.
struct FeedSettings {
  std::string service_url = MELVO_UPDATE_SERVICE_URL;
  std::string running_version = std::string(kRunningVersion);
  HttpTrust trust;
  std::chrono::milliseconds whole_call{10000};
};

inline constexpr std::size_t kMaxFeedBytes = 131072;
inline constexpr std::uint64_t kMaxPackageBytes = 536870912;

// https, a host, no user name, password or fragment.
bool is_allowed_url(const QUrl& url);
// The release-notes address, when it is https on the feed's own origin
// without credentials; anything else is dropped silently.
std::optional<QUrl> accepted_notes_url(const QJsonValue& value, const QUrl& feed_url);
bool is_sha256_hex(const std::optional<std::string_view>& text);

// The feed's package for `edition`, std::nullopt for no update.
Result<std::optional<UpdatePackage>> parse_feed(const QByteArray& body, const QUrl& feed_url, const Version& running,
                                                PackageKind edition);

// Fetches and reads the feed; the outcome of one check.
Result<std::optional<UpdatePackage>> fetch_feed(const FeedSettings& settings, PackageKind edition);

// The body of the check thread: exactly one CheckResult goes out.
void check_feed(PackageKind edition, const UpdaterSender& sender, const FeedSettings& settings = {});

}  // namespace melvo::updates
