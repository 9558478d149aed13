#include "library/search.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  bool ascii;  // some byte of a non-ASCII character's form is ASCII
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
      t[cp].ascii = cp >= 0x80 &&
                    std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

#if defined(__SSE2__)
// An ASCII token as the direct search compares it: byte b of a field
// matches token byte t when (b | case_bit) == t, the case bit being 0x20
// for a letter and 0 for anything else, so that no other byte matches.
struct Needle {
  std::string bytes;
  std::string case_bits;
  __m128i first;
  __m128i first_case;
  __m128i last;
  __m128i last_case;
};

char case_bit(char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? 0x20 : 0); }

Needle needle_of(const std::string& token) {
  Needle needle;
  needle.bytes = token;
  needle.case_bits.resize(token.size());
  std::transform(token.begin(), token.end(), needle.case_bits.begin(), case_bit);
  needle.first = _mm_set1_epi8(token.front());
  needle.first_case = _mm_set1_epi8(case_bit(token.front()));
  needle.last = _mm_set1_epi8(token.back());
  needle.last_case = _mm_set1_epi8(case_bit(token.back()));
  return needle;
}

// The two bytes of each character below U+0300 whose folded form holds an
// ASCII byte (U+0130), as blocks of sixteen of each.
struct AsciiForming {
  __m128i lead;
  __m128i continuation;
};

const std::vector<AsciiForming>& ascii_forming() {
  static const std::vector<AsciiForming> pairs = [] {
    std::vector<AsciiForming> found;
    const std::array<Folded, 0x300>& latin = latin_table();
    for (char32_t cp = 0x80; cp < latin.size(); ++cp) {
      if (!latin[cp].ascii) continue;
      found.push_back(
          {_mm_set1_epi8(static_cast<char>(0xC0 | (cp >> 6))), _mm_set1_epi8(static_cast<char>(0x80 | (cp & 0x3F)))});
    }
    return found;
  }();
  return pairs;
}
#endif

// The tokens of one search text, kept by SQLite for the rest of the
// statement, with the buffer each row's haystack is built in.
struct Search {
  std::vector<std::string> tokens;
  bool ascii = true;     // every token is ASCII: see match_ascii
  bool slashes = false;  // some token holds a slash or a backslash
  std::string haystack;  // only its first bytes hold the current row's
#if defined(__SSE2__)
  std::vector<Needle> needles;  // of an ASCII search: the tokens, in order
  const std::vector<AsciiForming>* forming = &ascii_forming();
#endif
};

void tokenize(std::string_view folded, Search& search) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < folded.size()) {
    const std::size_t at = i;
    if (is_white_space(next_scalar(folded, i))) {
      if (at > start) search.tokens.emplace_back(folded.substr(start, at - start));
      start = i;
    }
  }
  if (folded.size() > start) search.tokens.emplace_back(folded.substr(start));
  search.ascii =
      std::none_of(folded.begin(), folded.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  search.slashes = folded.find_first_of("/\\") != std::string_view::npos;
#if defined(__SSE2__)
  if (search.ascii)
    std::transform(search.tokens.begin(), search.tokens.end(), std::back_inserter(search.needles), needle_of);
#endif
}

std::string_view text_of(sqlite3_value* value) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return {data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void delete_search(void* search) { delete static_cast<Search*>(search); }

// Folds the text values among `values` into `buf`, each followed by a
// space: the text a search looks for its tokens in (a token holds no
// space, so none runs from one field into the next). None when a value is
// not valid UTF-8.
std::optional<std::string_view> haystack_of(sqlite3_value** values, int count, std::string& buf) {
  std::size_t used = 0;
  for (int a = 0; a < count; ++a) {
    if (sqlite3_value_type(values[a]) != SQLITE_TEXT) continue;
    if (!fold(text_of(values[a]), buf, used)) return std::nullopt;
    if (buf.size() == used) buf.push_back(' ');
    buf[used++] = ' ';
  }
  return std::string_view(buf.data(), used);
}

// Whether `needle` occurs in `hay`. A search over the kept text of a whole
// library runs this on every track: sixteen places are tried at once by
// their first and last bytes, and only those are compared in full.
bool contains(std::string_view hay, std::string_view needle) {
  const std::size_t n = needle.size();
  if (n == 0) return true;
  if (hay.size() < n) return false;
  if (n == 1) return std::memchr(hay.data(), needle[0], hay.size()) != nullptr;
  const char* s = hay.data();
  const std::size_t places = hay.size() - n + 1;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (places >= 16) {
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    // The places of one block of sixteen (those of `fresh`) whose first
    // and last bytes match, then compared in full.
    const auto found_in = [&](std::size_t at, unsigned fresh) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + n - 1));
      auto mask = fresh & static_cast<unsigned>(
                              _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      for (; mask != 0; mask &= mask - 1) {
        const auto place = at + static_cast<std::size_t>(std::countr_zero(mask));
        if (std::memcmp(s + place + 1, needle.data() + 1, n - 2) == 0) return true;
      }
      return false;
    };
    for (; i + 16 <= places; i += 16) {
      if (found_in(i, 0xFFFF)) return true;
    }
    // The last sixteen places, of which those from i on are new.
    return i < places && found_in(places - 16, (0xFFFFu << (16 - (places - i))) & 0xFFFFu);
  }
#endif
  for (; i < places; ++i) {
    if (s[i] == needle[0] && std::memcmp(s + i, needle.data(), n) == 0) return true;
  }
  return false;
}

bool holds_every(std::string_view haystack, const std::vector<std::string>& tokens) {
  for (const std::string& token : tokens) {
    if (!contains(haystack, token)) return false;
  }
  return true;
}

