#include "platform/linux/floating/protocol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"

namespace melvo::floating {

// ---- Output state -----------------------------------------------------------

namespace {

void refresh_logical_size(OutputInfo& output) {
  if (output.logical_from_xdg) return;
  output.width = output.mode_width / output.scale;
  output.height = output.mode_height / output.scale;
}

}  // namespace

void output_geometry(OutputInfo& output, std::int32_t x, std::int32_t y) {
  if (!output.logical_from_xdg) {
    output.x = x;
    output.y = y;
  }
  refresh_logical_size(output);
}

void output_mode(OutputInfo& output, bool current, std::int32_t width, std::int32_t height) {
  if (current) {
    output.mode_width = width;
    output.mode_height = height;
  }
  refresh_logical_size(output);
}

void output_scale(OutputInfo& output, std::int32_t factor) {
  output.scale = factor >= 2 ? factor : 1;
  refresh_logical_size(output);
}

void output_name(OutputInfo& output, std::string name) {
  output.name = std::move(name);
  refresh_logical_size(output);
}

void xdg_logical_position(OutputInfo& output, std::int32_t x, std::int32_t y) {
  output.x = x;
  output.y = y;
}

void xdg_logical_size(OutputInfo& output, std::int32_t width, std::int32_t height) {
  output.width = width;
  output.height = height;
  output.logical_from_xdg = true;
}

// ---- Input ------------------------------------------------------------------

namespace {

constexpr std::uint32_t kModifierCodes[] = {29, 42, 54, 56, 97, 100, 125, 126};
constexpr std::uint32_t kSpaceKey = 57;

bool is_modifier(std::uint32_t code) {
  return std::find(std::begin(kModifierCodes), std::end(kModifierCodes), code) != std::end(kModifierCodes);
}

void queue(FloatingState& state, FloatingEvent::Tag tag, std::uint64_t key, WindowEvent event) {
  FloatingEvent e;
  e.tag = tag;
  e.key = key;
  e.event = std::move(event);
  state.events.push_back(std::move(e));
}

WindowEvent at(WindowEvent::Type type, float x, float y) {
  WindowEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

void pointer_enter(FloatingState& state, std::optional<std::uint64_t> window, std::uint32_t serial, float x, float y) {
  state.pointer_inside = window.has_value();
  state.pointer_window = window.value_or(0);
  state.pointer_serial = serial;
  state.pressed_buttons.clear();
  state.position_x = x;
  state.position_y = y;
  if (state.pointer_inside)
    queue(state, FloatingEvent::Tag::pointer, *window, at(WindowEvent::Type::pointer_moved, x, y));
}

void pointer_leave(FloatingState& state) {
  state.pressed_buttons.clear();
  if (state.pointer_inside) {
    queue(state, FloatingEvent::Tag::pointer, state.pointer_window, at(WindowEvent::Type::pointer_exited, 0, 0));
  }
  state.pointer_inside = false;
}

void pointer_motion(FloatingState& state, float x, float y) {
  state.position_x = x;
  state.position_y = y;
  if (state.pointer_inside) {
    WindowEvent e = at(WindowEvent::Type::pointer_moved, x, y);
    e.held = !state.pressed_buttons.empty();
    queue(state, FloatingEvent::Tag::pointer, state.pointer_window, std::move(e));
  }
}

void pointer_relative_motion(FloatingState& state, float dx, float dy) {
  // Only a drag follows it.
  if (!state.pointer_inside || state.pressed_buttons.empty()) return;
  WindowEvent e;
  e.type = WindowEvent::Type::pointer_moved_by;
  e.delta_x = dx;
  e.delta_y = dy;
  e.held = true;
  queue(state, FloatingEvent::Tag::pointer, state.pointer_window, std::move(e));
}

void pointer_button(FloatingState& state, std::uint32_t button, bool pressed, std::uint32_t time) {
  if (pressed && state.pointer_inside) {
    state.pressed_buttons.insert(button);
  } else {
    state.pressed_buttons.erase(button);
  }
  Qt::MouseButton mapped = Qt::NoButton;
  switch (button) {
    case 272:
      mapped = Qt::LeftButton;
      break;
    case 273:
      mapped = Qt::RightButton;
      break;
    case 274:
      mapped = Qt::MiddleButton;
      break;
    default:
      return;
  }
  if (!state.pointer_inside) return;
  WindowEvent e = at(pressed ? WindowEvent::Type::pointer_pressed : WindowEvent::Type::pointer_released,
                     state.position_x, state.position_y);
  e.button = mapped;
  e.time = time;
  queue(state, FloatingEvent::Tag::pointer, state.pointer_window, std::move(e));
}

void pointer_axis(FloatingState& state, bool vertical, float value) {
  if (!state.pointer_inside) return;
  WindowEvent e = at(WindowEvent::Type::pointer_scrolled, state.position_x, state.position_y);
  const float d = -value;
  e.delta_x = vertical ? 0 : d;
  e.delta_y = vertical ? d : 0;
  queue(state, FloatingEvent::Tag::pointer, state.pointer_window, std::move(e));
}

void keyboard_enter(FloatingState& state, wl_surface* surface, std::optional<std::uint64_t> window,
                    const std::vector<std::uint32_t>& pressed_keys) {
  state.held_modifiers.clear();
  for (std::uint32_t code : pressed_keys) {
    if (is_modifier(code)) state.held_modifiers.insert(code);
  }
  if (window) {
    WindowEvent e;
    e.type = WindowEvent::Type::active_changed;
    e.active = true;
    queue(state, FloatingEvent::Tag::keyboard, *window, std::move(e));
  }
  state.keyboard_focus = surface;
}

void keyboard_key(FloatingState& state, std::optional<std::uint64_t> focus_window, std::uint32_t key, bool pressed) {
  if (!focus_window) return;
  if (is_modifier(key)) {
    if (pressed) {
      state.held_modifiers.insert(key);
    } else {
      state.held_modifiers.erase(key);
    }
    return;
  }
  if (key == kSpaceKey && pressed && state.held_modifiers.empty()) {
    WindowEvent e;
    e.type = WindowEvent::Type::key_pressed;
    e.text = QStringLiteral(" ");
    queue(state, FloatingEvent::Tag::keyboard, *focus_window, std::move(e));
  }
}

void clear_keyboard_focus(FloatingState& state, std::optional<std::uint64_t> focus_window) {
  const bool had_focus = state.keyboard_focus != nullptr;
  state.keyboard_focus = nullptr;
  if (had_focus && focus_window) {
    WindowEvent e;
    e.type = WindowEvent::Type::active_changed;
    e.active = false;
    queue(state, FloatingEvent::Tag::keyboard, *focus_window, std::move(e));
  }
  state.held_modifiers.clear();
}

std::vector<FloatingEvent> coalesce_motion(std::vector<FloatingEvent> events) {
  std::vector<FloatingEvent> out;
  out.reserve(events.size());
  auto is_motion = [](const FloatingEvent& e) {
    return e.tag == FloatingEvent::Tag::pointer && e.event.type == WindowEvent::Type::pointer_moved && !e.event.held;
  };
  for (FloatingEvent& e : events) {
    if (is_motion(e) && !out.empty() && is_motion(out.back()) && out.back().key == e.key) {
      out.back() = std::move(e);
    } else {
      out.push_back(std::move(e));
    }
  }
  return out;
}

// ---- Protocol handlers ------------------------------------------------------

namespace protocol {

namespace {

FloatingState& state_of(void* data) { return static_cast<FloatingConnection*>(data)->state(); }

ObjectTag* tag_of(void* data) { return static_cast<ObjectTag*>(data); }

OutputInfo* output_of(void* data) {
  ObjectTag* tag = tag_of(data);
  auto& outputs = tag->connection->state().outputs;
  auto it = outputs.find(static_cast<std::uint32_t>(tag->key));
  // Events of an output that was removed are dropped; copies held by
  // windows keep the values they had.
  if (it == outputs.end()) return nullptr;
  // A later output announced under the same registry name has its own
  // objects; events of the old ones do not touch it.
  if (it->second.output.get() == nullptr) return nullptr;
  return &it->second;
}

bool is_output_of(void* data, wl_output* output) {
  OutputInfo* info = output_of(data);
  return info != nullptr && info->output.get() == output;
}

bool is_xdg_output_of(void* data, zxdg_output_v1* xdg) {
  OutputInfo* info = output_of(data);
  return info != nullptr && info->xdg_output.get() == xdg;
}

void on_output_geometry(void* data, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                        const char*, int32_t) {
  if (is_output_of(data, output)) output_geometry(*output_of(data), x, y);
}
void on_output_mode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (is_output_of(data, output)) output_mode(*output_of(data), (flags & WL_OUTPUT_MODE_CURRENT) != 0, width, height);
}
void on_output_done(void*, wl_output*) {}
void on_output_scale(void* data, wl_output* output, int32_t factor) {
  if (is_output_of(data, output)) output_scale(*output_of(data), factor);
}
void on_output_name(void* data, wl_output* output, const char* name) {
  if (is_output_of(data, output)) output_name(*output_of(data), name != nullptr ? name : "");
}
void on_output_description(void*, wl_output*, const char*) {}

const wl_output_listener output_listener = {on_output_geometry, on_output_mode, on_output_done,
                                            on_output_scale,    on_output_name, on_output_description};

void on_xdg_position(void* data, zxdg_output_v1* xdg, int32_t x, int32_t y) {
  if (is_xdg_output_of(data, xdg)) xdg_logical_position(*output_of(data), x, y);
}
void on_xdg_size(void* data, zxdg_output_v1* xdg, int32_t width, int32_t height) {
  if (is_xdg_output_of(data, xdg)) xdg_logical_size(*output_of(data), width, height);
}
void on_xdg_done(void*, zxdg_output_v1*) {}
void on_xdg_name(void* data, zxdg_output_v1* xdg, const char* name) {
  if (is_xdg_output_of(data, xdg)) output_of(data)->name = name != nullptr ? name : "";
}
void on_xdg_description(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdg_output_listener = {on_xdg_position, on_xdg_size, on_xdg_done, on_xdg_name,
                                                     on_xdg_description};

std::shared_ptr<zxdg_output_v1> make_xdg_output(FloatingConnection* connection, zxdg_output_manager_v1* manager,
                                                wl_output* output, std::uint32_t registry_name) {
  auto* tag = new ObjectTag{connection, registry_name, 0, 0};
  zxdg_output_v1* xdg = zxdg_output_manager_v1_get_xdg_output(manager, output);
  zxdg_output_v1_add_listener(xdg, &xdg_output_listener, tag);
  return std::shared_ptr<zxdg_output_v1>(xdg, [tag](zxdg_output_v1* p) {
    zxdg_output_v1_destroy(p);
    delete tag;
  });
}

// ---- Seat, pointer, keyboard --------------------------------------------------

FloatingConnection* connection_of(void* data) { return static_cast<FloatingConnection*>(data); }

void on_pointer_enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  FloatingState& state = state_of(data);
  const std::optional<std::uint64_t> key = surface_key(surface);
  pointer_enter(state, key, serial, static_cast<float>(wl_fixed_to_double(x)),
                static_cast<float>(wl_fixed_to_double(y)));
  if (key)
    connection_of(data)->show_cursor(serial, WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT,
                                     connection_of(data)->scale_of(*key));
}
void on_pointer_leave(void* data, wl_pointer*, uint32_t, wl_surface*) { pointer_leave(state_of(data)); }
void on_pointer_motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  pointer_motion(state_of(data), static_cast<float>(wl_fixed_to_double(x)), static_cast<float>(wl_fixed_to_double(y)));
}
void on_pointer_button(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state) {
  if (state != WL_POINTER_BUTTON_STATE_PRESSED && state != WL_POINTER_BUTTON_STATE_RELEASED) return;
  if (state_of(data).pointer_inside) state_of(data).button_serial = serial;
  pointer_button(state_of(data), button, state == WL_POINTER_BUTTON_STATE_PRESSED, time);
}
void on_pointer_axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL && axis != WL_POINTER_AXIS_HORIZONTAL_SCROLL) return;
  pointer_axis(state_of(data), axis == WL_POINTER_AXIS_VERTICAL_SCROLL, static_cast<float>(wl_fixed_to_double(value)));
}
void on_pointer_frame(void*, wl_pointer*) {}
void on_pointer_axis_source(void*, wl_pointer*, uint32_t) {}
void on_pointer_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void on_pointer_axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
void on_pointer_axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointer_listener = {
    on_pointer_enter, on_pointer_leave,       on_pointer_motion,    on_pointer_button,        on_pointer_axis,
    on_pointer_frame, on_pointer_axis_source, on_pointer_axis_stop, on_pointer_axis_discrete, on_pointer_axis_value120};

void on_relative_motion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                        wl_fixed_t, wl_fixed_t) {
  // The accelerated motion: the one the compositor moves its cursor by.
  pointer_relative_motion(state_of(data), static_cast<float>(wl_fixed_to_double(dx)),
                          static_cast<float>(wl_fixed_to_double(dy)));
}

