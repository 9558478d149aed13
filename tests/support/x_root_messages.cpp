#include "support/x_root_messages.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace melvo::test {
namespace {

template <typename T>
using CPtr = std::unique_ptr<T, decltype(&std::free)>;

constexpr std::size_t kPiece = 20;

}  // namespace

RootMessages::RootMessages(Role role) : conn_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(conn_) != 0) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
  // Startup notification is broadcast with the property-change mask, the
  // window manager's requests with the substructure ones.
  std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  if (role == Role::window_manager) mask |= XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  CPtr<xcb_generic_error_t> error(
      xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, root, XCB_CW_EVENT_MASK, &mask)),
      &std::free);
  selected_ = !error;
}

RootMessages::~RootMessages() { xcb_disconnect(conn_); }

xcb_atom_t RootMessages::atom(const char* name) {
  CPtr<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                            nullptr),
      &std::free);
  return r ? r->atom : 0;
}

std::optional<xcb_client_message_event_t> RootMessages::next_message(std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    CPtr<xcb_generic_event_t> e(xcb_poll_for_event(conn_), &std::free);
    if (e) {
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        return *reinterpret_cast<xcb_client_message_event_t*>(e.get());
      }
      continue;
    }
    if (xcb_connection_has_error(conn_) != 0) return std::nullopt;
    pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
    ::poll(&fd, 1, 100);
  }
  return std::nullopt;
}

std::optional<std::string> RootMessages::next_startup_message(std::chrono::milliseconds within,
                                                              std::vector<xcb_client_message_event_t>& others) {
  const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atom("_NET_STARTUP_INFO");
  std::string text;
  xcb_window_t sender = 0;
  while (auto m = next_message(within)) {
    const bool piece = m->format == 8 && (sender == 0 ? m->type == begin : m->type == more && m->window == sender);
    if (!piece) {
      others.push_back(*m);
      continue;
    }
    sender = m->window;
    const char* bytes = reinterpret_cast<const char*>(m->data.data8);
    const std::size_t length = strnlen(bytes, kPiece);
    text.append(bytes, length);
    if (length < kPiece) {
      while (auto later = next_message(std::chrono::milliseconds(500))) others.push_back(*later);
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace melvo::test
