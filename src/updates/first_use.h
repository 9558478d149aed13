#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "updates/http.h"
#include "updates/packaging.h"

// The first-use report: when the player runs as an AppImage or a Flatpak it
// tells the update service, once per version and package format, that it
// has been started (version, operating system version, format; nothing
// about the user). A marker file in the configuration directory remembers
// an accepted report.
namespace melvo::updates {

// Where the report goes and what it trusts; tests point it at their
// loopback server and their own os-release file.
struct FirstUseSettings {
  std::string service_url = MELVO_UPDATE_SERVICE_URL;
  HttpTrust trust;
  std::chrono::milliseconds whole_call{8000};
  // The os-release file to read; empty: the host's under Flatpak, else the
  // system's.
  std::filesystem::path os_release;
  // The file that tells a Flatpak (running_flatpak).
  std::filesystem::path flatpak_marker = kFlatpakMarker;
};

// The VERSION_ID of an os-release text when it is one to three parts of one
// to five digits (quotes around it dropped), else "unknown".
std::string os_version_of(std::string_view os_release);

// The marker of this version and format: "first-use/<version>-<format>.sent".
std::filesystem::path first_use_marker(const std::filesystem::path& config_dir, std::string_view format);

// The report's body: compact JSON with the keys in alphabetical order.
std::string first_use_body(std::string_view format, std::string_view os_version);

// The body of the "melvo-first-use" thread. Silent: every failure ends the
// report without a marker, so the next start tries again.
void send_first_use_report(const std::filesystem::path& config_dir, const FirstUseSettings& settings = {});

}  // namespace melvo::updates
