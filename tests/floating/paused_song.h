#pragma once

// A song for the real program to come back to when it starts: a minute of
// tone tagged "Canción" by "Intérprete", saved as the resume point, paused.

#include <filesystem>

#include "app/library/resume_point.h"
#include "support/audio_fixtures.h"

namespace melvo::test {

inline bool write_paused_song(const std::filesystem::path& song) {
  AudioFixture f;
  f.seconds = 60;
  f.tags = {"Canción", "Intérprete", "Álbum", "", "", "", 0};
  if (write_audio_fixture(song, f).empty()) return false;
  playback::ResumeSnapshot last;
  last.remember_track = true;
  last.current_path = song.string();
  last.duration = playback::PlayTime{60, 0};
  last.title = "Canción";
  last.artist = "Intérprete";
  return static_cast<bool>(playback::save_resume_point(last, {}));
}

}  // namespace melvo::test
