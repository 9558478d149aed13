#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/channel.h"
#include "vocab/shortcut_chord.h"

struct xcb_connection_t;

namespace melvo::hotkeys {

// The six actions a global shortcut can trigger; the value is the index of
// the shortcut in every set.
enum class GlobalShortcutAction : std::uint8_t { previous, play_pause, next, search, mini_player, track_notice };
inline constexpr std::size_t kActionCount = 6;

// One complete set of global shortcuts as the service puts it in force:
// each action's chord (none when its text does not parse, which makes the
// whole set fail) and whether the shortcuts are on at all.
struct ShortcutChords {
  std::array<std::optional<settings::ShortcutChord>, kActionCount> chords;
  bool enabled = true;
};

namespace hotkey_event {
struct Activated {
  std::optional<std::uint32_t> timestamp;  // the X server time of the key press
  GlobalShortcutAction action{};
};
struct ActivatedWithToken {
  std::optional<std::string> activation_token;
  GlobalShortcutAction action{};
};
struct BindFailed {};
struct Applied {
  bool ok = false;
};
struct Availability {
  bool available = false;
};
struct Status {
  std::string text;
};
// The triggers the desktop put in force, in action order, each as the
// desktop describes it; the UI thread words the summary in the interface's
// language.
struct Bound {
  std::array<std::string, kActionCount> triggers;
};
}  // namespace hotkey_event

// One report of the service to the UI thread, in the order it was sent.
// Every command is answered by exactly one Applied; a BindFailed may come
// before it.
using HotkeyEvent =
    std::variant<hotkey_event::Activated, hotkey_event::ActivatedWithToken, hotkey_event::BindFailed,
                 hotkey_event::Applied, hotkey_event::Availability, hotkey_event::Status, hotkey_event::Bound>;

// The action's description, in Spanish: what the desktop is told the
// shortcut does, and the words the summary of a binding gives it.
std::string_view action_description(GlobalShortcutAction action);

// The two channels between the UI thread and the service thread. The
// service ends once every sender of `commands` is gone.
struct HotkeyService {
  Sender<ShortcutChords> commands;
  Receiver<HotkeyEvent> events;
  // True lets go of every key the service holds, so that its chords reach
  // the focused window as plain key presses (a shortcut field waiting for a
  // chord); false takes them again. Answered by nothing. Only the X11 grabs
  // have keys to let go: the portal's service has no receiver, and a send
  // there fails.
  Sender<bool> hold;
};

// True when XDG_SESSION_TYPE is exactly "wayland" or WAYLAND_DISPLAY is set
// at all (the empty value included).
bool is_wayland_session();

// Starts the service thread: the desktop portal's in a Wayland session,
// otherwise X11 grabs on the X server that DISPLAY names. Nothing when there
// is no thread, or outside Wayland no DISPLAY, no connection or no such
// screen.
std::optional<HotkeyService> start(ShortcutChords initial);

// One shortcut in force: its key grabbed with every lock variant.
struct KeyGrab {
  std::uint16_t modifiers = 0;  // without the lock bits
  std::uint8_t keycode = 0;
  GlobalShortcutAction action{};
  bool operator==(const KeyGrab&) const = default;
};

// Where a keysym sits in a keyboard mapping (the reply of
// GetKeyboardMapping: `per_keycode` keysyms for each keycode from
// `min_keycode` on): the first keycode that produces it and the modifiers
// its column needs. A keysym found only in shifted columns needs Shift,
// or the grab would wait for a chord the keyboard never sends.
struct KeyLocation {
  std::uint8_t keycode = 0;
  std::uint16_t extra_modifiers = 0;
  bool operator==(const KeyLocation&) const = default;
};
std::optional<KeyLocation> locate_keysym(std::span<const std::uint32_t> keysyms, std::uint8_t per_keycode,
                                         std::uint8_t min_keycode, std::uint32_t keysym);

// Grabs every action of `set` on `root`; the list holds those that are in
// force (all six when the set is complete).
std::vector<KeyGrab> grab_all(xcb_connection_t* conn, std::uint32_t root, const ShortcutChords& set);

// Releases every listed grab in its four lock variants.
void ungrab_all(xcb_connection_t* conn, std::uint32_t root, const std::vector<KeyGrab>& grabs);

// The body of the service thread; owns and closes `conn`.
void run_x11_service(ShortcutChords initial, xcb_connection_t* conn, std::uint32_t root,
                     Receiver<ShortcutChords> commands, Sender<HotkeyEvent> events, Receiver<bool> hold);

}  // namespace melvo::hotkeys
