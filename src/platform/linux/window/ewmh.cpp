#include "platform/linux/window/ewmh.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>

#include "platform/linux/native_window.h"
#include "platform/linux/threads.h"

namespace {

// A reply of xcb's, which the caller frees.
template <typename T>
using CReply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

namespace melvo::window {
namespace {

constexpr std::uint32_t kAdd = 1;              // _NET_WM_STATE_ADD
constexpr std::uint32_t kFromApplication = 1;  // source indication
constexpr std::uint32_t kManagerMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;

// One connection to DISPLAY with the root window of its screen; closes
// itself.
class Connection {
 public:
  Connection() {
    int screen = 0;
    conn_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(conn_) != 0) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
      if (i == screen) root_ = it.data->root;
    }
  }
  ~Connection() { xcb_disconnect(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return root_ != 0 && xcb_connection_has_error(conn_) == 0; }

  std::optional<xcb_atom_t> atom(std::string_view name) {
    CReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr),
        &std::free);
    if (!reply) return std::nullopt;
    return reply->atom;
  }

  // Sends the client message about `window` to the root window, for the
  // window manager, and waits until the server has taken it: the connection
  // closes right after, and a server that sees the close before it has read
  // the request drops the request with the client.
  void send(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event = message(window, type, 32);
    std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
    CReply<xcb_generic_error_t> error(
        xcb_request_check(conn_,
                          xcb_send_event_checked(conn_, 0, root_, kManagerMask, reinterpret_cast<const char*>(&event))),
        &std::free);
  }

  // Broadcasts `text` with its closing zero byte to every client that
  // listens on the root window, as startup notification does: 20 bytes a
  // message, the first of type `begin`, the rest of type `more`, each from
  // a window of the sender's own that exists for the broadcast. Waits
  // until the server has taken them, as send() does.
  void broadcast(std::string_view text, xcb_atom_t begin, xcb_atom_t more) {
    const xcb_window_t sender = xcb_generate_id(conn_);
    const std::uint32_t override_redirect = 1;
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, sender, root_, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
    std::string bytes(text);
    bytes.push_back('\0');
    constexpr std::size_t kChunk = 20;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
      xcb_client_message_event_t event = message(sender, at == 0 ? begin : more, 8);
      std::memcpy(event.data.data8, bytes.data() + at, std::min(kChunk, bytes.size() - at));
      xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    CReply<xcb_generic_error_t> error(xcb_request_check(conn_, xcb_destroy_window_checked(conn_, sender)), &std::free);
  }

 private:
  static xcb_client_message_event_t message(xcb_window_t window, xcb_atom_t type, std::uint8_t format) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.sequence = 0;
    event.window = window;
    event.type = type;
    return event;
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
};

// Interns the atoms one after the other; none when any fails.
std::optional<std::vector<xcb_atom_t>> atoms(Connection& c, std::initializer_list<std::string_view> names) {
  std::vector<xcb_atom_t> out;
  for (std::string_view name : names) {
    const std::optional<xcb_atom_t> a = c.atom(name);
    if (!a) return std::nullopt;
    out.push_back(*a);
  }
  return out;
}

}  // namespace

void set_keep_above(std::uint32_t id) {
  Connection c;
  if (!c.ok()) return;
  const auto a = atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_ABOVE"});
  if (!a) return;
  c.send(id, (*a)[0], {kAdd, (*a)[1], 0, kFromApplication, 0});
}

void set_skip_taskbar(std::uint32_t id) {
  Connection c;
  if (!c.ok()) return;
  const auto a = atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
  if (!a) return;
  c.send(id, (*a)[0], {kAdd, (*a)[1], (*a)[2], kFromApplication, 0});
}

void activate_x11(std::uint32_t id, std::uint32_t timestamp) {
  Connection c;
  if (!c.ok()) return;
  const auto a = atoms(c, {"_NET_ACTIVE_WINDOW"});
  if (!a) return;
  // Word 2 is the requester's active window: none.
  c.send(id, (*a)[0], {kFromApplication, timestamp, 0, 0, 0});
}

std::optional<std::uint32_t> startup_id_time(std::string_view startup_id) {
  constexpr std::string_view kTime = "_TIME";
  const std::size_t at = startup_id.rfind(kTime);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startup_id.substr(at + kTime.size());
  std::uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return time;
}

void end_startup_x11(std::uint32_t id, const std::string& startup_id) { end_startups_x11(id, {startup_id}); }

void end_startups_x11(std::uint32_t id, const std::vector<std::string>& startup_ids) {
  if (startup_ids.empty()) return;
  Connection c;
  if (!c.ok()) return;
  const auto a = atoms(c, {"_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO", "_NET_ACTIVE_WINDOW"});
  if (!a) return;
  std::optional<std::uint32_t> latest_time;
  for (const std::string& startup_id : startup_ids) {
    c.broadcast("remove: ID=" + startup_id, (*a)[0], (*a)[1]);
    if (const auto time = startup_id_time(startup_id)) latest_time = time;
  }
  if (latest_time) c.send(id, (*a)[2], {kFromApplication, *latest_time, 0, 0, 0});
}

namespace {

// The one thread that ends start-up sequences. It is started when ids
// come while none runs and ends once no id waits; never destroyed, since
// the detached thread may still run while the program's statics go.
class StartupWorker {
 public:
  static StartupWorker& get() {
    static auto* worker = new StartupWorker();
    return *worker;
  }

  void post(std::uint32_t id, std::vector<std::string> startup_ids) {
    std::lock_guard lock(mutex_);
    window_ = id;
    for (std::string& startup_id : startup_ids) waiting_.push_back(std::move(startup_id));
    if (waiting_.size() > kStartupIdsPerRound)
      waiting_.erase(waiting_.begin(), waiting_.end() - static_cast<std::ptrdiff_t>(kStartupIdsPerRound));
    if (running_ || waiting_.empty()) return;
    try {
      std::thread([this] { run(); }).detach();
      running_ = true;
    } catch (const std::system_error&) {
      waiting_.clear();  // without a thread the launchers' feedback times out by itself
    }
  }

