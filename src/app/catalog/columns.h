#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/navigation.h"
#include "vocab/song_columns.h"

namespace melvo::columns {

struct CatalogColumn {
  std::string label;
  catalog::ColumnKind::Kind kind = catalog::ColumnKind::Number;
  bool visible = true;

  bool operator==(const CatalogColumn&) const = default;
};

// The column every table shows whatever the choice says.
inline constexpr catalog::ColumnKind::Kind kTitleKind = catalog::ColumnKind::Title;

// The full and the compact table's columns before any choice.
std::vector<CatalogColumn> default_columns();
std::vector<CatalogColumn> default_compact_columns();

// Reads a saved choice ("2,0,13": indexes into the defaults, n + i for a
// hidden column i) against the defaults; none when the text is malformed.
std::optional<std::vector<CatalogColumn>> parse_column_order(std::string_view text,
                                                             const std::vector<CatalogColumn>& defaults);
// Writes a column list in that format; kinds not in the defaults are left out.
std::string column_order_text(const std::vector<CatalogColumn>& columns, const std::vector<CatalogColumn>& defaults);

// The song tables' columns as the columns global holds them.
struct ColumnsState {
  std::vector<CatalogColumn> columns = default_columns();
  std::vector<CatalogColumn> compact_columns = ::melvo::columns::default_compact_columns();
  std::vector<CatalogColumn> default_compact_columns = ::melvo::columns::default_compact_columns();
};

// Applies the saved choices at start-up and carries out the columns
// dialog's actions ("toggle", "move", "reset"), saving before showing.
class ColumnActions {
 public:
  ColumnActions(ColumnsState& state, catalog::PreferenceAccess& preferences,
                std::function<void(std::string_view)> show_notice);

  void apply_column_action(const std::string& action, int index, int target, bool compact);

 private:
  ColumnsState& state_;
  catalog::PreferenceAccess& preferences_;
  std::function<void(std::string_view)> show_notice_;
  std::vector<CatalogColumn> defaults_;
  std::vector<CatalogColumn> compact_defaults_;
};

}  // namespace melvo::columns
