#include "app/playlists/playback_collection.h"

#include "vocab/catalog_keys.h"

namespace melvo::playlists {

std::optional<PlaybackCollection> browsed_collection(const BrowsedFilter& shown) {
  namespace FilterKind = catalog::FilterKind;
  using Kind = PlaybackCollection::Kind;
  const std::string label(shown.label);
  const std::string value(shown.value);
  const auto kind = shown.kind;
  if (kind == FilterKind::Playlist && shown.open_playlist_id >= 0) {
    return PlaybackCollection{Kind::Playlist, shown.open_playlist_id, "", "", {}};
  }
  if (shown.view == catalog::ViewKey::Favorites) return PlaybackCollection{};
  switch (kind) {
    case FilterKind::Albums:
      return PlaybackCollection{Kind::Album, -1, label, value, {}};
    case FilterKind::Artists:
      return PlaybackCollection{Kind::Artist, -1, label, "", {}};
    case FilterKind::Genres:
      return PlaybackCollection{Kind::Genre, -1, label, "", {}};
    case FilterKind::Directory:
      return PlaybackCollection{Kind::Folders, -1, "", "", {{label, value}}};
    case FilterKind::Source:
      return PlaybackCollection{Kind::Folders, -1, "", "", {{label, ""}}};
    case FilterKind::Unfiltered:
    case FilterKind::Playlist:
    case FilterKind::Individual:
      break;
  }
  return std::nullopt;
}

}  // namespace melvo::playlists
