#pragma once

// The floating connection's protocol handlers. Private to this folder: it
// needs the generated protocol headers.

#include <cstdint>
#include <optional>

#include <wayland-client.h>

#include "cursor-shape-v1-client.h"
#include "relative-pointer-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace melvo::floating {

class FloatingConnection;

namespace protocol {

extern const wl_registry_listener registry_listener;
extern const wl_surface_listener surface_listener;
extern const wl_buffer_listener buffer_listener;
// A sync sent after a move's margins: its done queues move_applied.
extern const wl_callback_listener move_sync_listener;
extern const zwlr_layer_surface_v1_listener layer_surface_listener;

// The window key of one of our surfaces, or none.
std::optional<std::uint64_t> surface_key(wl_surface* surface);

}  // namespace protocol
}  // namespace melvo::floating
