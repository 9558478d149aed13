#include "locale/translation_table.h"

#include <algorithm>
#include <array>

namespace melvo::locale {
namespace {

constexpr TranslationRow kRows[] = {
#include "locale/translation_rows.inc"
};

// A lookup is a binary search, so an out-of-order row would hide others.
constexpr bool rows_sorted() {
  for (std::size_t i = 1; i < std::size(kRows); ++i) {
    if (!(kRows[i - 1].spanish < kRows[i].spanish)) return false;
  }
  return true;
}
static_assert(rows_sorted(), "translation rows must be strictly sorted by their Spanish bytes");

thread_local bool t_english = false;

}  // namespace

std::span<const TranslationRow> translation_table() { return kRows; }

std::optional<std::string_view> find_english(std::string_view spanish) {
  // std::string_view compares bytes as unsigned char (char_traits<char>::lt),
  // which is the table's UTF-8 byte order.
  const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), spanish,
                                   [](const TranslationRow& row, std::string_view key) { return row.spanish < key; });
  if (it == std::end(kRows) || it->spanish != spanish) return std::nullopt;
  return it->english;
}

std::string_view tr(std::string_view text) {
  if (!t_english) return text;
  return find_english(text).value_or(text);
}

void set_english(bool on) { t_english = on; }
bool english() { return t_english; }

}  // namespace melvo::locale
