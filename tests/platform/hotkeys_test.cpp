// Global shortcuts through X11 key grabs on a private X server: key presses
// sent with xdotool must reach the service's event channel, and a set that
// cannot be grabbed in full must leave the shortcuts that were in force.
#include "platform/linux/hotkeys/hotkeys.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "app/settings/shortcuts.h"
#include "platform/linux/threads.h"
#include "support/process.h"
#include "support/thread_waits.h"
#include "support/xvfb.h"

namespace melvo::hotkeys {
namespace {

using namespace std::chrono_literals;
using settings::kAltMask;
using settings::kControlMask;
using settings::kShiftMask;

ShortcutChords chords_of(const std::array<const char*, kActionCount>& texts, bool enabled = true) {
  ShortcutChords set;
  for (std::size_t i = 0; i < kActionCount; ++i) set.chords[i] = settings::parse_shortcut(texts[i]);
  set.enabled = enabled;
  return set;
}

// The default set with the mini-player chord replaced.
ShortcutChords chords_with_mini_player(const char* mini_player, bool enabled = true) {
  return chords_of({"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", mini_player, "Control+Alt+I"},
                   enabled);
}

ShortcutChords default_chords(bool enabled = true) { return chords_with_mini_player("Control+Alt+M", enabled); }

// ---- where keysyms sit in a keyboard mapping -------------------------------

TEST(LocateKeysym, ColumnsDecideKeycodeAndShift) {
  // Two keysyms per keycode from keycode 10: plain, then shifted.
  const std::vector<std::uint32_t> mapping = {
      'm', 'M',  // 10
      '1', '!',  // 11
      '-', '_',  // 12
      0,   '<',  // 13: '<' only shifted here
      '<', '>',  // 14: and plain here, but later
      '=', '=',  // 15: plain and shifted alike
  };
  struct Case {
    const char* what;
    std::uint32_t keysym;
    std::optional<KeyLocation> expected;
  };
  const std::vector<Case> cases = {
      {"lower-case letter in the plain column", 'm', KeyLocation{10, 0}},
      {"punctuation only in a shifted column needs Shift", '!', KeyLocation{11, kShiftMask}},
      {"plain punctuation", '-', KeyLocation{12, 0}},
      {"the first keycode holding it wins, shifted or not", '<', KeyLocation{13, kShiftMask}},
      {"found in both columns needs no Shift", '=', KeyLocation{15, 0}},
      {"a keysym no keycode produces", '~', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(locate_keysym(mapping, 2, 10, c.keysym), c.expected) << c.what;
  EXPECT_EQ(locate_keysym(mapping, 0, 10, 'm'), std::nullopt) << "a mapping without keysyms per keycode";
  EXPECT_EQ(locate_keysym({}, 2, 10, 'm'), std::nullopt) << "an empty mapping";
}

// ---- which back end ---------------------------------------------------------

struct EnvCase {
  const char* session_type;  // null: unset
  const char* wayland_display;
  bool wayland;
};

TEST(IsWaylandSession, ReadsSessionTypeAndWaylandDisplay) {
  const std::vector<EnvCase> cases = {
      {"wayland", nullptr, true},   {"Wayland", nullptr, false}, {"x11", "", true},
      {nullptr, "wayland-0", true}, {"x11", nullptr, false},     {nullptr, nullptr, false},
  };
  for (const EnvCase& c : cases) {
    if (c.session_type)
      setenv("XDG_SESSION_TYPE", c.session_type, 1);
    else
      unsetenv("XDG_SESSION_TYPE");
    if (c.wayland_display)
      setenv("WAYLAND_DISPLAY", c.wayland_display, 1);
    else
      unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(is_wayland_session(), c.wayland)
        << "XDG_SESSION_TYPE=" << (c.session_type ? c.session_type : "(unset)")
        << " WAYLAND_DISPLAY=" << (c.wayland_display ? c.wayland_display : "(unset)");
  }
}

TEST(HotkeysStart, NoServiceWithoutAReachableXServer) {
  unsetenv("XDG_SESSION_TYPE");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_FALSE(start(default_chords()).has_value()) << "no DISPLAY";
  // A display number no server listens on.
  setenv("DISPLAY", ":4091", 1);
  EXPECT_FALSE(start(default_chords()).has_value()) << "refused connection";
}

// ---- the service on a private X server --------------------------------------

// A second X client of the test: it holds grabs of its own and tells
// whether a chord is still free.
class OtherClient {
 public:
  OtherClient() : conn_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
  }
  ~OtherClient() { xcb_disconnect(conn_); }
  bool connected() const { return xcb_connection_has_error(conn_) == 0; }

  std::uint8_t keycode_of(char32_t key) {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr),
        &std::free);
    if (!reply) return 0;
    const std::span<const std::uint32_t> keysyms(
        xcb_get_keyboard_mapping_keysyms(reply.get()),
        static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply.get())));
    const auto at = locate_keysym(keysyms, reply->keysyms_per_keycode, setup->min_keycode, key);
    return at ? at->keycode : 0;
  }

  bool grab(char32_t key, std::uint16_t modifiers) {
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(conn_, 0, root_, modifiers, keycode_of(key), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(conn_, cookie), &std::free);
    return !error;
  }

  // Free when this client can grab it itself (the server refuses a grab
  // another client holds); released again at once, and by a round trip
  // rather than a flush: the server reads its clients in turn, so a grab
  // the service asks for next could otherwise come before the release.
  bool free(char32_t key, std::uint16_t modifiers) {
    if (!grab(key, modifiers)) return false;
    xcb_ungrab_key(conn_, keycode_of(key), root_, modifiers);
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> synced(
        xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr), &std::free);
    return true;
  }

 private:
  xcb_connection_t* conn_;
  xcb_window_t root_ = 0;
};

