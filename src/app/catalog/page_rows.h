#pragma once

#include "app/catalog/resizable_list.h"
#include "app/catalog/rows.h"

namespace melvo::catalog {

// The loaded page as a list model: one row per page slot, one role per page
// column, named as the column's row value (`title`, `bitrate`, `favorite`…),
// then the roles the window adds to a row: its `cover` (the thumbnail, ""
// while it has none), `hidden` (a song of a folded folder group), `folded`
// (a folded folder group's header) and `open_key`, the key the row hands
// on: the collection key of a folder, group or playlist row, the folder key
// of any other.
class PageRows : public ResizableListModel {
  Q_OBJECT

 public:
  explicit PageRows(QObject* parent = nullptr) : ResizableListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Role of a column by its row name, -1 for no column.
  static int role_of(const QByteArray& name);
  // Every column's role and row name, for the models that show the page.
  static QHash<int, QByteArray> column_roles();
  // What a row whose page is not loaded shows under a role: the column's
  // empty cell, so a row bound to the roles never reads an undefined value.
  static QVariant empty_cell(int role);

  const PageLists& page() const { return page_; }
  // Takes the page now shown. A page of another length resets the model
  // unless both pages start with the same kind of row: then the rows past
  // the shorter page are removed or inserted. The rows both pages hold (a
  // favourite toggled, a row marked unavailable, the next page) notify only
  // the roles that changed, so the rows on screen stay where they are.
  // `hidden` and `folded` are by slot; a missing entry reads as false. A
  // cover stays with its slot while the slot shows the same song.
  void replace(const PageLists& next, const std::vector<bool>& hidden = {}, const std::vector<bool>& folded = {});

  // The thumbnail of a slot, set as it arrives; a slot past the page is
  // ignored. Only a change notifies, and only the cover role.
  void set_cover(std::size_t slot, const QVariant& image);
  void clear_cover(std::size_t slot);
  void clear_covers();
  bool has_cover(std::size_t slot) const;

 private:
  QVariant flag_or_cover(std::size_t slot, int role) const;

  PageLists page_;
  std::vector<bool> hidden_;
  std::vector<bool> folded_;
  std::vector<QVariant> covers_;
};

}  // namespace melvo::catalog