// ---- ASCII tokens in the fields' own bytes ------------------------------
//
// Where every character of a field lies below U+0300 and none folds to a
// form holding an ASCII byte (U+0130), folding turns each ASCII byte into
// one ASCII byte and every other character into bytes from 0x80 on, so an
// ASCII token occurs in the folded field exactly where it occurs in the
// field's own bytes compared without the case of ASCII letters. For an
// ASCII search melvo_matches therefore copies the fields as they are, each
// followed by a space (a token holds no space, so none runs from one field
// into the next), checks the copy's bytes from 0x80 on, and looks for each
// token sixteen places at a time by its first and last bytes. A row this
// cannot decide (a character it does not serve or bytes that are not
// UTF-8, or a backslash, which folds to a slash in ASCII text, while some
// token holds a slash) is folded as every other search's.

#if defined(__SSE2__)
// Room after a row's copy, so that a block of sixteen may start at any of
// its places.
constexpr std::size_t kRowPadding = 16;

__m128i load_row(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

std::uint32_t load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void store4(char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Copies the n bytes at s to dst without reading a byte past them, in
// blocks of sixteen, eight or four that may overlap; whether some byte is
// from 0x80 on.
bool copy_field(const char* s, std::size_t n, char* dst) {
  if (n >= 16) {
    const __m128i last = load_row(s + n - 16);
    __m128i any = last;
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
      const __m128i v = load_row(s + i);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
      any = _mm_or_si128(any, v);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16), last);
    return _mm_movemask_epi8(any) != 0;
  }
  if (n >= 8) {
    const std::uint64_t first = load8(s);
    const std::uint64_t last = load8(s + n - 8);
    store8(dst, first);
    store8(dst + n - 8, last);
    return ((first | last) & kHighBits) != 0;
  }
  if (n >= 4) {
    const std::uint32_t first = load4(s);
    const std::uint32_t last = load4(s + n - 4);
    store4(dst, first);
    store4(dst + n - 4, last);
    return ((first | last) & 0x80808080u) != 0;
  }
  unsigned any = 0;
  for (std::size_t k = 0; k < n; ++k) any |= static_cast<unsigned char>(dst[k] = s[k]);
  return any >= 0x80;
}

// Copies the text values among `values` into `buf` after a space, each
// followed by a space, then kRowPadding spaces; the copy without the
// first space and the padding, and whether some byte of it is from 0x80 on.
std::pair<std::string_view, bool> copy_row(sqlite3_value** values, int count, std::string& buf) {
  if (buf.empty()) buf.resize(1 + kRowPadding);
  buf[0] = ' ';
  std::size_t used = 1;
  bool high = false;
  for (int a = 0; a < count; ++a) {
    if (sqlite3_value_type(values[a]) != SQLITE_TEXT) continue;
    const std::string_view text = text_of(values[a]);
    if (buf.size() < used + text.size() + 1 + kRowPadding) buf.resize(2 * (used + text.size() + 1 + kRowPadding));
    high |= copy_field(text.data(), text.size(), buf.data() + used);
    used += text.size();
    buf[used++] = ' ';
  }
  if (buf.size() < used + kRowPadding) buf.resize(used + kRowPadding);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buf.data() + used), _mm_set1_epi8(' '));
  return {{buf.data() + 1, used - 1}, high};
}

// The lanes of `v` holding lead bytes C2 to CB, those of the two-byte
// characters U+0080 to U+02FF (compared as signed bytes).
__m128i latin_leads(__m128i v) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))),
                       _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xCC))));
}

// Whether each byte of `row` from 0x80 on belongs to a two-byte character
// below U+0300 whose folded form holds no ASCII byte (so the row is UTF-8
// as well). The byte before the row and the padding after it are spaces:
// sixteen places are judged at once, each by its byte and the one before.
bool latin_only(std::string_view row, const std::vector<AsciiForming>& forming) {
  const std::size_t n = row.size();
  __m128i bad = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i v = load_row(row.data() + i);
    const __m128i before = load_row(row.data() + i - 1);
    const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
    const __m128i continuation = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)));
    const __m128i lead = latin_leads(v);
    // A continuation byte exactly after each lead byte, and no other byte
    // from 0x80 on.
    bad = _mm_or_si128(bad, _mm_xor_si128(continuation, latin_leads(before)));
    bad = _mm_or_si128(bad, _mm_andnot_si128(_mm_or_si128(lead, continuation), high));
    for (const AsciiForming& pair : forming) {
      bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(before, pair.lead), _mm_cmpeq_epi8(v, pair.continuation)));
    }
  }
  return _mm_movemask_epi8(bad) == 0;
}

// Whether some byte of `row` is a backslash.
bool holds_backslash(std::string_view row) { return std::memchr(row.data(), '\\', row.size()) != nullptr; }

// Whether `needle` occurs in `row` (padded), ASCII letters compared
// without their case. A place past the last one puts the token's last
// byte on the padding, a space, which no token holds: no mask is needed.
bool holds_needle(std::string_view row, const Needle& needle) {
  const std::size_t size = needle.bytes.size();
  if (size > row.size()) return false;
  const std::size_t places = row.size() - size + 1;
  const char* s = row.data();
  const auto* token = reinterpret_cast<const unsigned char*>(needle.bytes.data());
  const auto* bits = reinterpret_cast<const unsigned char*>(needle.case_bits.data());
  for (std::size_t i = 0; i < places; i += 16) {
    const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(load_row(s + i), needle.first_case), needle.first);
    const __m128i last = _mm_cmpeq_epi8(_mm_or_si128(load_row(s + i + size - 1), needle.last_case), needle.last);
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, last)));
    for (; found != 0; found &= found - 1) {
      const auto* at = reinterpret_cast<const unsigned char*>(s + i + std::countr_zero(found));
      std::size_t k = 1;
      while (k + 1 < size && (at[k] | bits[k]) == token[k]) ++k;
      if (k + 1 >= size) return true;
    }
  }
  return false;
}