 private:
  void run() {
    platform::set_thread_name("melvo-x11-startup");
    for (;;) {
      std::uint32_t id = 0;
      std::vector<std::string> round;
      {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
          running_ = false;
          return;
        }
        id = window_;
        round.swap(waiting_);
      }
      end_startups_x11(id, round);
    }
  }

  std::mutex mutex_;  // guards the rest
  std::uint32_t window_ = 0;
  std::vector<std::string> waiting_;
  bool running_ = false;
};

}  // namespace

void end_startups_later(std::uint32_t id, std::vector<std::string> startup_ids) {
  StartupWorker::get().post(id, std::move(startup_ids));
}

}  // namespace melvo::window

namespace melvo::surfaces {
namespace {

template <typename F>
void spawn_for(const QWindow& w, const char* thread_name, F body) {
  const NativeWindowId native = native_window_id(w);
  if (native.kind != NativeWindowId::Kind::X11) return;
  try {
    std::thread([thread_name, id = native.x11_id, body] {
      platform::set_thread_name(thread_name);
      body(id);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the window simply keeps its state.
  }
}

}  // namespace

void spawn_keep_above(const QWindow& w) { spawn_for(w, "melvo-x11-keep-above", window::set_keep_above); }

void spawn_skip_taskbar(const QWindow& w) { spawn_for(w, "melvo-x11-taskbar", window::set_skip_taskbar); }

void spawn_activate_x11(const QWindow& w, std::uint32_t timestamp) {
  spawn_for(w, "melvo-x11-activate", [timestamp](std::uint32_t id) { window::activate_x11(id, timestamp); });
}

void spawn_end_startups(const QWindow& w, std::vector<std::string> startup_ids) {
  const NativeWindowId native = native_window_id(w);
  if (native.kind != NativeWindowId::Kind::X11) return;
  window::end_startups_later(native.x11_id, std::move(startup_ids));
}

namespace {

// The toolkit's own X connection, so that what is sent on it reaches the
// server in order with the toolkit's requests about the window; none off
// X11 or before the window exists natively.
struct ToolkitWindow {
  xcb_connection_t* conn = nullptr;
  xcb_window_t id = 0;
};

std::optional<ToolkitWindow> toolkit_window(const QWindow& w) {
  const NativeWindowId native = native_window_id(w);
  if (native.kind != NativeWindowId::Kind::X11 || qGuiApp == nullptr) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* conn = x11 != nullptr ? x11->connection() : nullptr;
  if (conn == nullptr) return std::nullopt;
  return ToolkitWindow{conn, native.x11_id};
}

// The atoms of `names`, in order; empty when any is missing.
std::vector<xcb_atom_t> intern_atoms(xcb_connection_t* conn, const std::vector<std::string_view>& names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (std::string_view name : names)
    cookies.push_back(xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.data()));
  std::vector<xcb_atom_t> atoms;
  for (xcb_intern_atom_cookie_t cookie : cookies) {
    CReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn, cookie, nullptr), &std::free);
    if (reply) atoms.push_back(reply->atom);
  }
  if (atoms.size() != names.size()) atoms.clear();
  return atoms;
}

}  // namespace

void mark_unmapped_window(const QWindow& w, bool keep_above) {
  if (w.isVisible()) return;
  const std::optional<ToolkitWindow> toolkit = toolkit_window(w);
  if (!toolkit) return;
  xcb_connection_t* conn = toolkit->conn;

  std::vector<std::string_view> names = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
  if (keep_above) names.emplace_back("_NET_WM_STATE_ABOVE");
  const std::vector<xcb_atom_t> atoms = intern_atoms(conn, names);
  if (atoms.empty()) return;

  // What the window carries already stays.
  std::vector<xcb_atom_t> states;
  CReply<xcb_get_property_reply_t> current(
      xcb_get_property_reply(conn, xcb_get_property(conn, 0, toolkit->id, atoms[0], XCB_ATOM_ATOM, 0, 1024), nullptr),
      &std::free);
  if (current && current->type == XCB_ATOM_ATOM && current->format == 32) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
    states.assign(held, held + xcb_get_property_value_length(current.get()) / 4);
  }
  for (std::size_t i = 1; i < atoms.size(); ++i) {
    if (std::find(states.begin(), states.end(), atoms[i]) == states.end()) states.push_back(atoms[i]);
  }
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, toolkit->id, atoms[0], XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(conn);
}

bool mark_notification_window(const QWindow& w) {
  const std::optional<ToolkitWindow> toolkit = toolkit_window(w);
  if (!toolkit) return false;
  xcb_connection_t* conn = toolkit->conn;
  const std::vector<xcb_atom_t> atoms =
      intern_atoms(conn, {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_USER_TIME"});
  if (atoms.empty()) return false;
  // The notification type alone: not the toolkit's utility, override and
  // normal types, which window managers read as an ordinary tool window.
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, toolkit->id, atoms[0], XCB_ATOM_ATOM, 32, 1, &atoms[1]);
  // Only the input flag, and no input: the toolkit adds an initial state.
  const std::array<std::uint32_t, 9> hints = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, toolkit->id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      static_cast<std::uint32_t>(hints.size()), hints.data());
  // A user time of 0: the window is not to take the focus when it maps.
  const std::uint32_t never = 0;
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, toolkit->id, atoms[2], XCB_ATOM_CARDINAL, 32, 1, &never);
  return xcb_flush(conn) > 0;
}

}  // namespace melvo::surfaces
