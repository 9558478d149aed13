#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace melvo::settings_tools {

// Five 24-bit RGB colours: sidebar, library, player, queue and controls.
using Palette = std::array<std::uint32_t, 5>;

inline constexpr std::string_view kDefaultPaletteText = "2877ef,3788f5,4a91f5,4a91f5,4a91f5";

// One item: surrounding white space ignored, an optional "#", then exactly
// six hexadecimal digits in either case.
std::optional<std::uint32_t> parse_hex_colour(std::string_view text);
// Exactly five valid items separated by ",".
std::optional<Palette> parse_palette(std::string_view text);
// The canonical text: six lower-case digits per colour, joined by ",".
std::string format_palette(const Palette& palette);
// "#" and six lower-case digits.
std::string display_colour(std::uint32_t rgb);
// The record's palette, or the default one when its text is not valid.
Palette palette_or_default(std::string_view text);

}  // namespace melvo::settings_tools
