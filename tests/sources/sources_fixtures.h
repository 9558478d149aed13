#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/database.h"
#include "support/audio_fixtures.h"

// Shared set-up of the sources tests: a real library file in the test's
// temporary directory and music folders made of real audio files.
namespace melvo::sources::testing {

namespace fs = std::filesystem;

// A fresh library connection on "<work>/library.sqlite3"; fails the test
// when it cannot be opened.
library::LibraryConnection open_library();
fs::path library_path();

// A real audio file with a title tag (and optional artist).
fs::path make_song(const fs::path& path, const std::string& title, const std::string& artist = "",
                   test::AudioFormat format = test::AudioFormat::Wav, double seconds = 1.0);

// One-value queries for checks; -1 / empty when the row is missing.
std::int64_t count(library::Database& db, const std::string& sql);
std::string text(library::Database& db, const std::string& sql);
std::optional<library::TrackRecord> track(library::Database& db, const std::string& path);
std::string source_state(library::Database& db, const std::string& kind, const std::string& locator);
std::vector<std::string> link_locators(library::Database& db, const std::string& folder);

// Bytes the calling thread has read through system calls so far: how much
// of a file a reader went through, whatever the machine's speed.
std::uint64_t bytes_read_by_this_thread();

// A file of the given size that holds only zeros and takes no disk space,
// as a download that was pre-allocated and never filled.
void make_zero_filled(const fs::path& path, std::uint64_t size);

// While alive, the calling thread obeys file permissions although it runs
// as root (the capabilities that bypass them are lowered, then restored).
class ObeyPermissions {
 public:
  ObeyPermissions();
  ~ObeyPermissions();
  ObeyPermissions(const ObeyPermissions&) = delete;
  ObeyPermissions& operator=(const ObeyPermissions&) = delete;
};

}  // namespace melvo::sources::testing
