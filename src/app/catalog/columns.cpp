#include "app/catalog/columns.h"

#include <algorithm>

namespace melvo::columns {

std::vector<CatalogColumn> default_columns() {
  std::vector<CatalogColumn> columns;
  for (const catalog::DefaultColumn& c : catalog::kDefaultColumns) {
    columns.push_back({std::string(c.title), c.kind, c.visible});
  }
  return columns;
}

std::vector<CatalogColumn> default_compact_columns() {
  std::vector<CatalogColumn> columns;
  for (const catalog::ColumnKind::Kind kind : catalog::kDefaultCompactColumns) {
    const catalog::DefaultColumn& c = catalog::kDefaultColumns[static_cast<std::size_t>(kind)];
    columns.push_back({std::string(c.title), c.kind, c.visible});
  }
  return columns;
}

std::optional<std::vector<CatalogColumn>> parse_column_order(std::string_view text,
                                                             const std::vector<CatalogColumn>& defaults) {
  const std::size_t n = defaults.size();
  if (n == 0) return std::nullopt;
  std::vector<bool> seen(n, false);
  std::vector<CatalogColumn> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string_view token =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    std::size_t value = 0;
    for (char c : token) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::size_t>(c - '0');
      if (value >= 2 * n) return std::nullopt;
    }
    const std::size_t column = value % n;
    if (seen[column]) return std::nullopt;
    seen[column] = true;
    CatalogColumn c = defaults[column];
    c.visible = value < n || c.kind == kTitleKind;
    out.push_back(std::move(c));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!seen[i]) out.push_back(defaults[i]);
  }
  return out;
}

std::string column_order_text(const std::vector<CatalogColumn>& columns, const std::vector<CatalogColumn>& defaults) {
  std::string text;
  for (const auto& c : columns) {
    auto it = std::find_if(defaults.begin(), defaults.end(), [&](const CatalogColumn& d) { return d.kind == c.kind; });
    if (it == defaults.end()) continue;
    const auto i = static_cast<std::size_t>(it - defaults.begin());
    if (!text.empty()) text += ',';
    text += std::to_string(c.visible ? i : defaults.size() + i);
  }
  return text;
}

ColumnActions::ColumnActions(ColumnsState& state, catalog::PreferenceAccess& preferences,
                             std::function<void(std::string_view)> show_notice)
    : state_(state),
      preferences_(preferences),
      show_notice_(std::move(show_notice)),
      defaults_(state.columns),
      compact_defaults_(state.default_compact_columns) {
  if (auto compact = parse_column_order(preferences_.prefs.catalog_compact_columns, compact_defaults_)) {
    state_.compact_columns = std::move(*compact);
  }
  if (auto full = parse_column_order(preferences_.prefs.catalog_columns, defaults_)) {
    state_.columns = std::move(*full);
  }
}

void ColumnActions::apply_column_action(const std::string& action, int index, int target, bool compact) {
  auto& shown = compact ? state_.compact_columns : state_.columns;
  const auto& defaults = compact ? compact_defaults_ : defaults_;
  std::vector<CatalogColumn> working = shown;
  const int n = static_cast<int>(working.size());
  if (action == "reset") {
    working = defaults;
  } else if (action == "toggle") {
    if (index < 0 || index >= n || working[static_cast<std::size_t>(index)].kind == kTitleKind) return;
    working[static_cast<std::size_t>(index)].visible = !working[static_cast<std::size_t>(index)].visible;
  } else if (action == "move") {
    if (index < 0 || index >= n || target < 0 || target >= n) return;
    CatalogColumn moved = working[static_cast<std::size_t>(index)];
    working.erase(working.begin() + index);
    working.insert(working.begin() + target, std::move(moved));
  } else {
    return;
  }
  settings::Preferences copy = settings::clone_preferences(preferences_.prefs);
  (compact ? copy.catalog_compact_columns : copy.catalog_columns) = column_order_text(working, defaults);
  if (!preferences_.save(copy)) {
    show_notice_("No se pudieron guardar las columnas");
    return;
  }
  preferences_.prefs = std::move(copy);
  shown = std::move(working);
}

}  // namespace melvo::columns