class X11Hotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(xvfb_.running());
  }

  HotkeyService start_service(const ShortcutChords& set) {
    // A loaded X server now and then refuses a first connection; the
    // service then reports none, and a second try is a fair one.
    std::optional<HotkeyService> service;
    for (int i = 0; i < 3 && !service; ++i) service = start(set);
    EXPECT_TRUE(service.has_value());
    return service ? std::move(*service) : HotkeyService{};
  }

  static void press(const char* chord) {
    const test::ProcessResult r = test::run_x_client(QStringLiteral("xdotool"), {"key", chord}, {}, 10000);
    ASSERT_TRUE(r.finished && r.exit_code == 0) << r.err;
  }

  static std::optional<HotkeyEvent> next_event(HotkeyService& s, std::chrono::milliseconds within = 20s) {
    HotkeyEvent e;
    if (s.events.recv_for(e, within) == RecvStatus::Value) return e;
    return std::nullopt;
  }

  // Presses `chord` again while no event has come (a press the service
  // got before its grabs were in place is lost), and gives the first event.
  static std::optional<HotkeyEvent> press_until_event(HotkeyService& s, const char* chord) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      press(chord);
      if (auto e = next_event(s, 1s)) return e;
    }
    return std::nullopt;
  }

  static void expect_activated(const std::optional<HotkeyEvent>& e, GlobalShortcutAction action) {
    ASSERT_TRUE(e.has_value()) << "no event";
    const auto* activated = std::get_if<hotkey_event::Activated>(&*e);
    ASSERT_NE(activated, nullptr) << "event #" << e->index();
    EXPECT_EQ(activated->action, action);
    ASSERT_TRUE(activated->timestamp.has_value());
    EXPECT_NE(*activated->timestamp, 0u) << "the X server time of the press";
  }

  static void expect_bind_failed(const std::optional<HotkeyEvent>& e) {
    ASSERT_TRUE(e.has_value()) << "no BindFailed";
    EXPECT_TRUE(std::holds_alternative<hotkey_event::BindFailed>(*e)) << "event #" << e->index();
  }

  static void expect_applied(const std::optional<HotkeyEvent>& e, bool ok) {
    ASSERT_TRUE(e.has_value()) << "no Applied";
    const auto* applied = std::get_if<hotkey_event::Applied>(&*e);
    ASSERT_NE(applied, nullptr) << "event #" << e->index();
    EXPECT_EQ(applied->ok, ok);
  }

  test::Xvfb xvfb_;
};

TEST_F(X11Hotkeys, BoundChordsFireTheirActionsWhateverTheLocks) {
  HotkeyService s = start_service(default_chords());
  // An extra modifier is another chord: the first press must not count.
  press("shift+ctrl+alt+m");
  expect_activated(press_until_event(s, "ctrl+alt+m"), GlobalShortcutAction::mini_player);
  expect_activated(press_until_event(s, "ctrl+alt+comma"), GlobalShortcutAction::previous);
  expect_activated(press_until_event(s, "ctrl+alt+minus"), GlobalShortcutAction::play_pause);
  // Caps Lock on: the lock variants are grabbed too.
  press("Caps_Lock");
  expect_activated(press_until_event(s, "ctrl+alt+i"), GlobalShortcutAction::track_notice);
  press("Caps_Lock");
}

