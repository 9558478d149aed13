#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "library/database.h"

namespace melvo::test {

struct TrackSpec {
  std::string path{};
  std::optional<std::string> folder{};  // defaults to the path's parent
  std::string title{};
  std::optional<std::string> artist{};
  std::optional<std::string> album{};
  std::optional<std::string> genre{};
  std::optional<std::int64_t> duration{};
  std::optional<std::string> track_number{};
  std::optional<std::int64_t> year{};
  std::optional<std::int64_t> file_size{};
  bool no_folder = false;  // folder_path NULL, as for an individually added file
};

// A library file made through the real schema code, filled row by row.
class LibraryFixture {
 public:
  explicit LibraryFixture(const std::filesystem::path& path);

  library::Database& db() { return connection_.db; }
  const std::filesystem::path& path() const { return connection_.path; }

  std::int64_t add_track(const TrackSpec& spec);
  std::int64_t add_source(const std::string& kind, const std::string& locator, const std::string& display_name);
  void link(std::int64_t source, std::int64_t track, const std::string& locator);
  void favorite(std::int64_t track, std::int64_t order);
  void played(std::int64_t track, std::int64_t order, std::optional<std::int64_t> at);
  std::int64_t add_playlist(const std::string& name);
  void add_to_playlist(std::int64_t playlist, std::int64_t track, std::int64_t position);
  void exec(const std::string& sql);

 private:
  library::LibraryConnection connection_;
};

// A generated library of `tracks` songs under one music folder "/music"
// (display name "Música"): 25 genres, artists of 50 songs, albums of 10,
// a folder per album, every 97th song with odd tags (blank, NULL, numbers,
// non-ASCII), a few favourites, plays and one playlist.
void generate_library(LibraryFixture& fixture, int tracks);

// Writes `out` afresh as the generated library of `tracks` songs with its
// music folder marked as indexed, so the program starts on it as on a
// library it has scanned before instead of scanning a folder that is not
// there (and dropping its songs); the files of its songs do not exist.
void write_scanned_library(const std::filesystem::path& out, int tracks);

}  // namespace melvo::test
