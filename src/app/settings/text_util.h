#pragma once

#include <string>
#include <string_view>

// Small byte-level text helpers shared by the settings code.
namespace melvo::settings::text_util {

// Decodes one UTF-8 scalar at `pos`; returns its length, 0 for invalid bytes.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& out);
bool is_valid_utf8(std::string_view bytes);
// Unicode White_Space.
bool is_unicode_space(char32_t c);
// C0 controls, DEL and the C1 controls.
bool is_control(char32_t c);
std::string_view trim_unicode_space(std::string_view text);
std::string ascii_lower(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace melvo::settings::text_util
