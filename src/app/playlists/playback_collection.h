#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vocab/catalog_keys.h"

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

// What the library browser shows, as its window names it: the view and the
// open collection's filter.
struct BrowsedFilter {
  catalog::ViewKey::Key view = catalog::ViewKey::Home;
  catalog::FilterKind::Kind kind = catalog::FilterKind::Unfiltered;
  std::string_view label;
  std::string_view value;
  std::int64_t open_playlist_id = -1;
};

// The collection the library browser shows, or none.
std::optional<PlaybackCollection> browsed_collection(const BrowsedFilter& shown);

}  // namespace melvo::playlists

namespace melvo::catalog {

// The browser's song actions and the player name the collection from the
// catalog's side as well.
using playlists::PlaybackCollection;

}  // namespace melvo::catalog
