#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include "platform/linux/hotkeys/hotkeys.h"

namespace melvo::hotkeys {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kLockMask = XCB_MOD_MASK_LOCK;  // Caps Lock
constexpr std::uint16_t kMod2Mask = XCB_MOD_MASK_2;     // Num Lock
constexpr std::array<std::uint16_t, 4> kLockVariants = {0, kLockMask, kMod2Mask, kLockMask | kMod2Mask};
constexpr auto kRepeatGap = std::chrono::milliseconds(170);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using CPtr = std::unique_ptr<T, FreeDeleter>;

// Grabs one chord in the four lock variants; all or nothing.
bool grab_variants(xcb_connection_t* conn, xcb_window_t root, std::uint8_t keycode, std::uint16_t modifiers) {
  std::size_t done = 0;
  for (; done < kLockVariants.size(); ++done) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(conn, 0, root, modifiers | kLockVariants[done], keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    CPtr<xcb_generic_error_t> error(xcb_request_check(conn, cookie));
    if (error || xcb_connection_has_error(conn) != 0) break;
  }
  if (done == kLockVariants.size()) return true;
  for (std::size_t i = 0; i < done; ++i) xcb_ungrab_key(conn, keycode, root, modifiers | kLockVariants[i]);
  return false;
}

bool complete(const std::vector<KeyGrab>& grabs) { return grabs.size() == kActionCount; }

// The command channel's wake-up as a descriptor the service can poll beside
// the X connection. Shared with the channel's hook, so a sender that comes
// after the service has ended still writes to this descriptor.
class WakeFd {
 public:
  WakeFd() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~WakeFd() {
    if (fd_ >= 0) close(fd_);
  }
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;

  int fd() const { return fd_; }
  void post() const {
    const std::uint64_t one = 1;
    // A full counter already wakes the poll.
    [[maybe_unused]] const auto n = write(fd_, &one, sizeof one);
  }
  void drain() const {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = read(fd_, &count, sizeof count);
  }

 private:
  int fd_;
};

}  // namespace

std::optional<KeyLocation> locate_keysym(std::span<const std::uint32_t> keysyms, std::uint8_t per_keycode,
                                         std::uint8_t min_keycode, std::uint32_t keysym) {
  // A mapping without keysyms has no keycode for anything.
  if (per_keycode == 0) return std::nullopt;
  const std::size_t groups = keysyms.size() / per_keycode;
  for (std::size_t g = 0; g < groups && min_keycode + g <= 0xff; ++g) {
    bool found = false;
    bool unshifted = false;
    for (std::size_t column = 0; column < per_keycode; ++column) {
      if (keysyms[g * per_keycode + column] != keysym) continue;
      found = true;
      // Columns come in pairs per group: plain, then with Shift.
      if (column % 2 == 0) unshifted = true;
    }
    if (!found) continue;
    return KeyLocation{static_cast<std::uint8_t>(min_keycode + g), unshifted ? std::uint16_t{0} : settings::kShiftMask};
  }
  return std::nullopt;
}

std::vector<KeyGrab> grab_all(xcb_connection_t* conn, std::uint32_t root, const ShortcutChords& set) {
  std::vector<KeyGrab> grabs;
  const xcb_setup_t* setup = xcb_get_setup(conn);
  const std::uint8_t min_keycode = setup->min_keycode;
  const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  CPtr<xcb_get_keyboard_mapping_reply_t> mapping(
      xcb_get_keyboard_mapping_reply(conn, xcb_get_keyboard_mapping(conn, min_keycode, count), nullptr));
  if (!mapping) return grabs;
  const std::span<const std::uint32_t> keysyms(
      xcb_get_keyboard_mapping_keysyms(mapping.get()),
      static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(mapping.get())));
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const auto& chord = set.chords[i];
    if (!chord) continue;
    const std::optional<KeyLocation> key =
        locate_keysym(keysyms, mapping->keysyms_per_keycode, min_keycode, static_cast<std::uint32_t>(chord->key));
    if (!key) continue;
    const auto modifiers = static_cast<std::uint16_t>(chord->modifiers | key->extra_modifiers);
    if (!grab_variants(conn, root, key->keycode, modifiers)) continue;
    grabs.push_back(KeyGrab{modifiers, key->keycode, static_cast<GlobalShortcutAction>(i)});
  }
  xcb_flush(conn);
  return grabs;
}

