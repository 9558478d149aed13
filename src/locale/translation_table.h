#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace melvo::locale {

// One built-in translation: the Spanish text the code passes in, byte for
// byte, and its English text.
struct TranslationRow {
  std::string_view spanish;
  std::string_view english;
};

// Every row of the main table of messages, sorted strictly by the bytes of
// the Spanish text.
std::span<const TranslationRow> translation_table();

// Our further rows (UI labels and messages the main table lacks), in the
// same order; looked up after the main table.
std::span<const TranslationRow> extra_translations();

// English singulars of Spanish words that are the same in both numbers
// (" PlayList"): the tables above hold their plural English.
std::span<const TranslationRow> singular_translations();

// The English text of a Spanish text, whatever language is active.
std::optional<std::string_view> find_english(std::string_view spanish);

// The English text when the calling thread speaks English and the table has
// the text; otherwise the text itself. Only the UI thread ever switches to
// English, so workers hand back Spanish texts that the UI translates later.
// The result points into the table or into the argument: nothing is copied.
std::string_view tr(std::string_view text);

// `tr` for a word or template that stands with a count of 1: the singular
// rows first, then the tables.
std::string_view tr_singular(std::string_view text);

// The calling thread's language flag (false until set).
void set_english(bool on);
bool english();

}  // namespace melvo::locale