// melvo_matches of an ASCII search over the values, when the fields' own
// bytes decide it: 1 or 0; none when the row must be folded.
std::optional<int> match_ascii(sqlite3_value** values, int count, Search& search) {
  const auto [row, high] = copy_row(values, count, search.haystack);
  if (high && !latin_only(row, *search.forming)) return std::nullopt;
  if (search.slashes && holds_backslash(row)) return std::nullopt;
  for (const Needle& needle : search.needles) {
    if (!holds_needle(row, needle)) return 0;
  }
  return 1;
}
#endif

constexpr const char* kInvalidField = "melvo_matches: texto UTF-8 no válido";

// The tokens of a search text that is valid UTF-8: its first characters,
// folded.
void read_tokens(std::string_view text, Search& search) {
  std::string folded;
  app::fold_text(prefix_characters(text, kSearchCharacters), folded);
  tokenize(folded, search);
}

// Checks the search text of a call and reads its tokens; false (with the
// statement's error set) when it is not valid text.
bool read_search(sqlite3_context* ctx, sqlite3_value* value, Search& search) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    sqlite3_result_error(ctx, "melvo_matches: el texto de búsqueda no es texto", -1);
    return false;
  }
  const std::string_view text = text_of(value);
  if (!valid_utf8(text)) {
    sqlite3_result_error(ctx, kInvalidField, -1);
    return false;
  }
  read_tokens(text, search);
  return true;
}

void melvo_matches(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1) {
    sqlite3_result_error(ctx, "melvo_matches: falta el texto de búsqueda", -1);
    return;
  }
  auto* search = static_cast<Search*>(sqlite3_get_auxdata(ctx, 0));
  std::unique_ptr<Search> fresh;
  if (search == nullptr) {
    fresh = std::make_unique<Search>();
    if (!read_search(ctx, argv[0], *fresh)) return;
    search = fresh.get();
  }

  // SQLite may free auxiliary data as soon as it is handed over, so a fresh
  // list is handed over only after its last use in this call.
  const auto finish = [&](int result) {
    sqlite3_result_int(ctx, result);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh.release(), delete_search);
  };
  if (search->tokens.empty()) return finish(1);
  const auto fail = [&] {
    sqlite3_result_error(ctx, kInvalidField, -1);
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh.release(), delete_search);
  };
#if defined(__SSE2__)
  if (search->ascii) {
    if (const auto matched = match_ascii(argv + 1, argc - 1, *search)) return finish(*matched);
  }
#endif
  const auto haystack = haystack_of(argv + 1, argc - 1, search->haystack);
  if (!haystack) return fail();
  finish(holds_every(*haystack, search->tokens) ? 1 : 0);
}

void melvo_search_text(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string buf;
  const auto haystack = haystack_of(argv, argc, buf);
  if (!haystack) return sqlite3_result_int(ctx, 0);
  sqlite3_result_text(ctx, haystack->data(), static_cast<int>(haystack->size()), SQLITE_TRANSIENT);
}

// ---- Match sets ----------------------------------------------------------
//
// A catalog request runs several statements with the same search (count,
// page, folder figures, position), and the requests after it repeat them
// while the library stays as it is. Each would fold and search every
// track's four fields. Instead the answer for every track is worked out
// once per search text and library state, from the folded text the
// library keeps per track, and each statement tests one byte per row.

// What a set knows of one track id.
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kMatch = 1;
constexpr std::uint8_t kMiss = 2;
constexpr std::uint8_t kInvalid = 3;

// Ids above this are answered row by row, so that a set stays small
// whatever ids a file holds.
constexpr std::int64_t kLargestSetId = std::int64_t{1} << 24;

struct MatchSet {
  std::string search;
  Search parsed;
  // Indexed by track id.
  std::vector<std::uint8_t> state;

  // How many ids hold an answer, and how many of those are text that is
  // not UTF-8.
  std::int64_t known = 0;
  std::int64_t invalid = 0;

  std::uint8_t at(std::int64_t id) const {
    return id >= 0 && static_cast<std::uint64_t>(id) < state.size() ? state[static_cast<std::size_t>(id)] : kUnknown;
  }
  void set(std::int64_t id, std::uint8_t value) {
    if (id < 0 || id > kLargestSetId) return;
    const auto at = static_cast<std::size_t>(id);
    if (at >= state.size()) state.resize(std::max(at + 1, state.size() * 2), kUnknown);
    const std::uint8_t was = state[at];
    known += (value != kUnknown ? 1 : 0) - (was != kUnknown ? 1 : 0);
    invalid += (value == kInvalid ? 1 : 0) - (was == kInvalid ? 1 : 0);
    state[at] = value;
  }
  // The answer for a track read from `tracks` (title, artist, album, path
  // from column `first` on).
  std::uint8_t judge(sqlite3_stmt* row, int first) {
    std::array<sqlite3_value*, 4> fields{};
    for (int i = 0; i < 4; ++i) fields[static_cast<std::size_t>(i)] = sqlite3_column_value(row, first + i);
    const auto haystack = haystack_of(fields.data(), 4, parsed.haystack);
    if (!haystack) return kInvalid;
    return holds_every(*haystack, parsed.tokens) ? kMatch : kMiss;
  }
};

// The kept text of every track, copied into one buffer of the connection:
// a search text it holds no set for (each key typed makes a new one) is
// judged in memory, without a pass of SQLite over the kept table, which
// cost most of such a search. Made in the connection's idle time
// (refresh_search_text), also before its first search, whose pass over the
// kept table would otherwise read every page of it (23 ms at 100,000
// tracks), and kept in step with the library like the sets, from the
// change log.
struct KeptCopy {
  // An entry whose text is not UTF-8 (the kept integer 0).
  static constexpr std::uint32_t kNotText = UINT32_MAX;
  struct Entry {
    std::int64_t id;  // -1: replaced by a later entry, or removed
    std::uint32_t begin;
    std::uint32_t size;
  };

