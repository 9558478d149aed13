#pragma once

#include <string>
#include <string_view>

#include "util/status.h"

namespace melvo::app {

// Appends the search form of `text` to `out`. Pure ASCII: "\" becomes "/"
// and A-Z become a-z, nothing else changes. Anything else: the Unicode
// default lowercase mapping, then NFC; backslashes stay.
void fold_text(std::string_view text, std::string& out);

}  // namespace melvo::app

namespace melvo::library {

class Database;

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valid_utf8(std::string_view text);

// Decodes the scalar value that starts at byte `i` of valid UTF-8 text and
// moves `i` past it.
char32_t next_scalar(std::string_view text, std::size_t& i);

// Registers melvo_matches(search, field, …) on one connection: 1 when every
// white-space separated token of the folded search text (its first 128
// characters) occurs in the folded fields, else 0.
Status register_search_function(Database& db);

}  // namespace melvo::library
