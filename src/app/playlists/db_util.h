#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::playlists {

// One bound value: integers and texts.
using SqlValue = std::variant<std::int64_t, std::string_view>;

// Runs one statement with ?1, ?2, … bound in order; answers the rows it changed.
Result<std::int64_t> execute(library::Database& db, std::string_view sql, std::initializer_list<SqlValue> values);
// The first column of the first row as an integer; none without a row.
Result<std::optional<std::int64_t>> query_optional_int(library::Database& db, std::string_view sql,
                                                       std::initializer_list<SqlValue> values);

}  // namespace melvo::playlists
