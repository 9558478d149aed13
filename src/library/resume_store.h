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

// How long a write keeps trying while another process holds the file.
enum class HeldFile {
  wait,        // the busy timeout, as every store of ours waits
  keep_trying  // tries again past it, up to kHeldFileRetryMs in all: the last save
};

// Creates the file (and its table) when missing and replaces the row. A
// lock held elsewhere is waited for as `held` says. The path of the track
// must be valid UTF-8.
Status write_resume_point(const std::filesystem::path& file, const ResumePoint& point, HeldFile held = HeldFile::wait);

// The stored row; nothing when the file or the row is missing. A file that
// cannot be opened, a missing table or a value of the wrong type fail.
Result<std::optional<ResumePoint>> read_resume_point(const std::filesystem::path& file);

}  // namespace melvo::library
