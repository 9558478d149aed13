#include "app/catalog/track_groups.h"

#include <algorithm>
#include <numeric>

#include "app/catalog/kept_reads.h"
#include "app/catalog/memo.h"

namespace melvo::catalog {
namespace {

constexpr std::size_t kAlbumSection = 0;
constexpr std::size_t kArtistSection = 1;
constexpr std::size_t kGenreSection = 2;

// A track's groups as the sections' queries group it (an album by its
// text and artist, an artist, a genre by its trimmed text), from column 1
// on: whether it has an album, the album, whether it has an artist, the
// artist, its genre, and whether those fields are all text or null.
constexpr const char* kGroupColumns =
    "t.album IS NOT NULL AND trim(t.album) != '', t.album, t.artist IS NOT NULL AND trim(t.artist) != '', "
    "t.artist, COALESCE(NULLIF(trim(t.genre), ''), 'Sin clasificar'),\n"
    "  typeof(t.album) IN ('text', 'null') AND typeof(t.artist) IN ('text', 'null') AND typeof(t.genre) IN "
    "('text', 'null')";

// The figures the library keeps per group: every group (name, an album's
// artist, songs), one group's songs (by name and artist), and how many
// groups there are.
struct Figures {
  const char* every;
  const char* one;
  const char* groups;
};
constexpr Figures kFigures[] = {
    {"SELECT album, CASE WHEN artist_known THEN artist END, songs FROM summary_albums",
     "SELECT songs FROM summary_albums WHERE album = ?1 AND artist_known = ?2 AND artist = ?3",
     "SELECT COUNT(*) FROM summary_albums"},
    {"SELECT artist, NULL, songs FROM summary_artists", "SELECT songs FROM summary_artists WHERE artist = ?1",
     "SELECT COUNT(*) FROM summary_artists"},
    {"SELECT genre, NULL, songs FROM summary_genres", "SELECT songs FROM summary_genres WHERE genre = ?1",
     "SELECT COUNT(*) FROM summary_genres"},
};

// Past this many groups changed since the last comparison, every group is
// compared again.
constexpr std::size_t kMostTouched = 256;

// An album's key: its text, then its artist or none (a null artist is a
// group of its own, apart from an empty one).
void album_key(std::string& key, std::string_view album, std::optional<std::string_view> artist) {
  key.clear();
  key += std::to_string(album.size());
  key += ':';
  key += album;
  if (artist) {
    key += '+';
    key += *artist;
  } else {
    key += '-';
  }
}

std::optional<std::string_view> optional_view(const library::Statement& row, int column) {
  if (row.is_null(column)) return std::nullopt;
  return row.column_view(column);
}

// NOCASE, a null before any text.
int compare_optional(const std::optional<std::string>& a, const std::optional<std::string>& b, bool nocase) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return nocase ? compare_nocase(*a, *b) : a->compare(*b);
}

}  // namespace

std::uint32_t TrackGroups::Section::intern(std::string_view key, std::string_view name,
                                           std::optional<std::string_view> artist) {
  if (const auto it = numbers.find(key); it != numbers.end()) return it->second;
  const auto number = static_cast<std::uint32_t>(groups.size());
  numbers.emplace(std::string(key), number);
  groups.push_back({std::string(name), artist ? std::optional<std::string>(*artist) : std::nullopt});
  totals.push_back(0);
  return number;
}

void TrackGroups::Section::clear() {
  numbers.clear();
  groups.clear();
  totals.clear();
  order.clear();
  tracks = 0;
  filled = 0;
  agreed = false;
  touched.clear();
}

void TrackGroups::Section::add(std::uint32_t number, std::int64_t n) {
  const std::int64_t was = totals[number];
  totals[number] += n;
  tracks += n;
  filled += (totals[number] != 0 ? 1 : 0) - (was != 0 ? 1 : 0);
  if (!agreed) return;
  if (touched.size() >= kMostTouched) {
    agreed = false;
    touched.clear();
  } else {
    touched.push_back(number);
  }
}