const zwp_relative_pointer_v1_listener relative_pointer_listener = {on_relative_motion};

// The relative pointer of our pointer, once both the pointer and the
// manager are there, whichever came first.
void make_relative_pointer(FloatingConnection* connection) {
  FloatingState& state = connection->state();
  if (state.pointer == nullptr || state.relative_pointer_manager == nullptr || state.relative_pointer != nullptr)
    return;
  state.relative_pointer =
      zwp_relative_pointer_manager_v1_get_relative_pointer(state.relative_pointer_manager, state.pointer);
  zwp_relative_pointer_v1_add_listener(state.relative_pointer, &relative_pointer_listener, connection);
}

bool from_our_keyboard(FloatingState& state, wl_keyboard* keyboard) {
  return state.keyboard.has_value() && state.keyboard->second == keyboard;
}

void on_keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); }
void on_keyboard_enter(void* data, wl_keyboard* keyboard, uint32_t, wl_surface* surface, wl_array* keys) {
  FloatingState& state = state_of(data);
  if (!from_our_keyboard(state, keyboard)) return;
  std::vector<std::uint32_t> pressed;
  const auto* codes = static_cast<const std::uint32_t*>(keys->data);
  for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i) pressed.push_back(codes[i]);
  keyboard_enter(state, surface, surface_key(surface), pressed);
}
void on_keyboard_leave(void* data, wl_keyboard* keyboard, uint32_t, wl_surface* surface) {
  FloatingState& state = state_of(data);
  if (!from_our_keyboard(state, keyboard)) return;
  if (state.keyboard_focus != nullptr && state.keyboard_focus == surface) {
    clear_keyboard_focus(state, surface_key(surface));
  }
}
void on_keyboard_key(void* data, wl_keyboard* keyboard, uint32_t, uint32_t, uint32_t key, uint32_t key_state) {
  FloatingState& state = state_of(data);
  if (!from_our_keyboard(state, keyboard)) return;
  if (key_state != WL_KEYBOARD_KEY_STATE_PRESSED && key_state != WL_KEYBOARD_KEY_STATE_RELEASED) return;
  keyboard_key(state, surface_key(state.keyboard_focus), key, key_state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void on_keyboard_modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_keyboard_repeat(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener keyboard_listener = {on_keymap,       on_keyboard_enter,     on_keyboard_leave,
                                                on_keyboard_key, on_keyboard_modifiers, on_keyboard_repeat};

void on_seat_capabilities(void* data, wl_seat* seat, uint32_t caps) {
  constexpr uint32_t known = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_TOUCH;
  if ((caps & ~known) != 0) return;
  FloatingConnection* connection = connection_of(data);
  FloatingState& state = connection->state();
  if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && state.pointer == nullptr) {
    state.pointer = wl_seat_get_pointer(seat);
    state.pointer_seat = seat;
    wl_pointer_add_listener(state.pointer, &pointer_listener, connection);
    if (state.cursor_shape_manager != nullptr) {
      if (state.cursor_shape_device != nullptr) wp_cursor_shape_device_v1_destroy(state.cursor_shape_device);
      state.cursor_shape_device = wp_cursor_shape_manager_v1_get_pointer(state.cursor_shape_manager, state.pointer);
    }
    make_relative_pointer(connection);
  }
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && !state.keyboard) {
    wl_keyboard* keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard, &keyboard_listener, connection);
    state.keyboard = std::make_pair(seat, keyboard);
  } else if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && state.keyboard && state.keyboard->first == seat) {
    wl_keyboard* keyboard = state.keyboard->second;
    if (wl_keyboard_get_version(keyboard) >= 3) {
      wl_keyboard_release(keyboard);
    } else {
      wl_keyboard_destroy(keyboard);
    }
    state.keyboard.reset();
    wl_surface* focus = state.keyboard_focus;
    clear_keyboard_focus(state, surface_key(focus));
  }
}
void on_seat_name(void*, wl_seat*, const char*) {}

