#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "util/status.h"

namespace melvo::library {

inline constexpr const char* kResumeStateFileName = "playback-state.sqlite3";

// The single row of "playback-state.sqlite3": where playback stood.
struct ResumePoint {
  std::string path;
  std::int64_t position_ms = 0;
  std::optional<std::int64_t> duration_ms;  // unknown: NULL
  std::string title;
  std::string artist;

  bool operator==(const ResumePoint&) const = default;
};

// Creates the file (and its table) when missing and replaces the row. A
// lock held elsewhere fails at once instead of waiting. The path of the
// track must be valid UTF-8.
Status write_resume_point(const std::filesystem::path& file, const ResumePoint& point);

// The stored row; nothing when the file or the row is missing. A file that
// cannot be opened, a missing table or a value of the wrong type fail.
Result<std::optional<ResumePoint>> read_resume_point(const std::filesystem::path& file);

}  // namespace melvo::library