void TrackGroups::clear() {
  for (Section& s : sections_) s.clear();
  placed_.clear();
  tracks_ = 0;
  odd_ = 0;
}

// Takes a track out of its groups, and puts it in those of `row` (columns
// 1 on, see kGroupColumns) when it is still there.
bool TrackGroups::place_row(const library::Statement& row, std::int64_t id, bool present) {
  if (id < 0 || id > kLargestKeptId) return false;
  const auto at = static_cast<std::size_t>(id);
  if (at >= placed_.size() && !present) return true;
  make_room(placed_, at, Placed{});
  Placed& p = placed_[at];
  if (p.known) {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
      if (p.group[s] != kNone) sections_[s].add(p.group[s], -1);
    }
    --tracks_;
    odd_ -= p.odd ? 1 : 0;
  }
  p = Placed{};
  if (!present) return true;
  p.known = true;
  p.odd = row.column_int(6) == 0;
  ++tracks_;
  odd_ += p.odd ? 1 : 0;
  // A field that is not text serves no section (see matching_groups).
  if (p.odd) return true;
  std::string& key = key_;
  if (row.column_int(1) != 0) {
    const std::optional<std::string_view> artist = optional_view(row, 4);
    album_key(key, row.column_view(2), artist);
    p.group[kAlbumSection] = sections_[kAlbumSection].intern(key, row.column_view(2), artist);
  }
  if (row.column_int(3) != 0) {
    p.group[kArtistSection] = sections_[kArtistSection].intern(row.column_view(4), row.column_view(4), std::nullopt);
  }
  p.group[kGenreSection] = sections_[kGenreSection].intern(row.column_view(5), row.column_view(5), std::nullopt);
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (p.group[s] != kNone) sections_[s].add(p.group[s], 1);
  }
  return true;
}

bool TrackGroups::read_every_row(library::Database& db) {
  const library::PageCacheFor cache(db, kWholeReadCacheKib);
  auto stmt = db.prepare(std::string("SELECT t.id, ") + kGroupColumns + " FROM tracks t");
  if (!stmt) return false;
  bool placed = true;
  const Status read = stmt->for_each_row(
      [&](const library::Statement& row) { placed = place_row(row, row.column_int(0), true) && placed; });
  return read && placed;
}

// Takes in the log entries after the last one taken, each naming a track
// whose groups may have changed (or that came or went).
bool TrackGroups::take_log(library::Database& db, std::int64_t after, std::int64_t newest) {
  return take_logged_changes(
      db,
      std::string("SELECT c.seq, ") + kGroupColumns +
          ", c.track_id, t.id IS NOT NULL\n"
          "FROM search_changes c LEFT JOIN tracks t ON t.id = c.track_id WHERE c.seq > ?1 ORDER BY c.seq",
      after, newest,
      [&](const library::Statement& row) { return place_row(row, row.column_int(7), row.column_int(8) != 0); });
}

bool TrackGroups::agrees_with_time_to_spare(library::Database& db) {
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (sections_[s].agreed && sections_[s].touched.empty()) continue;
    sections_[s].agreed = false;
    if (!agrees(db, s)) return false;
  }
  return true;
}