void ungrab_all(xcb_connection_t* conn, std::uint32_t root, const std::vector<KeyGrab>& grabs) {
  for (const KeyGrab& grab : grabs) {
    for (std::uint16_t variant : kLockVariants) xcb_ungrab_key(conn, grab.keycode, root, grab.modifiers | variant);
  }
  // A round trip rather than a flush: by the time the service reports, the
  // server has let go of the keys, so another program may take them at once.
  CPtr<xcb_get_input_focus_reply_t> synced(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

void run_x11_service(ShortcutChords initial, xcb_connection_t* conn, std::uint32_t root,
                     Receiver<ShortcutChords> commands, Sender<HotkeyEvent> events, Receiver<bool> hold) {
  ShortcutChords current = std::move(initial);
  std::vector<KeyGrab> grabs;
  // While held the keys are let go; `grabs` stays empty and `current` is
  // grabbed again on release.
  bool held = false;
  if (current.enabled) {
    grabs = grab_all(conn, root, current);
    if (!complete(grabs)) {
      ungrab_all(conn, root, grabs);
      grabs.clear();
      events.send(hotkey_event::BindFailed{});
    }
  }
  Clock::time_point last_activation = Clock::now() - std::chrono::seconds(1);

  const auto on_key_press = [&](const xcb_key_press_event_t& press) {
    if (Clock::now() - last_activation < kRepeatGap) return;
    const auto state = static_cast<std::uint16_t>(press.state & ~(kLockMask | kMod2Mask));
    for (const KeyGrab& grab : grabs) {
      if (grab.keycode != press.detail || grab.modifiers != state) continue;
      events.send(hotkey_event::Activated{press.time, grab.action});
      last_activation = Clock::now();
      return;
    }
  };

  // Whether keys were in force when the hold began, so its end takes back
  // only those: a set that failed stays out of force.
  bool grabbed_before_hold = false;
  const auto set_held = [&](bool now) {
    if (now == held) return;
    held = now;
    if (held) grabbed_before_hold = !grabs.empty();
    ungrab_all(conn, root, grabs);
    grabs.clear();
    // A key another program took meanwhile stays free.
    if (!held && grabbed_before_hold && current.enabled) grabs = grab_all(conn, root, current);
  };

  // While held, a new set is grabbed only to learn whether it can be, and
  // let go again before its answer is sent: the one waiting for the answer
  // (a shortcut field, another program) finds the keys free.
  const auto let_go_if_held = [&] {
    if (!held) return;
    grabbed_before_hold = !grabs.empty();
    ungrab_all(conn, root, grabs);
    grabs.clear();
  };

  const auto apply = [&](ShortcutChords next) {
    ungrab_all(conn, root, grabs);
    grabs.clear();
    if (!next.enabled) {
      current = std::move(next);
      let_go_if_held();
      events.send(hotkey_event::Applied{true});
      return;
    }
    std::vector<KeyGrab> taken = grab_all(conn, root, next);
    if (complete(taken)) {
      current = std::move(next);
      grabs = std::move(taken);
      let_go_if_held();
      events.send(hotkey_event::Applied{true});
      return;
    }
    ungrab_all(conn, root, taken);
    // The shortcuts that were in force come back, as far as they still can.
    if (current.enabled) grabs = grab_all(conn, root, current);
    let_go_if_held();
    events.send(hotkey_event::BindFailed{});
    events.send(hotkey_event::Applied{false});
  };

  // Sleeps until the X server or the UI thread has something: key presses
  // arrive on the connection, commands and the end of the senders on the
  // wake descriptor.
  const auto wake = std::make_shared<WakeFd>();
  if (wake->fd() < 0) {
    xcb_disconnect(conn);
    return;
  }
  commands.set_wake([wake] { wake->post(); });
  hold.set_wake([wake] { wake->post(); });
  for (;;) {
    if (xcb_connection_has_error(conn) != 0) break;
    // Taken first: replies read while applying a command can leave events
    // in the library's queue, which the descriptor no longer shows.
    while (CPtr<xcb_generic_event_t> event{xcb_poll_for_event(conn)}) {
      if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
        on_key_press(*reinterpret_cast<const xcb_key_press_event_t*>(event.get()));
      }
    }
    if (xcb_connection_has_error(conn) != 0) break;
    // Taken before the commands: the UI thread lets go of a hold before it
    // sends the chords that a capture ended with.
    bool hold_now = false;
    if (hold.recv_until(hold_now, Clock::time_point::min()) == RecvStatus::Value) {
      set_held(hold_now);
      continue;
    }
    ShortcutChords next;
    const RecvStatus status = commands.recv_until(next, Clock::time_point::min());
    if (status == RecvStatus::Disconnected) break;
    if (status == RecvStatus::Value) {
      apply(std::move(next));
      continue;
    }
    pollfd waits[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {wake->fd(), POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) break;
    if ((waits[1].revents & POLLIN) != 0) wake->drain();
  }
  commands.set_wake({});
  hold.set_wake({});
  // The server drops the grabs of a closed connection.
  xcb_disconnect(conn);
}

}  // namespace melvo::hotkeys
