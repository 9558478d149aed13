#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace melvo::updates {

// A semantic version: MAJOR.MINOR.PATCH with an optional pre-release part
// ("1.4.0-beta.2") and build metadata ("+abc", ignored when comparing).
// A leading "v" is accepted, as feeds often write one.
struct Version {
  unsigned long major = 0;
  unsigned long minor = 0;
  unsigned long patch = 0;
  std::vector<std::string> prerelease;
  std::string build;  // metadata after "+"; kept for the text, never compared
};

// This build's own version, the one the update feed is compared with.
inline constexpr std::string_view kRunningVersion = "1.0.0";

std::optional<Version> parse_version(std::string_view text);

// Semantic-versioning precedence: negative, zero or positive.
// MAJOR.MINOR.PATCH, then "-" and the pre-release and "+" and the metadata
// when present.
std::string version_text(const Version& v);

int compare_versions(const Version& a, const Version& b);

// Whether `offered` is a newer version than `installed`; false when either
// text is not a version.
bool is_newer_version(std::string_view offered, std::string_view installed);

}  // namespace melvo::updates
