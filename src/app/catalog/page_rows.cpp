#include "app/catalog/page_rows.h"

#include <algorithm>
#include <iterator>

#include "vocab/catalog_keys.h"

namespace melvo::catalog {
namespace {

QVariant cell(const std::string& v) { return QString::fromStdString(v); }
QVariant cell(int v) { return v; }
// As qint64, which QML reads as a number: exact for every id up to 2^53.
QVariant cell(std::int64_t v) { return QVariant::fromValue(static_cast<qint64>(v)); }
QVariant cell(bool v) { return v; }
// QML compares it with RowKind.Track and the rest as a plain int.
QVariant cell(RowKind::Kind v) { return static_cast<int>(v); }

// A list shorter than the page reads as empty cells.
template <typename T>
QVariant cell_at(const std::vector<T>& list, std::size_t slot, const T& empty) {
  return cell(slot < list.size() ? static_cast<T>(list[slot]) : empty);
}

template <typename T>
bool same_at(const std::vector<T>& a, const std::vector<T>& b, std::size_t slot, const T& empty) {
  return (slot < a.size() ? static_cast<T>(a[slot]) : empty) == (slot < b.size() ? static_cast<T>(b[slot]) : empty);
}

struct Column {
  const char* role;
  QVariant (*read)(const PageLists&, std::size_t);
  bool (*same)(const PageLists&, const PageLists&, std::size_t);
};

#define MELVO_MODEL_COLUMN(type, list, role, empty)                                                                \
  {#role, [](const PageLists& l, std::size_t slot) { return cell_at<type>(l.page_##list, slot, PageRow{}.role); }, \
   [](const PageLists& a, const PageLists& b, std::size_t slot) {                                                  \
     return same_at<type>(a.page_##list, b.page_##list, slot, PageRow{}.role);                                     \
   }},
constexpr Column kColumns[] = {MELVO_PAGE_COLUMNS(MELVO_MODEL_COLUMN)};
#undef MELVO_MODEL_COLUMN

constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
constexpr int kFirstRole = Qt::UserRole + 1;

// The roles past the columns: what the window adds to a row.
constexpr const char* kExtraRoles[] = {"cover", "hidden", "folded", "open_key"};
constexpr int kCoverRole = kFirstRole + kColumnCount;
constexpr int kHiddenRole = kCoverRole + 1;
constexpr int kFoldedRole = kCoverRole + 2;
constexpr int kOpenKeyRole = kCoverRole + 3;
constexpr int kRoleCount = kColumnCount + static_cast<int>(std::size(kExtraRoles));

bool flag_at(const std::vector<bool>& flags, std::size_t slot) { return slot < flags.size() && flags[slot]; }

std::string text_at(const std::vector<std::string>& list, std::size_t slot) {
  return slot < list.size() ? list[slot] : std::string();
}

RowKind::Kind kind_at(const std::vector<RowKind::Kind>& list, std::size_t slot) {
  return slot < list.size() ? list[slot] : RowKind::Empty;
}

std::int64_t key_at(const std::vector<std::int64_t>& list, std::size_t slot) {
  return slot < list.size() ? list[slot] : 0;
}

// A folder, group or playlist row is opened with its collection key; a
// song or a folder heading hands on its folder.
std::string open_key(const PageLists& page, std::size_t slot) {
  const auto kind = kind_at(page.page_row_kinds, slot);
  const bool opened = kind == RowKind::Directory || kind == RowKind::Group || kind == RowKind::Playlist;
  return opened ? text_at(page.page_collection_keys, slot) : text_at(page.page_group_keys, slot);
}

}  // namespace

int PageRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(page_.size());
}

QVariant PageRows::data(const QModelIndex& index, int role) const {
  const int column = role - kFirstRole;
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= page_.size() || column < 0 ||
      column >= kRoleCount) {
    return {};
  }
  const auto slot = static_cast<std::size_t>(index.row());
  if (column < kColumnCount) return kColumns[column].read(page_, slot);
  return flag_or_cover(slot, role);
}

QVariant PageRows::flag_or_cover(std::size_t slot, int role) const {
  switch (role) {
    case kCoverRole:
      return slot < covers_.size() && covers_[slot].isValid() ? covers_[slot] : empty_cell(role);
    case kHiddenRole:
      return flag_at(hidden_, slot);
    case kFoldedRole:
      return flag_at(folded_, slot);
    default:
      return QString::fromStdString(open_key(page_, slot));
  }
}

