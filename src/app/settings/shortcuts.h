#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vocab/shortcut_chord.h"

namespace melvo::settings {

// A parsed local shortcut: what the main window's key handling compares
// key events with. Named keys carry a private-use character ("\uF702" for
// the left arrow), letters and other characters their lower-case text.
struct KeyBinding {
  std::string key;
  bool alt = false;
  bool control = false;
  bool shift = false;
  bool meta = false;
  bool optional_shift = false;
  bool optional_alt = false;
  bool operator==(const KeyBinding&) const = default;
};

// Reads a local key-binding text ("Control+F", "Alt?+Plus", "LeftArrow").
// The empty text (or "+" alone) is the empty binding.
std::optional<KeyBinding> parse_key_binding(std::string_view text);

// Reads a global shortcut text: modifier words in any case, at least one,
// then one ASCII letter or punctuation or a key name such as "comma".
// Pure; any thread may call it.
std::optional<ShortcutChord> parse_shortcut(std::string_view text);

struct UsedShortcut {
  std::string text;
  KeyBinding binding;
};

// The given text with its binding when it parses and is not reserved for the
// interface size; otherwise the default text with its binding.
UsedShortcut shortcut_or_default(std::string_view text, std::string_view default_text);

// Control with Plus, "-" or "0": the keys that change the interface size.
bool is_interface_size_shortcut(const KeyBinding& binding);

// Control (with any other modifiers) and a digit 1..7 ("3" or "Digit3"):
// the library navigation keys.
bool is_library_navigation_shortcut(std::string_view text);

// Whether two shortcut texts mean the same chord. Texts that both read as
// global chords are compared as chords ("Ctrl+Alt+K" = "Control+Alt+K");
// otherwise the trimmed texts are compared ignoring ASCII case.
bool same_shortcut(std::string_view a, std::string_view b);

}  // namespace melvo::settings
