#include "app/settings/shortcuts.h"

#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/settings/text_util.h"

namespace melvo::settings {
namespace {

using text_util::ascii_lower;
using text_util::trim_unicode_space;

struct NamedKey {
  std::string_view name;
  std::string_view key;  // UTF-8
  bool shares_physical_key = false;
};

// The key names the settings pages write, and the named characters. Keys
// without a character of their own use the private-use codes the window's
// key handling maps Qt keys to.
constexpr std::array<NamedKey, 38> kNamedKeys = {{
    {"UpArrow", "\uF700"},  {"DownArrow", "\uF701"}, {"LeftArrow", "\uF702"}, {"RightArrow", "\uF703"},
    {"F1", "\uF704"},       {"F2", "\uF705"},        {"F3", "\uF706"},        {"F4", "\uF707"},
    {"F5", "\uF708"},       {"F6", "\uF709"},        {"F7", "\uF70A"},        {"F8", "\uF70B"},
    {"F9", "\uF70C"},       {"F10", "\uF70D"},       {"F11", "\uF70E"},       {"F12", "\uF70F"},
    {"Insert", "\uF727"},   {"Home", "\uF729"},      {"End", "\uF72B"},       {"PageUp", "\uF72C"},
    {"PageDown", "\uF72D"}, {"Return", "\n"},        {"Backspace", "\b"},     {"Tab", "\t"},
    {"Escape", "\x1b"},     {"Delete", "\x7f"},      {"Space", " "},          {"Plus", "+", true},
    {"Digit0", "0", true},  {"Digit1", "1", true},   {"Digit2", "2", true},   {"Digit3", "3", true},
    {"Digit4", "4", true},  {"Digit5", "5", true},   {"Digit6", "6", true},   {"Digit7", "7", true},
    {"Digit8", "8", true},  {"Digit9", "9", true},
}};

const NamedKey* find_named_key(std::string_view name) {
  for (const auto& k : kNamedKeys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

bool is_combining_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// One grapheme: a base scalar followed only by combining marks.
bool is_single_grapheme(std::string_view text) {
  std::size_t pos = 0;
  char32_t c;
  bool first = true;
  while (pos < text.size()) {
    const auto n = text_util::decode_utf8(text, pos, c);
    if (n == 0) return false;
    if (!first && !is_combining_mark(c)) return false;
    first = false;
    pos += n;
  }
  return !first;
}

std::vector<std::string_view> split_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto plus = text.find('+');
    parts.push_back(text.substr(0, plus));
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  return parts;
}

KeyBinding control_with(std::string_view key) { return *parse_key_binding("Control+" + std::string(key)); }

}  // namespace

std::optional<KeyBinding> parse_key_binding(std::string_view text) {
  const auto parts = split_plus(text);
  if (parts.size() > 4) return std::nullopt;
  KeyBinding b;
  bool any_modifier = false;
  std::optional<std::string_view> key_part;
  for (auto part : parts) {
    if (part.empty()) continue;
    if (part == "Control") {
      b.control = true;
    } else if (part == "Alt") {
      b.alt = true;
    } else if (part == "Shift") {
      b.shift = true;
    } else if (part == "Meta") {
      b.meta = true;
    } else if (part == "Alt?") {
      b.optional_alt = true;
    } else if (part == "Shift?") {
      b.optional_shift = true;
    } else {
      if (key_part) return std::nullopt;
      key_part = part;
      continue;
    }
    any_modifier = true;
  }
  if ((b.alt && b.optional_alt) || (b.shift && b.optional_shift)) return std::nullopt;
  if (!key_part) {
    if (any_modifier) return std::nullopt;
    return KeyBinding{};
  }
  if (const NamedKey* named = find_named_key(*key_part)) {
    if (named->shares_physical_key) {
      if (b.shift) return std::nullopt;
      b.optional_shift = true;
    }
    b.key = std::string(named->key);
    return b;
  }
  if (key_part->size() == 1 && (*key_part)[0] >= 'A' && (*key_part)[0] <= 'Z') {
    b.key = ascii_lower(*key_part);
    return b;
  }
  if (!is_single_grapheme(*key_part)) return std::nullopt;
  const QString q = QString::fromUtf8(key_part->data(), static_cast<qsizetype>(key_part->size()));
  if (q.toLower() != q) return std::nullopt;
  b.key = std::string(*key_part);
  return b;
}

std::optional<ShortcutChord> parse_shortcut(std::string_view text) {
  auto parts = split_plus(text);
  const std::string_view key_part = trim_unicode_space(parts.back());
  parts.pop_back();
  std::uint16_t mask = 0;
  for (auto raw : parts) {
    const std::string word = ascii_lower(trim_unicode_space(raw));
    if (word == "shift") {
      mask |= kShiftMask;
    } else if (word == "control" || word == "ctrl") {
      mask |= kControlMask;
    } else if (word == "alt") {
      mask |= kAltMask;
    } else if (word == "super" || word == "meta") {
      mask |= kSuperMask;
    } else {
      return std::nullopt;
    }
  }
  if (key_part.empty()) return std::nullopt;
  char32_t key = 0;
  const auto is_punct = [](unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  };
  if (key_part.size() == 1 && ((key_part[0] | 0x20) >= 'a' && (key_part[0] | 0x20) <= 'z')) {
    key = static_cast<char32_t>(key_part[0] | 0x20);
  } else if (key_part.size() == 1 && is_punct(static_cast<unsigned char>(key_part[0]))) {
    key = static_cast<char32_t>(key_part[0]);
  } else {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 7> kNames = {{{"dot", '.'},
                                                                                     {"period", '.'},
                                                                                     {"comma", ','},
                                                                                     {"equal", '='},
                                                                                     {"minus", '-'},
                                                                                     {"hyphen", '-'},
                                                                                     {"space", ' '}}};
    const std::string name = ascii_lower(key_part);
    for (const auto& [n, k] : kNames) {
      if (n == name) key = k;
    }
    if (key == 0) return std::nullopt;
  }
  if (mask == 0) return std::nullopt;
  return ShortcutChord{key, mask};
}

UsedShortcut shortcut_or_default(std::string_view text, std::string_view default_text) {
  if (auto b = parse_key_binding(text); b && !is_interface_size_shortcut(*b)) return {std::string(text), *b};
  auto fallback = parse_key_binding(default_text);
  if (!fallback) {
    // The defaults are constants of this program; one that does not parse
    // is a programming error.
    std::fputs("valid default shortcut\n", stderr);
    std::abort();
  }
  return {std::string(default_text), *fallback};
}

bool is_interface_size_shortcut(const KeyBinding& binding) {
  static const std::array<KeyBinding, 3> reserved = {control_with("Plus"), control_with("-"), control_with("0")};
  for (const auto& r : reserved) {
    if (r == binding) return true;
  }
  return false;
}

bool is_library_navigation_shortcut(std::string_view text) {
  const auto raw = split_plus(text);
  bool control = false;
  std::string last;
  for (auto part : raw) {
    last = ascii_lower(trim_unicode_space(part));
    if (last == "control" || last == "ctrl") control = true;
  }
  if (!control) return false;
  std::string_view key = last;
  if (key.size() > 4 && key.starts_with("digit")) key.remove_prefix(5);
  return key.size() == 1 && key[0] >= '1' && key[0] <= '7';
}

bool same_shortcut(std::string_view a, std::string_view b) {
  const auto ca = parse_shortcut(a);
  const auto cb = parse_shortcut(b);
  if (ca && cb) return *ca == *cb;
  return text_util::equal_ignoring_ascii_case(trim_unicode_space(a), trim_unicode_space(b));
}

}  // namespace melvo::settings
