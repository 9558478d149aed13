#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "library/resume_store.h"
#include "util/status.h"

namespace melvo::playback {

// Shows an in-app notice; it receives the Spanish text and translates it.
using NoticeSink = std::function<void(std::string_view spanish_text)>;

// A playback time as seconds and nanoseconds.
struct PlayTime {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;
};

// What a save needs from the controller and the main window.
struct ResumeSnapshot {
  bool remember_track = false;              // the window's remember-track flag
  std::optional<std::string> current_path;  // no current track: nothing to save
  PlayTime position;
  std::optional<PlayTime> duration;  // unknown length
  std::string title;                 // now-playing title and artist
  std::string artist;
};

// A resume point brought back at start-up, ready to apply: the track is
// current and paused at `position_ms`, and the window shows these texts.
struct RestoredPoint {
  std::string path;
  std::uint64_t position_ms = 0;
  std::optional<std::uint64_t> duration_ms;
  std::string title;  // the stored title, else the file name, else "Archivo local"
  std::string artist;
  std::string position_text;
  std::string duration_text;  // "--:--" when the length is unknown

  double position_seconds() const { return static_cast<double>(position_ms) / 1000.0; }
  double duration_seconds() const { return duration_ms ? static_cast<double>(*duration_ms) / 1000.0 : 0.0; }
};

// "playback-state.sqlite3" in the configuration directory; creates nothing.
Result<std::filesystem::path> resume_state_path();

// Saves the resume point. True when saved or when there was nothing to save
// (remember-track off, no current track); false after a failure, which has
// been logged (playback_state_save_failed) and shown through `notice`.
// `held` says how long another process holding the file is waited for.
bool save_resume_point(const ResumeSnapshot& snapshot, const NoticeSink& notice,
                       library::HeldFile held = library::HeldFile::wait);

// The saved point, or nothing: no file and no row are silent; a failure is
// logged (playback_state_read_failed) and shown through `notice`.
std::optional<RestoredPoint> restore_resume_point(const NoticeSink& notice);

// Whole seconds as "mm:ss" below an hour, else "h:mm:ss".
std::string time_text(std::uint64_t seconds);

}  // namespace melvo::playback