  bool current = false;  // holds the library's state the sets are of
  std::string text;
  std::vector<Entry> entries;
  std::vector<std::uint32_t> slot;  // by track id: its entry's index + 1, 0 for none
  std::size_t unused = 0;           // bytes of text no entry holds any more

  // Keeps the memory: the copy is made again at about the same size.
  void clear() {
    current = false;
    text.clear();
    entries.clear();
    std::fill(slot.begin(), slot.end(), 0);
    unused = 0;
  }

  // Sets one track's text (none: not UTF-8); false when the copy cannot
  // hold it (an id past the sets' range, or more text than an offset
  // reaches), and it is then no use.
  bool put(std::int64_t id, std::optional<std::string_view> folded) {
    if (id < 0 || id > kLargestSetId) return false;
    const std::size_t size = folded ? folded->size() : 0;
    if (text.size() + size >= kNotText) return false;
    remove(id);
    const auto at = static_cast<std::size_t>(id);
    if (at >= slot.size()) slot.resize(std::max(at + 1, slot.size() * 2), 0);
    slot[at] = static_cast<std::uint32_t>(entries.size() + 1);
    entries.push_back(
        {id, static_cast<std::uint32_t>(text.size()), folded ? static_cast<std::uint32_t>(size) : kNotText});
    if (folded) text.append(*folded);
    return true;
  }

  void remove(std::int64_t id) {
    if (id < 0 || static_cast<std::uint64_t>(id) >= slot.size()) return;
    std::uint32_t& at = slot[static_cast<std::size_t>(id)];
    if (at == 0) return;
    Entry& was = entries[at - 1];
    if (was.size != kNotText) unused += was.size;
    was.id = -1;
    at = 0;
  }

  // Drops what replaced or removed entries left, once it is most of it.
  void compact() {
    if (unused < (std::size_t{1} << 20) || unused < text.size() / 2) return;
    std::string kept;
    kept.reserve(text.size() - unused);
    std::vector<Entry> live;
    for (const Entry& e : entries) {
      if (e.id < 0) continue;
      slot[static_cast<std::size_t>(e.id)] = static_cast<std::uint32_t>(live.size() + 1);
      live.push_back({e.id, static_cast<std::uint32_t>(kept.size()), e.size});
      if (e.size != kNotText) kept.append(text, e.begin, e.size);
    }
    text = std::move(kept);
    entries = std::move(live);
    unused = 0;
  }
};

// The sets of one connection, all of one library state: the file's change
// counter and the connection's own change count (its writes inside a
// transaction not yet committed), and the newest entry of the change log
// in that state (-1 when unknown).
struct SearchSets {
  sqlite3* db = nullptr;
  std::int64_t data_version = -1;
  std::int64_t changes = -1;
  std::int64_t seq = -1;
  std::vector<std::shared_ptr<MatchSet>> sets;  // the newest last
  KeptCopy copy;
};

constexpr std::size_t kKeptSets = 4;

