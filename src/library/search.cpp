#include "library/search.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

namespace melvo::library {
namespace {

constexpr std::size_t kSearchCharacters = 128;

}  // namespace

char32_t next_scalar(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += extra + 1;
  return cp;
}

namespace {

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The first `limit` scalar values of valid UTF-8 text.
std::string_view prefix_characters(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < limit && i < text.size(); ++n) next_scalar(text, i);
  return text.substr(0, i);
}

void fold_non_ascii(std::string_view text, std::string& out);

struct Tokens {
  std::vector<std::string> list;
};

Tokens tokenize(std::string_view folded) {
  Tokens tokens;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < folded.size()) {
    const std::size_t at = i;
    if (is_white_space(next_scalar(folded, i))) {
      if (at > start) tokens.list.emplace_back(folded.substr(start, at - start));
      start = i;
    }
  }
  if (folded.size() > start) tokens.list.emplace_back(folded.substr(start));
  return tokens;
}

// The pure-ASCII folding of one byte.
constexpr std::array<char, 128> kAsciiFold = [] {
  std::array<char, 128> table{};
  for (int c = 0; c < 128; ++c) table[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c == '\\' ? '/' : c);
  return table;
}();

// Folds one SQL text value onto `out`; false when it is not valid UTF-8.
bool fold_value(sqlite3_value* value, std::string& out) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::string_view text(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
  const std::size_t mark = out.size();
  out.resize(mark + text.size());
  char* dst = out.data() + mark;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c >= 0x80) {
      out.resize(mark);
      if (!valid_utf8(text)) return false;
      fold_non_ascii(text, out);
      return true;
    }
    dst[k] = kAsciiFold[c];
  }
  return true;
}

void delete_tokens(void* tokens) { delete static_cast<Tokens*>(tokens); }

void melvo_matches(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1) {
    sqlite3_result_error(ctx, "melvo_matches: falta el texto de búsqueda", -1);
    return;
  }
  auto* tokens = static_cast<Tokens*>(sqlite3_get_auxdata(ctx, 0));
  Tokens* fresh = nullptr;
  if (tokens == nullptr) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
      sqlite3_result_error(ctx, "melvo_matches: el texto de búsqueda no es texto", -1);
      return;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view search(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    if (!valid_utf8(search)) {
      sqlite3_result_error(ctx, "melvo_matches: texto UTF-8 no válido", -1);
      return;
    }
    std::string folded;
    app::fold_text(prefix_characters(search, kSearchCharacters), folded);
    fresh = new Tokens(tokenize(folded));
    tokens = fresh;
  }

  // SQLite may free auxiliary data as soon as it is handed over, so a fresh
  // list is handed over only after its last use in this call.
  const auto finish = [&](int result) {
    sqlite3_result_int(ctx, result);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh, delete_tokens);
  };
  const auto fail = [&](const char* message) {
    sqlite3_result_error(ctx, message, -1);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh, delete_tokens);
  };

  if (tokens->list.empty()) return finish(1);

  thread_local std::string haystack;
  haystack.clear();
  for (int a = 1; a < argc; ++a) {
    if (sqlite3_value_type(argv[a]) != SQLITE_TEXT) continue;
    if (!fold_value(argv[a], haystack)) return fail("melvo_matches: texto UTF-8 no válido");
    haystack.push_back(' ');
  }
  const std::string_view hay(haystack);
  for (const std::string& token : tokens->list) {
    if (hay.find(token) == std::string_view::npos) return finish(0);
  }
  finish(1);
}

}  // namespace

bool valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    if (n - i <= static_cast<std::size_t>(extra)) return false;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

void append_utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Text made only of characters below U+0300 (Latin, with the accented
// letters of most European languages) holds no combining marks and nothing
// that NFC would change, and its lowercase forms are single characters
// except U+0130. Such text is folded character by character, without the
// general (and much slower) lowercase-then-normalise path.
bool fold_below_combining_marks(std::string_view text, std::string& out) {
  static const std::array<char32_t, 0x300> lower = [] {
    std::array<char32_t, 0x300> table{};
    for (char32_t cp = 0; cp < table.size(); ++cp) table[cp] = QChar::toLower(cp);
    return table;
  }();
  const std::size_t mark = out.size();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : static_cast<char>(byte));
      ++i;
      continue;
    }
    const char32_t cp = next_scalar(text, i);
    if (cp >= lower.size()) {
      out.resize(mark);
      return false;
    }
    if (cp == 0x130) {
      out += "i\u0307";
    } else {
      append_utf8(lower[cp], out);
    }
  }
  return true;
}

void fold_non_ascii(std::string_view text, std::string& out) {
  if (fold_below_combining_marks(text, out)) return;
  const QString lowered = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower();
  out += lowered.normalized(QString::NormalizationForm_C).toStdString();
}

}  // namespace

Status register_search_function(sqlite3* db) {
  const int rc = sqlite3_create_function_v2(db, "melvo_matches", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            melvo_matches, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Status::failure(std::string("melvo_matches: ") + sqlite3_errmsg(db));
  return Status::ok();
}

}  // namespace melvo::library

namespace melvo::app {

void fold_text(std::string_view text, std::string& out) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      library::fold_non_ascii(text, out);
      return;
    }
  }
  out.reserve(out.size() + text.size());
  for (char ch : text) out.push_back(library::kAsciiFold[static_cast<unsigned char>(ch)]);
}

}  // namespace melvo::app