// Every group the library's figures list holds as many tracks here, and no
// track is in a group they do not list; the library counts as many tracks.
// Once every group agreed, only those changed since are compared, with how
// many groups there are.
bool TrackGroups::agrees(library::Database& db, std::size_t section) {
  Section& s = sections_[section];
  auto library_tracks = db.query_int("SELECT tracks FROM summary_library");
  if (!library_tracks || *library_tracks != tracks_) return false;
  const Figures& figures = kFigures[section];
  if (s.agreed) {
    auto groups = db.query_int(figures.groups);
    if (!groups || *groups != s.filled) return false;
    if (s.touched.empty()) return true;
    auto one = db.prepare(figures.one);
    if (!one) return false;
    std::sort(s.touched.begin(), s.touched.end());
    s.touched.erase(std::unique(s.touched.begin(), s.touched.end()), s.touched.end());
    for (const std::uint32_t number : s.touched) {
      const Group& g = s.groups[number];
      one->reset();
      one->bind(1, g.name);
      if (section == kAlbumSection) one->bind(2, std::int64_t{g.artist ? 1 : 0}).bind(3, g.artist.value_or(""));
      auto row = one->step();
      if (!row || (*row ? one->column_int(0) : 0) != s.totals[number]) return false;
    }
    s.touched.clear();
    return true;
  }
  auto every = db.prepare(figures.every);
  if (!every) return false;
  std::int64_t listed = 0;
  std::int64_t rows = 0;
  bool same = true;
  const Status read = every->for_each_row([&](const library::Statement& row) {
    if (!same) return;
    if (!row.is_text(0) || (!row.is_text(1) && !row.is_null(1))) {
      same = false;
      return;
    }
    std::string_view key = row.column_view(0);
    if (section == kAlbumSection) {
      album_key(key_, key, optional_view(row, 1));
      key = key_;
    }
    const auto it = s.numbers.find(key);
    same = it != s.numbers.end() && s.totals[it->second] == row.column_int(2);
    listed += row.column_int(2);
    ++rows;
  });
  s.agreed = read && same && listed == s.tracks && rows == s.filled;
  s.touched.clear();
  return s.agreed;
}

// The section's groups by name ignoring case (an album then by its artist,
// none first), ties by their bytes: the order the sections' grouped query
// gives, whose sort keeps the groups' own order for ties.
const std::vector<std::uint32_t>& TrackGroups::order_of(std::size_t section) {
  Section& s = sections_[section];
  if (s.order.size() == s.groups.size()) return s.order;
  s.order.resize(s.groups.size());
  std::iota(s.order.begin(), s.order.end(), 0u);
  const auto before = [&](std::uint32_t x, std::uint32_t y) {
    const Group& a = s.groups[x];
    const Group& b = s.groups[y];
    if (const int c = compare_nocase(a.name, b.name); c != 0) return c < 0;
    if (const int c = compare_optional(a.artist, b.artist, true); c != 0) return c < 0;
    if (const int c = a.name.compare(b.name); c != 0) return c < 0;
    return compare_optional(a.artist, b.artist, false) < 0;
  };
  std::sort(s.order.begin(), s.order.end(), before);
  return s.order;
}

std::optional<std::vector<CategoryRow>> TrackGroups::matching_groups(library::Database& db, std::int64_t data_version,
                                                                     std::int64_t changes, std::string_view category,
                                                                     std::string_view search) {
  const std::size_t section = category == kAlbums    ? kAlbumSection
                              : category == kArtists ? kArtistSection
                              : category == kGenres  ? kGenreSection
                                                     : sections_.size();
  if (section == sections_.size() || search.empty()) return std::nullopt;
  if (!may_serve(db, data_version, changes, [&] { return agrees(db, section); })) return std::nullopt;
  auto ids = db.prepare("SELECT id FROM melvo_matching_ids(?1)");
  if (!ids) return std::nullopt;
  ids->bind(1, search);
  const Section& s = sections_[section];
  std::vector<std::int64_t> counts(s.groups.size(), 0);
  bool known = true;
  const Status read = ids->for_each_row([&](const library::Statement& row) {
    const std::int64_t id = row.column_int(0);
    if (id < 0 || static_cast<std::uint64_t>(id) >= placed_.size() || !placed_[static_cast<std::size_t>(id)].known) {
      known = false;
      return;
    }
    const std::uint32_t group = placed_[static_cast<std::size_t>(id)].group[section];
    if (group != kNone) ++counts[group];
  });
  // The set answers for every track or for none.
  if (!read) return std::nullopt;
  if (!known) {
    forget();
    return std::nullopt;
  }
  std::vector<CategoryRow> rows;
  for (const std::uint32_t number : order_of(section)) {
    if (counts[number] == 0) continue;
    const Group& g = s.groups[number];
    rows.push_back({std::string(), g.name, g.artist, counts[number]});
  }
  return rows;
}

}  // namespace melvo::catalog