QVariant PageRows::empty_cell(int role) {
  const int column = role - kFirstRole;
  if (column < 0 || column >= kRoleCount) return {};
  if (column < kColumnCount) return kColumns[column].read(PageLists{}, 0);
  if (role == kHiddenRole || role == kFoldedRole) return false;
  return QString();
}

QHash<int, QByteArray> PageRows::roleNames() const { return column_roles(); }

QHash<int, QByteArray> PageRows::column_roles() {
  QHash<int, QByteArray> names;
  for (int i = 0; i < kColumnCount; ++i) names.insert(kFirstRole + i, kColumns[i].role);
  for (int i = kColumnCount; i < kRoleCount; ++i) names.insert(kFirstRole + i, kExtraRoles[i - kColumnCount]);
  return names;
}

int PageRows::role_of(const QByteArray& name) {
  for (int i = 0; i < kColumnCount; ++i) {
    if (name == kColumns[i].role) return kFirstRole + i;
  }
  for (int i = kColumnCount; i < kRoleCount; ++i) {
    if (name == kExtraRoles[i - kColumnCount]) return kFirstRole + i;
  }
  return -1;
}

void PageRows::replace(const PageLists& next, const std::vector<bool>& hidden, const std::vector<bool>& folded) {
  // A cover belongs to the song it shows: a slot now showing another song
  // (or no song) loses it until its own thumbnail arrives.
  std::vector<QVariant> covers(next.size());
  for (std::size_t slot = 0; slot < next.size() && slot < covers_.size(); ++slot) {
    if (covers_[slot].isValid() && key_at(page_.page_song_keys, slot) == key_at(next.page_song_keys, slot))
      covers[slot] = covers_[slot];
  }
  // Another kind of rows (a list of genres opened into its songs) is
  // another list: its rows are made anew. A page of the same kind of rows
  // of a new length (the last page of the albums, another playlist's
  // songs) keeps the rows it shares, so a card grid or a song list does
  // not make every card or row again.
  const bool same_kind = !page_.page_row_kinds.empty() && !next.page_row_kinds.empty() &&
                         page_.page_row_kinds.front() == next.page_row_kinds.front();
  if (next.size() != page_.size() && !same_kind) {
    beginResetModel();
    page_ = next;
    hidden_ = hidden;
    folded_ = folded;
    covers_ = std::move(covers);
    endResetModel();
    return;
  }
  std::vector<std::pair<QList<int>, std::vector<int>>> changed;  // rows by their changed roles
  for (std::size_t slot = 0; slot < std::min(next.size(), page_.size()); ++slot) {
    QList<int> roles;
    for (int i = 0; i < kColumnCount; ++i) {
      if (!kColumns[i].same(page_, next, slot)) roles.append(kFirstRole + i);
    }
    if (covers_[slot].isValid() != covers[slot].isValid()) roles.append(kCoverRole);
    if (flag_at(hidden_, slot) != flag_at(hidden, slot)) roles.append(kHiddenRole);
    if (flag_at(folded_, slot) != flag_at(folded, slot)) roles.append(kFoldedRole);
    if (open_key(page_, slot) != open_key(next, slot)) roles.append(kOpenKeyRole);
    if (roles.isEmpty()) continue;
    auto same = std::find_if(changed.begin(), changed.end(), [&](const auto& c) { return c.first == roles; });
    if (same == changed.end()) same = changed.insert(changed.end(), {std::move(roles), {}});
    same->second.push_back(static_cast<int>(slot));
  }
  change_length(static_cast<int>(next.size()), [&] {
    page_ = next;
    hidden_ = hidden;
    folded_ = folded;
    covers_ = std::move(covers);
  });
  for (const auto& [roles, rows] : changed) rows_changed(rows, roles);
}

void PageRows::set_cover(std::size_t slot, const QVariant& image) {
  if (slot >= covers_.size() || (!image.isValid() && !covers_[slot].isValid())) return;
  covers_[slot] = image;
  const QModelIndex at = index(static_cast<int>(slot));
  emit dataChanged(at, at, {kCoverRole});
}

void PageRows::clear_cover(std::size_t slot) { set_cover(slot, QVariant()); }

void PageRows::clear_covers() {
  for (std::size_t slot = 0; slot < covers_.size(); ++slot) clear_cover(slot);
}

bool PageRows::has_cover(std::size_t slot) const { return slot < covers_.size() && covers_[slot].isValid(); }

}  // namespace melvo::catalog