TEST_F(X11Hotkeys, PunctuationOnAShiftedKeyIsGrabbedWithShift) {
  HotkeyService s = start_service(chords_of(
      {"Control+Alt+!", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Control+Alt+M", "Control+Alt+I"}));
  // "!" is Shift+1 on the keyboard: that is what the user presses.
  expect_activated(press_until_event(s, "ctrl+alt+shift+1"), GlobalShortcutAction::previous);
}

TEST_F(X11Hotkeys, AChordHeldElsewhereAtStartLeavesNoShortcutInForce) {
  OtherClient other;
  ASSERT_TRUE(other.connected());
  ASSERT_NE(other.keycode_of('m'), 0) << "no key gives m";
  ASSERT_TRUE(other.grab('m', kControlMask | kAltMask));
  HotkeyService s = start_service(default_chords());
  expect_bind_failed(next_event(s));
  // The five that could be grabbed were released again.
  EXPECT_TRUE(other.free(',', kControlMask | kAltMask));
  EXPECT_TRUE(other.free('i', kControlMask | kAltMask));
  // A set without the taken chord is put in force.
  s.commands.send(chords_with_mini_player("Control+Alt+J"));
  expect_applied(next_event(s), true);
  expect_activated(press_until_event(s, "ctrl+alt+j"), GlobalShortcutAction::mini_player);
}

TEST_F(X11Hotkeys, ASetThatCannotBeGrabbedKeepsTheOneInForce) {
  OtherClient other;
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.grab('j', kControlMask | kAltMask));
  HotkeyService s = start_service(default_chords());
  s.commands.send(chords_with_mini_player("Control+Alt+J"));
  expect_bind_failed(next_event(s));
  expect_applied(next_event(s), false);
  EXPECT_FALSE(other.free('m', kControlMask | kAltMask)) << "the previous mini-player chord is grabbed again";
  expect_activated(press_until_event(s, "ctrl+alt+m"), GlobalShortcutAction::mini_player);
}

TEST_F(X11Hotkeys, DisablingReleasesEveryGrabAndEnablingTakesThemBack) {
  OtherClient other;
  ASSERT_TRUE(other.connected());
  HotkeyService s = start_service(default_chords());
  // Two commands back to back: two answers, in order.
  s.commands.send(default_chords(false));
  s.commands.send(chords_with_mini_player("Control+Alt+J", false));
  expect_applied(next_event(s), true);
  expect_applied(next_event(s), true);
  for (char32_t key : {U',', U'-', U'.', U'k', U'm', U'i'}) {
    for (int lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2)}) {
      EXPECT_TRUE(other.free(key, static_cast<std::uint16_t>(kControlMask | kAltMask | lock)))
          << "key " << char(key) << " lock " << lock;
    }
  }
  s.commands.send(default_chords(true));
  expect_applied(next_event(s), true);
  expect_activated(press_until_event(s, "ctrl+alt+k"), GlobalShortcutAction::search);
}

// A hold lets go of every key, so that a chord reaches the focused window
// (a shortcut field waiting for one); a new set sent meanwhile is answered
// and stays let go; the end of the hold takes the set in force back.
TEST_F(X11Hotkeys, AHoldLetsGoOfEveryKeyUntilItEnds) {
  OtherClient other;
  ASSERT_TRUE(other.connected());
  HotkeyService s = start_service(default_chords());
  expect_activated(press_until_event(s, "ctrl+alt+k"), GlobalShortcutAction::search);
  ASSERT_TRUE(s.hold.send(true));
  EXPECT_TRUE(test::eventually([&] { return other.free(U'k', static_cast<std::uint16_t>(kControlMask | kAltMask)); }))
      << "the key is still held";
  s.commands.send(chords_with_mini_player("Control+Alt+J"));
  expect_applied(next_event(s), true);
  EXPECT_TRUE(other.free(U'j', static_cast<std::uint16_t>(kControlMask | kAltMask)))
      << "a set sent during the hold was grabbed";
  EXPECT_TRUE(other.free(U'k', static_cast<std::uint16_t>(kControlMask | kAltMask)));
  ASSERT_TRUE(s.hold.send(false));
  expect_activated(press_until_event(s, "ctrl+alt+j"), GlobalShortcutAction::mini_player);
  EXPECT_FALSE(other.free(U'k', static_cast<std::uint16_t>(kControlMask | kAltMask)))
      << "the end of the hold took nothing back";
}

// With nothing to do the service sleeps on the X connection and its
// command wake-up, with no time-out; a key press and a command each still
// get their answer, and dropping the last command sender ends it.
TEST_F(X11Hotkeys, SleepsUntilAKeyOrACommandAndEndsWithItsSenders) {
  const std::string name = platform::kernel_thread_name("melvo-x11-hotkeys");
  HotkeyService s = start_service(default_chords());
  const auto asleep = [&] { return test::all_sleep_without_timeout(name); };
  ASSERT_TRUE(test::eventually(asleep)) << "the service polls on a clock";
  expect_activated(press_until_event(s, "ctrl+alt+m"), GlobalShortcutAction::mini_player);
  EXPECT_TRUE(test::eventually(asleep));
  s.commands.send(default_chords(false));
  expect_applied(next_event(s), true);
  EXPECT_TRUE(test::eventually(asleep));
  s.commands.reset();
  EXPECT_TRUE(test::eventually([&] { return test::threads_named(name).empty(); }));
  HotkeyEvent last;
  EXPECT_EQ(s.events.recv_for(last, 20s), RecvStatus::Disconnected);
}

TEST_F(X11Hotkeys, AnUnparsableTextFailsTheWholeSet) {
  HotkeyService s = start_service(chords_with_mini_player("Control+Alt+7"));
  expect_bind_failed(next_event(s));
}

}  // namespace
}  // namespace melvo::hotkeys
