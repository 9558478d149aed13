#include "library/search.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QString>

#include "library/sqlite.h"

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

// ---- Folding -------------------------------------------------------------
//
// Every row of a search folds every text field, so this is the hot path of
// a library search. ASCII is folded eight bytes at a time; text whose
// characters all lie below U+0300 (Latin with the accented letters of most
// European languages) holds no combining marks and nothing NFC would
// change, so it is folded character by character from a table; anything
// else takes the general lowercase-then-NFC path.

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void store8(char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

// A-Z to a-z in eight ASCII bytes (no byte has its high bit set, so no sum
// carries into the next byte).
std::uint64_t lower8(std::uint64_t x) {
  const std::uint64_t from_a = x + kOnes * (0x80 - 'A');
  const std::uint64_t past_z = x + kOnes * (0x80 - 'Z' - 1);
  return x | (((from_a & ~past_z) & kHighBits) >> 2);
}

char lower_ascii(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// The folded UTF-8 form of each character below U+0300: at most three
// bytes (U+0130 becomes "i" and U+0307; a few letters lower-case to
// characters above U+07FF).
struct Folded {
  std::array<char, 3> bytes;
  std::uint8_t size;
};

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

const std::array<Folded, 0x300>& latin_table() {
  static const std::array<Folded, 0x300> table = [] {
    std::array<Folded, 0x300> t{};
    for (char32_t cp = 0; cp < t.size(); ++cp) {
      std::string utf8;
      if (cp == 0x130) {
        utf8 = "i\u0307";
      } else {
        append_utf8(QChar::toLower(cp), utf8);
      }
      t[cp].size = static_cast<std::uint8_t>(utf8.size());
      std::memcpy(t[cp].bytes.data(), utf8.data(), utf8.size());
    }
    return t;
  }();
  return table;
}

// The general path, for text with characters from U+0300 on.
std::string fold_unicode(std::string_view text) {
  const QString lowered = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower();
  return lowered.normalized(QString::NormalizationForm_C).toStdString();
}

// Whether any of eight ASCII bytes is a backslash: the high bit of each
// such byte is set in the answer.
std::uint64_t backslashes8(std::uint64_t x) {
  const std::uint64_t y = x ^ (kOnes * '\\');
  return ~(((y & ~kHighBits) + ~kHighBits) | y) & kHighBits;
}

// Folds `text` into `buf` from byte `used` on and moves `used` past the
// folded form; false when the text is not valid UTF-8 (then `used` stays).
// Bytes of `buf` past `used` are scratch: `buf` only grows, so a buffer
// used row after row is not cleared or refilled each time.
bool fold(std::string_view text, std::string& buf, std::size_t& used) {
  const std::size_t n = text.size();
  // Two input bytes give at most three output bytes.
  if (buf.size() < used + n + n / 2 + 1) buf.resize(used + n + n / 2 + 1);
  const char* src = text.data();
  char* const start = buf.data() + used;
  char* dst = start;
  std::size_t i = 0;

  // ASCII is lower-cased first; whether the text is ASCII throughout, and
  // so whether its backslashes turn into slashes, is known only at its end.
  // A block of eight is stored whole and the ASCII bytes before its first
  // byte from 0x80 on are kept (those later in the block are written again).
  std::uint64_t backslash = 0;
  bool ascii = true;
  while (i + 8 <= n) {
    const std::uint64_t x = load8(src + i);
    const std::uint64_t high = x & kHighBits;
    store8(dst, lower8(x));
    const std::size_t kept = high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
    i += kept;
    dst += kept;
    if (high != 0) {
      ascii = false;
      break;
    }
    backslash |= backslashes8(x);
  }
  for (; ascii && i < n; ++i, ++dst) {
    const auto c = static_cast<unsigned char>(src[i]);
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    backslash |= c == '\\' ? 1 : 0;
    *dst = lower_ascii(c);
  }
  if (ascii) {
    if (backslash != 0) std::replace(start, dst, '\\', '/');
    used += n;
    return true;
  }

  const std::array<Folded, 0x300>& latin = latin_table();
  while (i < n) {
    if (i + 8 <= n) {
      const std::uint64_t x = load8(src + i);
      const std::uint64_t high = x & kHighBits;
      if ((high & 0x80) == 0) {  // the block starts with ASCII
        store8(dst, lower8(x));
        const std::size_t kept = high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
        dst += kept;
        i += kept;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(src[i]);
    if (b < 0x80) {
      *dst++ = lower_ascii(b);
      ++i;
      continue;
    }
    // Lead bytes C2 to CB start the two-byte characters U+0080 to U+02FF.
    if (b >= 0xC2 && b <= 0xCB && i + 1 < n && (static_cast<unsigned char>(src[i + 1]) & 0xC0) == 0x80) {
      const Folded& f = latin[((b & 0x1Fu) << 6) | (static_cast<unsigned char>(src[i + 1]) & 0x3Fu)];
      std::memcpy(dst, f.bytes.data(), 3);
      dst += f.size;
      i += 2;
      continue;
    }
    if (!valid_utf8(text)) return false;
    const std::string general = fold_unicode(text);
    if (buf.size() < used + general.size()) buf.resize(used + general.size());
    std::memcpy(buf.data() + used, general.data(), general.size());
    used += general.size();
    return true;
  }
  used += static_cast<std::size_t>(dst - start);
  return true;
}

// The first `limit` scalar values of valid UTF-8 text.
std::string_view prefix_characters(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < limit && i < text.size(); ++n) next_scalar(text, i);
  return text.substr(0, i);
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The tokens of one search text, kept by SQLite for the rest of the
// statement, with the buffer each row's haystack is built in.
struct Search {
  std::vector<std::string> tokens;
  std::string haystack;  // only its first bytes hold the current row's
};

Search* tokenize(std::string_view folded) {
  auto* search = new Search;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < folded.size()) {
    const std::size_t at = i;
    if (is_white_space(next_scalar(folded, i))) {
      if (at > start) search->tokens.emplace_back(folded.substr(start, at - start));
      start = i;
    }
  }
  if (folded.size() > start) search->tokens.emplace_back(folded.substr(start));
  return search;
}

std::string_view text_of(sqlite3_value* value) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return {data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void delete_search(void* search) { delete static_cast<Search*>(search); }

void melvo_matches(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1) {
    sqlite3_result_error(ctx, "melvo_matches: falta el texto de búsqueda", -1);
    return;
  }
  auto* search = static_cast<Search*>(sqlite3_get_auxdata(ctx, 0));
  Search* fresh = nullptr;
  if (search == nullptr) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
      sqlite3_result_error(ctx, "melvo_matches: el texto de búsqueda no es texto", -1);
      return;
    }
    const std::string_view text = text_of(argv[0]);
    if (!valid_utf8(text)) {
      sqlite3_result_error(ctx, "melvo_matches: texto UTF-8 no válido", -1);
      return;
    }
    std::string folded;
    app::fold_text(prefix_characters(text, kSearchCharacters), folded);
    fresh = tokenize(folded);
    search = fresh;
  }

  // SQLite may free auxiliary data as soon as it is handed over, so a fresh
  // list is handed over only after its last use in this call.
  const auto finish = [&](int result) {
    sqlite3_result_int(ctx, result);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh, delete_search);
  };
  const auto fail = [&](const char* message) {
    sqlite3_result_error(ctx, message, -1);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh, delete_search);
  };

  if (search->tokens.empty()) return finish(1);

  std::string& haystack = search->haystack;
  std::size_t used = 0;
  for (int a = 1; a < argc; ++a) {
    if (sqlite3_value_type(argv[a]) != SQLITE_TEXT) continue;
    if (!fold(text_of(argv[a]), haystack, used)) return fail("melvo_matches: texto UTF-8 no válido");
    if (haystack.size() == used) haystack.push_back(' ');
    haystack[used++] = ' ';
  }
  const std::string_view hay(haystack.data(), used);
  for (const std::string& token : search->tokens) {
    if (hay.find(token) == std::string_view::npos) return finish(0);
  }
  finish(1);
}

}  // namespace

Status register_search_function(Database& connection) {
  sqlite3* db = connection.db_;
  const int rc = sqlite3_create_function_v2(db, "melvo_matches", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            melvo_matches, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Status::failure(std::string("melvo_matches: ") + sqlite3_errmsg(db));
  return Status::ok();
}

}  // namespace melvo::library

namespace melvo::app {

void fold_text(std::string_view text, std::string& out) {
  std::size_t used = out.size();
  if (library::fold(text, out, used)) {
    out.resize(used);
  } else {
    // Only valid UTF-8 reaches here (the search function checks it first);
    // anything else is folded as well as the general path can.
    out.resize(used);
    out += library::fold_unicode(text);
  }
}

}  // namespace melvo::app