// One prepared statement for the length of a pass; never kept with the
// connection, whose closing would otherwise wait for it.
struct Prepared {
  sqlite3_stmt* stmt = nullptr;
  Prepared(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Prepared() { sqlite3_finalize(stmt); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
};

// Past this many stale rows (right after a scan, before they were folded
// again) reading every track costs less than the kept text plus the stale
// tracks one by one.
constexpr std::int64_t kMostStale = 20'000;

// One pass over the kept text, for melvo_note_kept: it fills a set, the
// connection's copy of the text, or both.
struct KeptPass {
  MatchSet* set;
  KeptCopy* copy;
  bool stale;   // some kept text is stale
  bool unkept;  // the copy could not hold a track
};
constexpr const char* kKeptPass = "melvo_kept_pass";

std::uint8_t answer_for(const std::optional<std::string_view>& folded, const std::vector<std::string>& tokens) {
  if (!folded) return kInvalid;
  return holds_every(*folded, tokens) ? kMatch : kMiss;
}

// Notes one track's folded text (none: not UTF-8) for a pass.
void note(KeptPass& pass, std::int64_t id, const std::optional<std::string_view>& folded) {
  if (pass.set != nullptr) pass.set->set(id, answer_for(folded, pass.set->parsed.tokens));
  if (pass.copy != nullptr) pass.unkept |= !pass.copy->put(id, folded);
}

// melvo_note_kept(pass, track_id, folded): notes one track for the pass (a
// bound pointer); always 0.
void melvo_note_kept(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* pass = argc == 3 ? static_cast<KeptPass*>(sqlite3_value_pointer(argv[0], kKeptPass)) : nullptr;
  if (pass == nullptr) {
    sqlite3_result_error(ctx, "melvo_note_kept: solo para la búsqueda", -1);
    return;
  }
  const std::int64_t id = sqlite3_value_int64(argv[1]);
  switch (sqlite3_value_type(argv[2])) {
    case SQLITE_TEXT:
      note(*pass, id, text_of(argv[2]));
      break;
    case SQLITE_NULL:
      pass->stale = true;
      break;
    default:
      note(*pass, id, std::nullopt);
  }
  sqlite3_result_int(ctx, 0);
}

// The number of tracks whose kept text is stale, or -1 without kept text.
std::int64_t stale_rows(sqlite3* db) {
  Prepared count(db, "SELECT COUNT(*) FROM track_search WHERE folded IS NULL");
  if (count.stmt == nullptr || sqlite3_step(count.stmt) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(count.stmt, 0);
}

constexpr const char* kEveryTrack = "SELECT id, title, artist, album, local_path FROM tracks";
constexpr const char* kStaleTracks =
    "SELECT t.id, t.title, t.artist, t.album, t.local_path FROM track_search s JOIN tracks t ON t.id = s.track_id "
    "WHERE s.folded IS NULL";

// Notes for `pass` each track a statement reads (id, title, artist,
// album, path), folded.
int fold_rows(sqlite3* db, const char* sql, KeptPass& pass) {
  Prepared rows(db, sql);
  if (rows.stmt == nullptr) return sqlite3_errcode(db);
  std::string buf;
  int rc;
  while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
    std::array<sqlite3_value*, 4> fields{};
    for (int i = 0; i < 4; ++i) fields[static_cast<std::size_t>(i)] = sqlite3_column_value(rows.stmt, i + 1);
    note(pass, sqlite3_column_int64(rows.stmt, 0), haystack_of(fields.data(), 4, buf));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The page cache a pass reads through. The pass reads every page of the
// kept table (about 13 MB at 100,000 tracks) once: through the connection's
// usual cache each page read would take a new page of memory, which cost a
// new connection's first search about a third of its time, and the pages
// would then stay in the cache in place of those requests read again.
constexpr std::int64_t kPassCacheKib = 1024;

// Runs the pass over the kept text, then the tracks whose kept text is
// stale from their rows. A file without the kept text, or with much of it
// stale, is read from its rows.
int read_kept(sqlite3* db, KeptPass& pass) {
  const PageCacheFor cache(db, kPassCacheKib, PageCacheFor::Change::only_smaller);
  const std::int64_t stale_count = stale_rows(db);
  // The rows are handed to melvo_note_kept as they lie in the table's
  // pages, without a result row (and its copy of the text) for each.
  Prepared kept(db, stale_count >= 0 && stale_count <= kMostStale
                        ? "SELECT count(*) FROM track_search WHERE melvo_note_kept(?1, track_id, folded)"
                        : "");
  if (kept.stmt == nullptr) return fold_rows(db, kEveryTrack, pass);
  sqlite3_bind_pointer(kept.stmt, 1, &pass, kKeptPass, nullptr);
  int rc = sqlite3_step(kept.stmt);
  if (rc == SQLITE_ROW) rc = SQLITE_DONE;
  if (rc != SQLITE_DONE) return rc;
  if (!pass.stale) return SQLITE_OK;
  return fold_rows(db, kStaleTracks, pass);
}

// Copies the kept text of the library as the transaction sees it; the
// copy stays unused when it cannot hold every track.
int make_copy(sqlite3* db, KeptCopy& copy) {
  copy.clear();
  KeptPass pass{nullptr, &copy, false, false};
  const int rc = read_kept(db, pass);
  if (rc != SQLITE_OK || pass.unkept) {
    copy.clear();
  } else {
    copy.current = true;
  }
  return rc;
}

// Fills a set from the copy of the kept text when it is current, else
// from the kept text itself. The copy is made in idle time only, so that
// a search without it costs what it did before there was one.
int fill(sqlite3* db, MatchSet& set, const KeptCopy* copy) {
  if (copy == nullptr || !copy->current) {
    KeptPass pass{&set, nullptr, false, false};
    return read_kept(db, pass);
  }
  const std::vector<std::string>& tokens = set.parsed.tokens;
  const char* text = copy->text.data();
  for (const KeptCopy::Entry& e : copy->entries) {
    if (e.id < 0) continue;
    set.set(e.id, e.size == KeptCopy::kNotText                                    ? kInvalid
                  : holds_every(std::string_view(text + e.begin, e.size), tokens) ? kMatch
                                                                                  : kMiss);
  }
  return SQLITE_OK;
}

// The pager's change counter of the main file, read without a statement
// (each statement of a request asks): it moves with every commit, this
// connection's or, once a transaction starts after it, another's.
Result<std::int64_t> data_version(sqlite3* db) {
  unsigned int version = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK) return version;
  Prepared pragma(db, "PRAGMA data_version");
  if (pragma.stmt == nullptr || sqlite3_step(pragma.stmt) != SQLITE_ROW) {
    return Status::failure(std::string("melvo_in_matches: ") + sqlite3_errmsg(db));
  }
  // Kept apart from the counter's values.
  return -2 - sqlite3_column_int64(pragma.stmt, 0);
}

// The newest entry of the change log, 0 when it is empty, -1 when the
// file has none.
std::int64_t newest_change(sqlite3* db) {
  Prepared newest(db, "SELECT COALESCE(max(seq), 0) FROM search_changes");
  if (newest.stmt == nullptr || sqlite3_step(newest.stmt) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(newest.stmt, 0);
}

// Past this many logged changes, one pass over the kept text costs less
// than looking up each changed track.
constexpr std::int64_t kMostPatched = 4096;

// Brings the kept sets and the copy of the kept text from the log entry
// `sets.seq` to `newest` by judging again each track the entries after it
// name (a removed track's answer is forgotten). Patched copies replace the
// sets, as a statement still running may hold one. False when the log
// cannot tell every change (none kept, pruned past the sets' state, or too
// long to be worth it) or cannot be read; the sets and the copy are then
// made again.
bool patch(sqlite3* db, SearchSets& sets, std::int64_t newest) {
  if (sets.seq < 0 || newest < sets.seq) return false;
  KeptCopy& copy = sets.copy;
  if (newest == sets.seq || (sets.sets.empty() && !copy.current)) return true;
  if (newest - sets.seq > kMostPatched) return false;
  Prepared changed(db,
                   "SELECT c.seq, c.track_id, t.id IS NOT NULL, t.title, t.artist, t.album, t.local_path\n"
                   "FROM search_changes c LEFT JOIN tracks t ON t.id = c.track_id WHERE c.seq > ?1 ORDER BY c.seq");
  if (changed.stmt == nullptr) return false;
  sqlite3_bind_int64(changed.stmt, 1, sets.seq);
  std::vector<std::shared_ptr<MatchSet>> patched;
  patched.reserve(sets.sets.size());
  for (const auto& set : sets.sets) patched.push_back(std::make_shared<MatchSet>(*set));
  std::string buf;
  std::int64_t expected = sets.seq + 1;
  int rc;
  while ((rc = sqlite3_step(changed.stmt)) == SQLITE_ROW) {
    // Numbered one after the other: a missing number was pruned.
    if (sqlite3_column_int64(changed.stmt, 0) != expected++) return false;
    const std::int64_t id = sqlite3_column_int64(changed.stmt, 1);
    if (sqlite3_column_int(changed.stmt, 2) == 0) {
      copy.remove(id);
      for (const auto& set : patched) {
        if (set->at(id) != kUnknown) set->set(id, kUnknown);
      }
      continue;
    }
    std::array<sqlite3_value*, 4> fields{};
    for (int i = 0; i < 4; ++i) fields[static_cast<std::size_t>(i)] = sqlite3_column_value(changed.stmt, i + 3);
    const auto folded = haystack_of(fields.data(), 4, buf);
    if (copy.current && !copy.put(id, folded)) return false;
    for (const auto& set : patched) {
      if (!set->parsed.tokens.empty()) set->set(id, answer_for(folded, set->parsed.tokens));
    }
  }
  if (rc != SQLITE_DONE || expected != newest + 1) return false;
  copy.compact();
  sets.sets = std::move(patched);
  return true;
}

// Brings the sets and the copy to the library's state as the connection's
// transaction sees it.
Status follow_library(sqlite3* db, SearchSets& sets) {
  auto version = data_version(db);
  if (!version) return version.status();
  const std::int64_t changes = sqlite3_total_changes64(db);
  // Writes not yet committed may still be rolled back, and the numbers of
  // their log entries used again: nothing learnt inside a write
  // transaction outlives the statement.
  if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) {
    sets.sets.clear();
    sets.copy.clear();
    sets.data_version = -1;
    sets.seq = -1;
  } else if (*version != sets.data_version || changes != sets.changes) {
    const std::int64_t newest = newest_change(db);
    if (!patch(db, sets, newest)) {
      sets.sets.clear();
      sets.copy.clear();
    }
    sets.data_version = *version;
    sets.changes = changes;
    sets.seq = newest;
  }
  return Status::ok();
}

// The set of a search text for the library as the statement sees it.
Result<std::shared_ptr<MatchSet>> current_set(sqlite3* db, SearchSets& sets, std::string_view text) {
  if (Status s = follow_library(db, sets); !s) return s;
  const bool writing = sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
  for (auto it = sets.sets.begin(); it != sets.sets.end(); ++it) {
    if ((*it)->search != text) continue;
    std::shared_ptr<MatchSet> found = *it;
    sets.sets.erase(it);
    sets.sets.push_back(found);
    return found;
  }
  auto set = std::make_shared<MatchSet>();
  set->search = std::string(text);
  read_tokens(text, set->parsed);
  if (!set->parsed.tokens.empty()) {
    if (int rc = fill(db, *set, writing ? nullptr : &sets.copy); rc != SQLITE_OK) {
      return Status::failure(std::string("melvo_in_matches: ") + sqlite3_errstr(rc));
    }
  }
  if (writing) return set;
  if (sets.sets.size() >= kKeptSets) sets.sets.erase(sets.sets.begin());
  sets.sets.push_back(set);
  return set;
}

// A track the set holds no answer for (no kept text, or an id out of its
// range): read from its row.
std::uint8_t judge_by_row(sqlite3* db, MatchSet& set, std::int64_t id) {
  Prepared row(db, "SELECT title, artist, album, local_path FROM tracks WHERE id = ?1");
  if (row.stmt == nullptr) return kUnknown;
  sqlite3_bind_int64(row.stmt, 1, id);
  const int rc = sqlite3_step(row.stmt);
  if (rc == SQLITE_DONE) return kMiss;  // as melvo_matches over no text
  if (rc != SQLITE_ROW) return kUnknown;
  const std::uint8_t answer = set.judge(row.stmt, 0);
  set.set(id, answer);
  return answer;
}

void delete_held_set(void* held) { delete static_cast<std::shared_ptr<MatchSet>*>(held); }

void melvo_in_matches(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 2) {
    sqlite3_result_error(ctx, "melvo_in_matches: se esperan el texto de búsqueda y la pista", -1);
    return;
  }
  // The set, once found for a statement, is held by it to its end.
  auto* held = static_cast<std::shared_ptr<MatchSet>*>(sqlite3_get_auxdata(ctx, 0));
  std::unique_ptr<std::shared_ptr<MatchSet>> fresh;
  if (held == nullptr) {
    Search checked;
    if (!read_search(ctx, argv[0], checked)) return;
    sqlite3* db = sqlite3_context_db_handle(ctx);
    auto set = current_set(db, *static_cast<SearchSets*>(sqlite3_user_data(ctx)), text_of(argv[0]));
    if (!set) {
      sqlite3_result_error(ctx, set.message().c_str(), -1);
      return;
    }
    fresh = std::make_unique<std::shared_ptr<MatchSet>>(std::move(*set));
    held = fresh.get();
  }
  MatchSet& set = **held;
  const auto finish = [&] {
    if (fresh != nullptr) sqlite3_set_auxdata(ctx, 0, fresh.release(), delete_held_set);
  };

  std::uint8_t answer = kMatch;
  if (!set.parsed.tokens.empty()) {
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
      answer = kMiss;  // no such track: no text to find a token in
    } else {
      const std::int64_t id = sqlite3_value_int64(argv[1]);
      answer = set.at(id);
      if (answer == kUnknown) answer = judge_by_row(sqlite3_context_db_handle(ctx), set, id);
    }
  }
  if (answer == kUnknown) {
    sqlite3_result_error(ctx, "melvo_in_matches: no se pudo leer la pista", -1);
  } else if (answer == kInvalid) {
    sqlite3_result_error(ctx, kInvalidField, -1);
  } else {
    sqlite3_result_int(ctx, answer == kMatch ? 1 : 0);
  }
  finish();
}

// ---- The matching tracks as a table -------------------------------------
//
// melvo_matching_ids(search): the ids of the tracks that match, ascending,
// read off the set, so that a statement that needs figures of the matching
// tracks alone (their groups, their folders) looks up only those rows
// instead of testing every entry of an index. It answers only when the set
// holds an answer for as many tracks as the library counts and none of
// them is text that is not UTF-8 (a search that reaches one fails); else
// it fails, and the caller takes the form that tests every row.

struct MatchingTable {
  sqlite3_vtab base{};
  sqlite3* db = nullptr;
  SearchSets* sets = nullptr;
};

struct MatchingCursor {
  sqlite3_vtab_cursor base{};
  std::shared_ptr<MatchSet> set;
  std::size_t id = 0;
};

int matching_connect(sqlite3* db, void* sets, int, const char* const*, sqlite3_vtab** out, char**) {
  const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(id INTEGER, search HIDDEN)");
  if (rc != SQLITE_OK) return rc;
  sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  auto* table = new MatchingTable;
  table->db = db;
  table->sets = static_cast<SearchSets*>(sets);
  *out = &table->base;
  return SQLITE_OK;
}

int matching_disconnect(sqlite3_vtab* table) {
  delete reinterpret_cast<MatchingTable*>(table);
  return SQLITE_OK;
}

// Only with the search given: the ids come in their order.
int matching_best_index(sqlite3_vtab*, sqlite3_index_info* info) {
  int search = -1;
  for (int i = 0; i < info->nConstraint && search < 0; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn == 1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) search = i;
  }
  if (search < 0) return SQLITE_CONSTRAINT;
  info->aConstraintUsage[search].argvIndex = 1;
  info->aConstraintUsage[search].omit = 1;
  if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == 0 && info->aOrderBy[0].desc == 0) info->orderByConsumed = 1;
  info->estimatedCost = 1000;
  info->estimatedRows = 1000;
  return SQLITE_OK;
}

