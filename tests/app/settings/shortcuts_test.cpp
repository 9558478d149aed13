#include <gtest/gtest.h>

#include "app/settings/shortcuts.h"

namespace melvo::settings {
namespace {

KeyBinding binding(std::string key, bool control = false, bool alt = false, bool shift = false,
                   bool optional_shift = false) {
  KeyBinding b;
  b.key = std::move(key);
  b.control = control;
  b.alt = alt;
  b.shift = shift;
  b.optional_shift = optional_shift;
  return b;
}

TEST(LocalShortcutText, ParsesTheKeyBindingForms) {
  EXPECT_EQ(parse_key_binding("Space"), binding(" "));
  EXPECT_EQ(parse_key_binding("Alt+J"), binding("j", false, true));
  EXPECT_EQ(parse_key_binding("Control+F"), binding("f", true));
  EXPECT_EQ(parse_key_binding("Control+f"), parse_key_binding("Control+F"));
  EXPECT_EQ(parse_key_binding("LeftArrow"), binding("\uF702"));
  EXPECT_EQ(parse_key_binding("Control+Plus"), binding("+", true, false, false, true));
  EXPECT_EQ(parse_key_binding("Control+Shift?+Plus"), parse_key_binding("Control+Plus"));
  EXPECT_EQ(parse_key_binding("Control+Alt+Shift+K"), binding("k", true, true, true));
  EXPECT_EQ(parse_key_binding(""), KeyBinding{});
  EXPECT_EQ(parse_key_binding("+"), KeyBinding{});
  EXPECT_EQ(parse_key_binding("Control+="), binding("=", true));
  EXPECT_EQ(parse_key_binding("ñ"), binding("ñ"));

  for (const char* invalid : {"Control+Alt+Shift+Meta+K", "control+f", "Control++", "Control", "Control+A+B",
                              "Alt+Alt?+K", "Shift+Plus", "Shift+Digit3", "Control+Ñ", "Control+ab", "Ctrl+F"}) {
    EXPECT_FALSE(parse_key_binding(invalid)) << invalid;
  }
}

TEST(GlobalShortcutText, ParsesChordsAndRefusesTheRest) {
  const ShortcutChord k12{U'k', 12};
  EXPECT_EQ(parse_shortcut("Control+Alt+K"), k12);
  EXPECT_EQ(parse_shortcut(" control + alt + k "), k12);
  EXPECT_EQ(parse_shortcut("Ctrl+Super+X"), (ShortcutChord{U'x', 68}));
  EXPECT_EQ(parse_shortcut("Control+Space"), (ShortcutChord{U' ', 4}));
  EXPECT_EQ(parse_shortcut("Control+Alt+,"), (ShortcutChord{U',', 12}));
  EXPECT_EQ(parse_shortcut("shift+meta+Period"), (ShortcutChord{U'.', 65}));
  EXPECT_EQ(parse_shortcut("Alt+Alt+hyphen"), (ShortcutChord{U'-', 8}));
  for (const char* invalid :
       {"K", "Space", "Alt", "Control+5", "Control+Alt+plus", "Control+F1", "Control++", "Hyper+K", "Control+é", ""}) {
    EXPECT_FALSE(parse_shortcut(invalid)) << invalid;
  }
}

TEST(ShortcutFallback, UsesTheDefaultForUnusableOrReservedTexts) {
  const auto kept = shortcut_or_default("Control+=", "Control+F");
  EXPECT_EQ(kept.text, "Control+=");
  EXPECT_EQ(kept.binding, binding("=", true));
  for (const char* replaced : {"Control+Plus", "control+f", "Control+-", "Control+0"}) {
    const auto used = shortcut_or_default(replaced, "Control+F");
    EXPECT_EQ(used.text, "Control+F") << replaced;
    EXPECT_EQ(used.binding, binding("f", true)) << replaced;
  }
  // Digit0 is another binding than "0", so it is not reserved.
  EXPECT_EQ(shortcut_or_default("Control+Digit0", "Q").text, "Control+Digit0");
  EXPECT_DEATH(shortcut_or_default("bad+text+x", "also bad+x"), "valid default shortcut");
}

TEST(ShortcutReservations, LibraryNavigationDigits) {
  for (const char* reserved : {"Control+1", "Control+Digit7", "Control+Alt+5", "ctrl + 3"}) {
    EXPECT_TRUE(is_library_navigation_shortcut(reserved)) << reserved;
  }
  for (const char* free : {"Control+8", "Alt+1", "Control+Digit0", "Control+F"}) {
    EXPECT_FALSE(is_library_navigation_shortcut(free)) << free;
  }
}

TEST(ShortcutComparison, SameChordInOtherSpellings) {
  EXPECT_TRUE(same_shortcut("Ctrl+Alt+K", "Control+Alt+K"));
  EXPECT_TRUE(same_shortcut("alt + k", "Alt+K"));
  EXPECT_TRUE(same_shortcut(" Space ", "space"));
  EXPECT_FALSE(same_shortcut("Control+Alt+K", "Control+K"));
  EXPECT_FALSE(same_shortcut("LeftArrow", "RightArrow"));
}

}  // namespace
}  // namespace melvo::settings
