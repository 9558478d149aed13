#pragma once

#include <cstdint>

namespace melvo::settings {

// A parsed global shortcut: one key character and an X11 modifier mask. The
// settings read it from its text; the shortcut services grab it.
struct ShortcutChord {
  char32_t key = 0;
  std::uint16_t modifiers = 0;
  bool operator==(const ShortcutChord&) const = default;
};

inline constexpr std::uint16_t kShiftMask = 1;
inline constexpr std::uint16_t kControlMask = 4;
inline constexpr std::uint16_t kAltMask = 8;
inline constexpr std::uint16_t kSuperMask = 64;

}  // namespace melvo::settings
