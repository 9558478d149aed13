#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QPointer>

#include "app/catalog/page_rows.h"
#include "app/catalog/resizable_list.h"

namespace melvo::catalog_scroll {

// One folder header of the virtual song list.
struct FolderGroupEntry {
  std::uint64_t start = 0;           // position of its first song
  std::uint64_t end = 0;             // one past its last song
  std::uint64_t header_row = 0;      // list row of the header
  std::uint64_t visible_before = 0;  // visible songs before the group
  int header_slot = -1;              // slot of the header in the page lists
  bool collapsed = false;
};

struct RowsState {
  std::vector<FolderGroupEntry> groups;
  std::unordered_map<std::uint64_t, int> slot_map;  // loaded song positions
  std::uint64_t row_count = 0;
  std::uint64_t window_start = 0;
  std::uint64_t visible_total = 0;
};

// The virtual-scroll model of the song lists: one row per list line, the
// data of a row (role `slot`) being the slot of the loaded page that holds
// it, or -1 while it is not loaded. Refreshed in place; a page with the same layout
// notifies only the rows whose slot changed, and so does a list of the page's
// own rows of a new length, after removing or inserting the rows past it. With the page's row model set,
// a row also offers the page columns of its slot under their roles, and
// follows the page's changes.
class CatalogRows : public catalog::ResizableListModel {
  Q_OBJECT

 public:
  explicit CatalogRows(QObject* parent = nullptr) : ResizableListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QHash<int, QByteArray> roleNames() const override;

  // The page whose columns the rows offer; none leaves the slot alone.
  void set_page(catalog::PageRows* page);

  const RowsState& state() const { return state_; }
  void replace_state(RowsState next);

  // The slot shown at a row: a header's slot, a loaded song's slot, or -1.
  std::optional<int> slot_of_row(std::uint64_t row) const;
  std::optional<std::uint64_t> row_for_position(std::uint64_t position) const;
  // Visible index of a row; a header maps to its group's first song.
  std::uint64_t visible_index_of_row(std::uint64_t row) const;
  // The song position shown at a row, none for a header or past the end.
  std::optional<std::uint64_t> position_of_row(std::uint64_t row) const;
  // The nearest position in an expanded group, moving forward or back,
  // when `position` lies in a collapsed one; none when there is none.
  std::optional<std::uint64_t> skip_collapsed(std::uint64_t position, bool forward) const;

 private:
  // Index of the last group whose header row is at most `row`.
  std::optional<std::size_t> group_at_row(std::uint64_t row) const;
  std::optional<std::size_t> group_of_position(std::uint64_t position) const;

  // Notifies the rows that show a slot from `first_slot` to `last_slot`
  // (every row for 0 to INT32_MAX).
  void page_slots_changed(int first_slot, int last_slot, const QList<int>& roles);

  RowsState state_;
  bool page_reset_ = false;  // the page was reset since the last state
  QPointer<catalog::PageRows> page_;
};

}  // namespace melvo::catalog_scroll