const wl_seat_listener seat_listener = {on_seat_capabilities, on_seat_name};

// ---- Registry ---------------------------------------------------------------

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t advertised, uint32_t cap) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(advertised, cap)));
}

void add_output(FloatingConnection* connection, wl_registry* registry, uint32_t name, uint32_t version) {
  FloatingState& state = connection->state();
  auto* tag = new ObjectTag{connection, name, 0, 0};
  auto* raw = bind<wl_output>(registry, name, &wl_output_interface, version, 4);
  wl_output_add_listener(raw, &output_listener, tag);
  OutputInfo info;
  info.name = "output-" + std::to_string(name);
  info.output = std::shared_ptr<wl_output>(raw, [tag](wl_output* p) {
    if (wl_output_get_version(p) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(p);
    } else {
      wl_output_destroy(p);
    }
    delete tag;
  });
  if (state.xdg_output_manager != nullptr) {
    info.xdg_output = make_xdg_output(connection, state.xdg_output_manager, raw, name);
  }
  state.outputs[name] = std::move(info);
}

// Globals this connection leaves unbound, named in
// MELVO_FLOATING_HIDDEN_GLOBALS (interface names between commas): a test
// meets a compositor that lacks them.
bool hidden_global(std::string_view iface) {
  static const std::string hidden = [] {
    const char* names = std::getenv("MELVO_FLOATING_HIDDEN_GLOBALS");
    return names != nullptr ? "," + std::string(names) + "," : std::string();
  }();
  return !hidden.empty() && hidden.find("," + std::string(iface) + ",") != std::string::npos;
}

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  FloatingConnection* connection = connection_of(data);
  FloatingState& state = connection->state();
  const std::string_view iface(interface);
  if (hidden_global(iface)) return;
  if (iface == wl_compositor_interface.name) {
    if (state.compositor != nullptr) wl_compositor_destroy(state.compositor);
    state.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (iface == wl_shm_interface.name) {
    if (state.shm != nullptr) wl_shm_destroy(state.shm);
    state.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (iface == wl_seat_interface.name) {
    auto* seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    wl_seat_add_listener(seat, &seat_listener, connection);
  } else if (iface == wl_output_interface.name) {
    add_output(connection, registry, name, version);
  } else if (iface == zwlr_layer_shell_v1_interface.name) {
    if (state.layer_shell != nullptr) zwlr_layer_shell_v1_destroy(state.layer_shell);
    state.layer_shell = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    state.layer_shell_version = std::min(version, 4u);
  } else if (iface == zxdg_output_manager_v1_interface.name) {
    auto* manager = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    for (auto& [registry_name, output] : state.outputs) {
      output.xdg_output = make_xdg_output(connection, manager, output.output.get(), registry_name);
    }
    if (state.xdg_output_manager != nullptr) zxdg_output_manager_v1_destroy(state.xdg_output_manager);
    state.xdg_output_manager = manager;
  } else if (iface == zwp_relative_pointer_manager_v1_interface.name) {
    if (state.relative_pointer_manager == nullptr) {
      state.relative_pointer_manager =
          bind<zwp_relative_pointer_manager_v1>(registry, name, &zwp_relative_pointer_manager_v1_interface, version, 1);
      make_relative_pointer(connection);
    }
  } else if (iface == wp_cursor_shape_manager_v1_interface.name) {
    if (state.cursor_shape_manager != nullptr) wp_cursor_shape_manager_v1_destroy(state.cursor_shape_manager);
    state.cursor_shape_manager =
        bind<wp_cursor_shape_manager_v1>(registry, name, &wp_cursor_shape_manager_v1_interface, version, 1);
  }
}

void on_global_remove(void* data, wl_registry*, uint32_t name) { state_of(data).outputs.erase(name); }

// ---- Surfaces, buffers, layer surfaces ----------------------------------------

void on_surface_enter(void*, wl_surface*, wl_output*) {}
void on_surface_leave(void*, wl_surface*, wl_output*) {}

// Queues an event of the object whose tag is `data`, with the tag's key,
// generation and slot: the pump decides whether it still applies.
void queue_tagged(void* data, FloatingEvent::Tag kind) {
  ObjectTag* tag = tag_of(data);
  FloatingEvent e;
  e.tag = kind;
  e.key = tag->key;
  e.slot = tag->slot;
  e.generation = tag->generation;
  tag->connection->state().events.push_back(std::move(e));
}

void on_buffer_release(void* data, wl_buffer*) { queue_tagged(data, FloatingEvent::Tag::buffer_released); }

void on_move_sync_done(void* data, wl_callback* callback, uint32_t) {
  queue_tagged(data, FloatingEvent::Tag::move_applied);
  delete tag_of(data);
  wl_callback_destroy(callback);
}

void on_layer_configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
  // The suggested size is not used: the window keeps its layout's size.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  queue_tagged(data, FloatingEvent::Tag::configure);
}

void on_layer_closed(void* data, zwlr_layer_surface_v1*) { queue_tagged(data, FloatingEvent::Tag::closed); }

}  // namespace

const wl_registry_listener registry_listener = {on_global, on_global_remove};
const wl_surface_listener surface_listener = {on_surface_enter, on_surface_leave};
const wl_buffer_listener buffer_listener = {on_buffer_release};
const wl_callback_listener move_sync_listener = {on_move_sync_done};
const zwlr_layer_surface_v1_listener layer_surface_listener = {on_layer_configure, on_layer_closed};

std::optional<std::uint64_t> surface_key(wl_surface* surface) {
  if (surface == nullptr) return std::nullopt;
  // Every surface on this connection is a floating window's; its listener
  // is ours and its user data the window's tag.
  if (wl_proxy_get_listener(reinterpret_cast<wl_proxy*>(surface)) != &surface_listener) return std::nullopt;
  auto* tag = static_cast<ObjectTag*>(wl_surface_get_user_data(surface));
  if (tag == nullptr) return std::nullopt;
  return tag->key;
}

}  // namespace protocol
}  // namespace melvo::floating
