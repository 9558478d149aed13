#include "app/settings/palette.h"

#include <cstdio>

#include "app/settings/text_util.h"

namespace melvo::settings_tools {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::uint32_t> parse_hex_colour(std::string_view text) {
  text = settings::text_util::trim_unicode_space(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const int v = hex_value(c);
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(v);
  }
  return value;
}

std::optional<Palette> parse_palette(std::string_view text) {
  Palette palette{};
  std::size_t count = 0;
  while (true) {
    const auto comma = text.find(',');
    if (count == palette.size()) return std::nullopt;
    const auto colour = parse_hex_colour(text.substr(0, comma));
    if (!colour) return std::nullopt;
    palette[count++] = *colour;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count != palette.size()) return std::nullopt;
  return palette;
}

std::string format_palette(const Palette& palette) {
  std::string out;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(palette[i] & 0xFFFFFFu));
    if (i > 0) out += ',';
    out += buf;
  }
  return out;
}

std::string display_colour(std::uint32_t rgb) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return buf;
}

Palette palette_or_default(std::string_view text) {
  if (auto p = parse_palette(text)) return *p;
  return *parse_palette(kDefaultPaletteText);
}

}  // namespace melvo::settings_tools
