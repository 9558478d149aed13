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
  if (s.duration_seconds) label += " · " + locale::duration_text(s.duration_seconds);
  return label;
}

std::string build_song(RowBatch& b, SongRow& s) {
  PageRow c;
  c.collection_key = file_name_text(s.local_path);
  c.kind = RowKind::Track;
  c.song_key = s.id;
  c.favorite = s.is_favorite;
  c.unavailable = s.unavailable;
  c.group_key = s.folder_key;
  const std::uint64_t at = b.running - std::min(b.running, b.ordinal_base);
  const std::uint64_t number =
      b.ordinals != nullptr && at < b.ordinals->size() && b.running >= b.ordinal_base ? (*b.ordinals)[at] : b.running;
  c.position = static_cast<int>(std::min<std::uint64_t>(number, INT_MAX));
  c.title = s.title;
  c.artist = s.artist.value_or("");
  c.album = s.album.value_or("");
  c.genre = s.genre.value_or("");
  c.duration = locale::duration_text(s.duration_seconds);
  c.bitrate = bitrate_text(s.file_size, s.duration_seconds);
  c.format = format_text(s.local_path);
  c.size = size_text(s.file_size);
  if (s.track_number) c.track_number = s.track_number->substr(0, s.track_number->find('/'));
  if (s.year) c.year = std::to_string(*s.year);
  if (b.running < UINT64_MAX) ++b.running;
  std::string label = song_label(s, b.display_format);
  b.index[s.id] = s.local_path;
  c.label = label;
  b.lists.append(std::move(c));
  return label;
}

std::string build_group(RowBatch& b, CategoryRow& g) {
  PageRow c;
  const bool has_second = g.artist && !g.artist->empty();
  const std::string songs = locale::tr_count(g.song_count, "{} canción", "{} canciones");
  c.subtitle = has_second ? *g.artist + " · " + songs : songs;
  c.value = g.name;
  c.collection_key = g.artist.value_or("");
  const std::int64_t id = -(static_cast<std::int64_t>(b.built) + 1);
  c.song_key = id;
  b.index[id] = g.cover_path;
  c.kind = RowKind::Group;
  // Songs without a genre are grouped under a key of ours, shown in the
  // UI's language; the key itself stays as it is.
  std::string label = g.name == kUnclassified ? std::string(locale::tr(kUnclassified)) : g.name;
  if (has_second) label += " · " + *g.artist;
  label += " · " + locale::tr_count(g.song_count, "{} pista", "{} pistas");
  c.label = label;
  b.lists.append(std::move(c));
  return label;
}

std::string build_playlist(RowBatch& b, PlaylistPageRow& p) {
  PageRow c;
  c.value = p.name;
  c.collection_key = std::to_string(p.id);
  c.kind = RowKind::Playlist;
  std::string label = p.name + " · " + locale::tr_count(p.song_count, "{} canción", "{} canciones");
  c.label = label;
  b.lists.append(std::move(c));
  return label;
}

std::string build_directory(RowBatch& b, DirectoryRow& d) {
  PageRow c;
  c.subtitle = locale::tr_count(d.song_count, "{} canción", "{} canciones");
  c.value = d.source_locator;
  c.collection_key = d.relative_path;
  c.title = d.name;
  c.kind = RowKind::Directory;
  std::string label = d.name;
  c.label = label;
  b.lists.append(std::move(c));
  return label;
}

std::string build_folder_group(RowBatch& b, FolderGroupRow& g) {
  PageRow c;
  c.subtitle =
      locale::tr_count(g.song_count, "{} canción · {}", "{} canciones · {}", {group_duration_text(g.duration_seconds)});
  const auto slash = g.folder.rfind('/');
  c.value = text_from_bytes_lossy(slash == std::string::npos ? g.folder : g.folder.substr(slash + 1));
  c.collection_key = g.label;
  c.group_key = g.folder;
  c.group_end = clamp_int(std::max<std::int64_t>(g.end_position, -1));
  c.kind = RowKind::FolderGroup;
  std::string label = text_from_bytes_lossy(g.folder);
  c.label = label;
  b.lists.append(std::move(c));
  return label;
}

}  // namespace

void PageLists::append(PageRow&& row) {
#define MELVO_APPEND_CELL(type, list, role, empty) page_##list.push_back(std::move(row.role));
  MELVO_PAGE_COLUMNS(MELVO_APPEND_CELL)
#undef MELVO_APPEND_CELL
}

PageRow PageLists::row(std::size_t slot) const {
  PageRow out;
#define MELVO_READ_CELL(type, list, role, empty) \
  if (slot < page_##list.size()) out.role = page_##list[slot];
  MELVO_PAGE_COLUMNS(MELVO_READ_CELL)
#undef MELVO_READ_CELL
  return out;
}

std::string group_duration_text(std::int64_t s) {
  s = std::max<std::int64_t>(s, 0);
  if (s > 3599) return std::to_string(s / 3600) + " h " + two_digits((s / 60) % 60) + " min";
  return locale::duration_text(s);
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
  const auto* song = std::get_if<SongRow>(&row);
  std::string section = song != nullptr ? song->day_bucket.value_or("") : std::string();
  const bool opens_section = section != batch.section;
  batch.section = std::move(section);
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
  if (opens_section) batch.lists.page_section_labels.back() = batch.section;
  ++batch.built;
  return label;
}

}  // namespace melvo::catalog