int matching_open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new MatchingCursor)->base;
  return SQLITE_OK;
}

int matching_close(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<MatchingCursor*>(cursor);
  return SQLITE_OK;
}

void skip_to_match(MatchingCursor& cursor) {
  const std::vector<std::uint8_t>& state = cursor.set->state;
  while (cursor.id < state.size() && state[cursor.id] != kMatch) ++cursor.id;
}

// The number of tracks the library counts.
std::int64_t library_tracks(sqlite3* db) {
  Prepared kept(db, "SELECT tracks FROM summary_library");
  if (kept.stmt != nullptr && sqlite3_step(kept.stmt) == SQLITE_ROW) return sqlite3_column_int64(kept.stmt, 0);
  Prepared counted(db, "SELECT COUNT(*) FROM tracks");
  if (counted.stmt != nullptr && sqlite3_step(counted.stmt) == SQLITE_ROW) return sqlite3_column_int64(counted.stmt, 0);
  return -1;
}

int matching_filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
  auto& cursor = *reinterpret_cast<MatchingCursor*>(base);
  auto& table = *reinterpret_cast<MatchingTable*>(base->pVtab);
  const auto fail = [&](const std::string& message) {
    sqlite3_free(table.base.zErrMsg);
    table.base.zErrMsg = sqlite3_mprintf("%s", message.c_str());
    return SQLITE_ERROR;
  };
  cursor.set.reset();
  if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    return fail("melvo_matching_ids: el texto de búsqueda no es texto");
  }
  const std::string_view text = text_of(argv[0]);
  if (!valid_utf8(text)) return fail(kInvalidField);
  auto set = current_set(table.db, *table.sets, text);
  if (!set) return fail(set.message());
  const MatchSet& found = **set;
  if (found.parsed.tokens.empty() || found.invalid > 0 || found.known != library_tracks(table.db)) {
    return fail("melvo_matching_ids: el conjunto no responde por cada pista");
  }
  cursor.set = std::move(*set);
  cursor.id = 0;
  skip_to_match(cursor);
  return SQLITE_OK;
}

