#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace melvo::test {

// Reads the client messages sent to the root window of the current DISPLAY,
// as the window manager and a launcher see them. As the window manager it
// takes substructure redirect, which only one client may hold and which
// keeps other clients' windows from mapping; otherwise it only listens.
class RootMessages {
 public:
  enum class Role { listener, window_manager };
  explicit RootMessages(Role role = Role::listener);
  ~RootMessages();
  RootMessages(const RootMessages&) = delete;
  RootMessages& operator=(const RootMessages&) = delete;

  bool ready() const { return selected_; }
  xcb_atom_t atom(const char* name);

  // The next client message, waiting up to `within`.
  std::optional<xcb_client_message_event_t> next_message(std::chrono::milliseconds within);

  // The next startup notification message ("remove: ID=…"), put together
  // from its 20-byte pieces (the first of type _NET_STARTUP_INFO_BEGIN, the
  // rest _NET_STARTUP_INFO from the same window, up to the zero byte); the
  // other client messages met meanwhile, and in the next half second, go to
  // `others`.
  std::optional<std::string> next_startup_message(std::chrono::milliseconds within,
                                                  std::vector<xcb_client_message_event_t>& others);

 private:
  xcb_connection_t* conn_;
  bool selected_ = false;
};

}  // namespace melvo::test
