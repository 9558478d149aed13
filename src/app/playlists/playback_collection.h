#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/catalog/view.h"

namespace melvo::playlists {

// A set of library songs in a fixed order: what plays on when a song is
// started from a list, and what the browser plays, enqueues or saves whole.
struct PlaybackCollection {
  enum class Kind { Playlist, Favorites, Album, Artist, Genre, Folders };
  Kind kind = Kind::Favorites;
  std::int64_t playlist_id = -1;
  std::string title;
  std::string key;
  std::vector<std::pair<std::string, std::string>> folders;  // (locator, relative folder)

  bool operator==(const PlaybackCollection&) const = default;
};

// The collection the library browser shows, or none.
std::optional<PlaybackCollection> current_collection(const catalog::BrowseState& state);

}  // namespace melvo::playlists

namespace melvo::catalog {

// The browser's song actions and the player name the collection from the
// catalog's side as well.
using playlists::current_collection;
using playlists::PlaybackCollection;

}  // namespace melvo::catalog