int matching_next(sqlite3_vtab_cursor* base) {
  auto& cursor = *reinterpret_cast<MatchingCursor*>(base);
  ++cursor.id;
  skip_to_match(cursor);
  return SQLITE_OK;
}

int matching_eof(sqlite3_vtab_cursor* base) {
  const auto& cursor = *reinterpret_cast<MatchingCursor*>(base);
  return cursor.set == nullptr || cursor.id >= cursor.set->state.size() ? 1 : 0;
}

int matching_column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int) {
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(reinterpret_cast<MatchingCursor*>(base)->id));
  return SQLITE_OK;
}

int matching_rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<MatchingCursor*>(base)->id);
  return SQLITE_OK;
}

sqlite3_module matching_module() {
  sqlite3_module module{};
  module.xConnect = matching_connect;
  module.xBestIndex = matching_best_index;
  module.xDisconnect = matching_disconnect;
  module.xOpen = matching_open;
  module.xClose = matching_close;
  module.xFilter = matching_filter;
  module.xNext = matching_next;
  module.xEof = matching_eof;
  module.xColumn = matching_column;
  module.xRowid = matching_rowid;
  return module;
}

// The sets of each open connection, for refresh_search_text.
std::mutex sets_mutex;
std::unordered_map<sqlite3*, SearchSets*>& all_sets() {
  static auto* sets = new std::unordered_map<sqlite3*, SearchSets*>;
  return *sets;
}

void delete_sets(void* data) {
  auto* sets = static_cast<SearchSets*>(data);
  {
    std::lock_guard lock(sets_mutex);
    auto it = all_sets().find(sets->db);
    if (it != all_sets().end() && it->second == sets) all_sets().erase(it);
  }
  delete sets;
}

}  // namespace

