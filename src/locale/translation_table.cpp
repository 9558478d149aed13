#include "locale/translation_table.h"

#include <algorithm>
#include <array>

namespace melvo::locale {
namespace {

constexpr TranslationRow kRows[] = {
#include "locale/translation_rows.inc"
};

constexpr TranslationRow kExtraRows[] = {
#include "locale/extra_rows.inc"
};

constexpr TranslationRow kSingularRows[] = {
#include "locale/singular_rows.inc"
};

// A lookup is a binary search, so an out-of-order row would hide others.
template <std::size_t N>
constexpr bool rows_sorted(const TranslationRow (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(rows[i - 1].spanish < rows[i].spanish)) return false;
  }
  return true;
}
static_assert(rows_sorted(kRows), "translation rows must be strictly sorted by their Spanish bytes");
static_assert(rows_sorted(kExtraRows), "extra translation rows must be strictly sorted by their Spanish bytes");
static_assert(rows_sorted(kSingularRows), "singular rows must be strictly sorted by their Spanish bytes");

std::optional<std::string_view> search(std::span<const TranslationRow> rows, std::string_view spanish) {
  // std::string_view compares bytes as unsigned char (char_traits<char>::lt),
  // which is the tables' UTF-8 byte order.
  const auto it = std::lower_bound(rows.begin(), rows.end(), spanish,
                                   [](const TranslationRow& row, std::string_view key) { return row.spanish < key; });
  if (it == rows.end() || it->spanish != spanish) return std::nullopt;
  return it->english;
}

thread_local bool t_english = false;

}  // namespace

std::span<const TranslationRow> translation_table() { return kRows; }
std::span<const TranslationRow> extra_translations() { return kExtraRows; }
std::span<const TranslationRow> singular_translations() { return kSingularRows; }

std::optional<std::string_view> find_english(std::string_view spanish) {
  if (auto english = search(kRows, spanish)) return english;
  return search(kExtraRows, spanish);
}

std::string_view tr(std::string_view text) {
  if (!t_english) return text;
  return find_english(text).value_or(text);
}

std::string_view tr_singular(std::string_view text) {
  if (!t_english) return text;
  if (auto english = search(kSingularRows, text)) return *english;
  return tr(text);
}

void set_english(bool on) { t_english = on; }
bool english() { return t_english; }

}  // namespace melvo::locale
