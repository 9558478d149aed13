#include "app/catalog/rows.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/catalog/queries.h"
#include "library/search.h"
#include "locale/format.h"
#include "locale/translation_table.h"

namespace melvo::catalog {
namespace {

std::string two_digits(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

int clamp_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// The file name part of a path, as raw bytes.
std::string_view last_component(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Columns {
  std::string group_text, group_text_2, collection_title, collection_key, group_key;
  int group_number = -1;
  std::string song_key;
  bool favorite = false, mark = false;
  int row_number = -1;
  std::string title, artist, album, duration, bitrate, format, size, track_number, year, genre, kind;
};

void append(PageLists& l, Columns&& c, std::string label) {
  l.page_group_texts.push_back(std::move(c.group_text));
  l.page_group_texts_2.push_back(std::move(c.group_text_2));
  l.page_collection_titles.push_back(std::move(c.collection_title));
  l.page_collection_keys.push_back(std::move(c.collection_key));
  l.page_group_keys.push_back(std::move(c.group_key));
  l.page_group_numbers.push_back(c.group_number);
  l.page_song_keys.push_back(std::move(c.song_key));
  l.page_favorites.push_back(c.favorite);
  l.page_marks.push_back(c.mark);
  l.page_row_numbers.push_back(c.row_number);
  l.page_titles.push_back(std::move(c.title));
  l.page_artists.push_back(std::move(c.artist));
  l.page_albums.push_back(std::move(c.album));
  l.page_durations.push_back(std::move(c.duration));
  l.page_bitrates.push_back(std::move(c.bitrate));
  l.page_formats.push_back(std::move(c.format));
  l.page_sizes.push_back(std::move(c.size));
  l.page_track_numbers.push_back(std::move(c.track_number));
  l.page_years.push_back(std::move(c.year));
  l.page_genres.push_back(std::move(c.genre));
  l.page_row_kinds.push_back(std::move(c.kind));
  l.page_row_labels.push_back(std::move(label));
}

std::string song_label(const SongRow& s, const std::string& format) {
  if (format == kFormatFilename) {
    const std::string_view name = last_component(s.local_path);
    return library::valid_utf8(name) && !name.empty() ? std::string(name) : s.title;
  }
  std::string label = s.title;
  if (format == kFormatTitleArtist) {
    if (s.artist && !s.artist->empty()) label += " — " + *s.artist;
    return label;
  }
  if (s.artist) label += " · " + *s.artist;
  if (s.album) label += " — " + *s.album;
  if (s.genre) label += " · " + *s.genre;
  if (s.duration_seconds) label += " · " + duration_text(s.duration_seconds);
  return label;
}

std::string build_song(RowBatch& b, SongRow& s) {
  Columns c;
  c.collection_key = file_name_text(s.local_path);
  c.kind = "Track";
  c.song_key = std::to_string(s.id);
  c.favorite = s.is_favorite;
  c.mark = s.unavailable;
  c.group_key = s.folder_key;
  const std::uint64_t at = b.running - std::min(b.running, b.ordinal_base);
  const std::uint64_t number =
      b.ordinals != nullptr && at < b.ordinals->size() && b.running >= b.ordinal_base ? (*b.ordinals)[at] : b.running;
  c.row_number = static_cast<int>(std::min<std::uint64_t>(number, INT_MAX));
  c.title = s.title;
  c.artist = s.artist.value_or("");
  c.album = s.album.value_or("");
  c.genre = s.genre.value_or("");
  c.duration = duration_text(s.duration_seconds);
  c.bitrate = bitrate_text(s.file_size, s.duration_seconds);
  c.format = format_text(s.local_path);
  c.size = size_text(s.file_size);
  if (s.track_number) c.track_number = s.track_number->substr(0, s.track_number->find('/'));
  if (s.year) c.year = std::to_string(*s.year);
  if (b.running < UINT64_MAX) ++b.running;
  std::string label = song_label(s, b.display_format);
  b.index[s.id] = s.local_path;
  append(b.lists, std::move(c), label);
  return label;
}

std::string build_group(RowBatch& b, CategoryRow& g) {
  Columns c;
  const bool has_second = g.artist && !g.artist->empty();
  const std::string songs = locale::tr_count(g.song_count, "{} canción", "{} canciones");
  c.group_text = has_second ? *g.artist + " · " + songs : songs;
  c.collection_title = g.name;
  c.collection_key = g.artist.value_or("");
  const std::int64_t id = -(static_cast<std::int64_t>(b.built) + 1);
  c.song_key = std::to_string(id);
  b.index[id] = g.cover_path;
  c.kind = "Group";
  // Songs without a genre are grouped under a key of ours, shown in the
  // UI's language; the key itself stays as it is.
  std::string label = g.name == kUnclassified ? std::string(locale::tr(kUnclassified)) : g.name;
  if (has_second) label += " · " + *g.artist;
  label += " · " + locale::tr_count(g.song_count, "{} pista", "{} pistas");
  append(b.lists, std::move(c), label);
  return label;
}

std::string build_playlist(RowBatch& b, PlaylistPageRow& p) {
  Columns c;
  c.collection_title = p.name;
  c.collection_key = std::to_string(p.id);
  c.kind = "Playlist";
  std::string label = p.name + " · " + locale::tr_count(p.song_count, "{} canción", "{} canciones");
  append(b.lists, std::move(c), label);
  return label;
}

std::string build_directory(RowBatch& b, DirectoryRow& d) {
  Columns c;
  c.group_text = locale::tr_count(d.song_count, "{} canción", "{} canciones");
  c.collection_title = d.source_locator;
  c.collection_key = d.relative_path;
  c.title = d.name;
  c.kind = "Directory";
  std::string label = d.name;
  append(b.lists, std::move(c), label);
  return label;
}

std::string build_folder_group(RowBatch& b, FolderGroupRow& g) {
  Columns c;
  c.group_text =
      locale::tr_count(g.song_count, "{} canción · {}", "{} canciones · {}", {group_duration_text(g.duration_seconds)});
  const auto slash = g.folder.rfind('/');
  c.collection_title = text_from_bytes_lossy(slash == std::string::npos ? g.folder : g.folder.substr(slash + 1));
  c.collection_key = g.label;
  c.group_key = g.folder;
  c.group_number = clamp_int(std::max<std::int64_t>(g.end_position, -1));
  c.kind = "FolderGroup";
  std::string label = text_from_bytes_lossy(g.folder);
  append(b.lists, std::move(c), label);
  return label;
}

}  // namespace

std::string duration_text(std::optional<std::int64_t> seconds) {
  if (!seconds || *seconds < 0) return "--:--";
  const std::int64_t s = *seconds;
  if (s < 3600) return two_digits(s / 60) + ":" + two_digits(s % 60);
  return std::to_string(s / 3600) + ":" + two_digits((s / 60) % 60) + ":" + two_digits(s % 60);
}

std::string group_duration_text(std::int64_t s) {
  s = std::max<std::int64_t>(s, 0);
  if (s > 3599) return std::to_string(s / 3600) + " h " + two_digits((s / 60) % 60) + " min";
  return std::to_string(s / 60) + ":" + two_digits(s % 60);
}

std::string bitrate_text(std::optional<std::uint64_t> file_size, std::optional<std::int64_t> seconds) {
  if (!file_size || !seconds || *seconds < 0) return "";
  const std::uint64_t bits = *file_size > UINT64_MAX / 8 ? UINT64_MAX : *file_size * 8;
  return std::to_string(bits / static_cast<std::uint64_t>(std::max<std::int64_t>(*seconds, 1)) / 1000) + " kbps";
}

std::string size_text(std::optional<std::uint64_t> file_size) {
  if (!file_size) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(*file_size) / 1000000.0);
  return buf;
}

std::string format_text(std::string_view path) {
  const std::string_view name = last_component(path);
  if (name == "..") return "";
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string ext(name.substr(dot + 1));
  if (!library::valid_utf8(ext)) return "";
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

std::string file_name_text(std::string_view path) { return text_from_bytes_lossy(last_component(path)); }

std::string build_library_row(RowBatch& batch, CatalogRow row) {
  std::string label = std::visit(
      [&](auto& r) -> std::string {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, SongRow>) return build_song(batch, r);
        if constexpr (std::is_same_v<T, CategoryRow>) return build_group(batch, r);
        if constexpr (std::is_same_v<T, PlaylistPageRow>) return build_playlist(batch, r);
        if constexpr (std::is_same_v<T, DirectoryRow>) return build_directory(batch, r);
        if constexpr (std::is_same_v<T, FolderGroupRow>) return build_folder_group(batch, r);
      },
      row);
  ++batch.built;
  return label;
}

}  // namespace melvo::catalog