Status register_search_function(Database& connection) {
  sqlite3* db = connection.db_;
  int rc = sqlite3_create_function_v2(db, "melvo_matches", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      melvo_matches, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(db, "melvo_search_text", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    melvo_search_text, nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(db, "melvo_note_kept", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, melvo_note_kept,
                                    nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    // Its answers depend on the library's rows: not deterministic, and
    // only for statements of the program itself (no trigger or view may
    // rely on a function other connections lack).
    auto* sets = new SearchSets;
    sets->db = db;
    {
      std::lock_guard lock(sets_mutex);
      all_sets()[db] = sets;
    }
    // SQLite frees the data through delete_sets, also when this fails.
    rc = sqlite3_create_function_v2(db, "melvo_in_matches", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, sets, melvo_in_matches,
                                    nullptr, nullptr, delete_sets);
    if (rc == SQLITE_OK) {
      // An eponymous table: no schema entry, so no other program needs it.
      static const sqlite3_module module = matching_module();
      rc = sqlite3_create_module_v2(db, "melvo_matching_ids", &module, sets, nullptr);
    }
  }
  if (rc != SQLITE_OK) return Status::failure(std::string("melvo_matches: ") + sqlite3_errmsg(db));
  return Status::ok();
}

namespace {

// The refresh changes no answer: sets current before it (no commit of
// another connection came between) stay current.
void keep_sets_current(sqlite3* db, std::int64_t changes_before, std::int64_t version_before) {
  std::lock_guard lock(sets_mutex);
  auto it = all_sets().find(db);
  if (it == all_sets().end()) return;
  SearchSets& sets = *it->second;
  auto version = data_version(db);
  if (!version || sets.changes != changes_before || sets.data_version != version_before) return;
  sets.changes = sqlite3_total_changes64(db);
  sets.data_version = *version;
}

// Brings the connection's copy of the kept text to the library's state
// while it is idle (making it when there is none), so that neither its
// first search nor the first after a scan or another change makes it or
// reads the changed tracks.
Status follow_while_idle(Database& connection, sqlite3* db) {
  SearchSets* sets = nullptr;
  {
    std::lock_guard lock(sets_mutex);
    auto it = all_sets().find(db);
    if (it != all_sets().end()) sets = it->second;
  }
  // Inside a transaction of the caller's, what it sees is its own business.
  if (sets == nullptr || sqlite3_get_autocommit(db) == 0) return Status::ok();
  auto tx = Transaction::begin(connection, "BEGIN DEFERRED");
  if (!tx) return tx.status();
  // The first read fixes the state the copy is brought to.
  if (Prepared start(db, "SELECT 1 FROM sqlite_master LIMIT 1");
      start.stmt == nullptr || sqlite3_step(start.stmt) == SQLITE_ERROR) {
    return Status::failure(std::string("melvo_in_matches: ") + sqlite3_errmsg(db));
  }
  if (Status s = follow_library(db, *sets); !s) return s;
  if (!sets->copy.current) {
    if (int rc = make_copy(db, sets->copy); rc != SQLITE_OK) {
      return Status::failure(std::string("melvo_in_matches: ") + sqlite3_errstr(rc));
    }
  }
  return tx->commit();
}

// Folds the kept text of at most `limit` stale tracks (see the header).
Result<bool> fold_stale_text(Database& connection, sqlite3* db, int limit) {
  auto stale = connection.query_int("SELECT EXISTS(SELECT 1 FROM track_search WHERE folded IS NULL)");
  if (!stale) return stale.status();
  // Removals leave nothing stale but do fill the change log.
  const bool long_log = [&] {
    auto span = connection.query_int("SELECT COALESCE(max(seq) - min(seq), 0) > 8192 FROM search_changes");
    return span && *span != 0;
  }();
  if (*stale == 0 && !long_log) return false;
  // Waiting for another writer would hold up the next catalog request.
  if (Status s = connection.set_busy_timeout(0); !s) return s;
  const std::int64_t changes_before = sqlite3_total_changes64(db);
  std::int64_t version_before = -1;
  Status outcome = [&]() -> Status {
    auto tx = Transaction::begin(connection, "BEGIN IMMEDIATE");
    if (!tx) return tx.status();
    // Kept text of a track that no longer exists (a row replaced without
    // its delete trigger) goes; the others are folded from their rows.
    if (Status s = connection.exec(
            "DELETE FROM track_search WHERE folded IS NULL AND NOT EXISTS (SELECT 1 FROM tracks t WHERE t.id = "
            "track_search.track_id)");
        !s) {
      return s;
    }
    // The state the transaction started from, other connections' commits
    // included.
    auto version = data_version(db);
    if (!version) return version.status();
    version_before = *version;
    auto update = connection.prepare(
        "UPDATE track_search SET folded = (SELECT melvo_search_text(t.title, t.artist, t.album, t.local_path) FROM "
        "tracks t WHERE t.id = track_search.track_id)\n"
        "WHERE track_id IN (SELECT track_id FROM track_search WHERE folded IS NULL LIMIT ?1)");
    if (!update) return update.status();
    update->bind(1, std::int64_t{limit});
    if (Status s = update->run(); !s) return s;
    // A file without the change log has nothing to prune.
    if (auto prune = connection.prepare(kPruneSearchChanges)) {
      if (Status s = prune->run(); !s) return s;
    }
    return tx->commit();
  }();
  (void)connection.set_busy_timeout(kBusyTimeoutMs);
  if (!outcome) return outcome;
  keep_sets_current(db, changes_before, version_before);
  auto more = connection.query_int("SELECT EXISTS(SELECT 1 FROM track_search WHERE folded IS NULL)");
  if (!more) return more.status();
  return *more != 0;
}

}  // namespace

Result<bool> refresh_search_text(Database& connection, int limit) {
  auto more = fold_stale_text(connection, connection.db_, limit);
  if (!more || *more) return more;
  if (Status s = follow_while_idle(connection, connection.db_); !s) return s;
  return false;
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
