#pragma once

// What the floating connection, its protocol handlers, its windows and its
// pump share. Everything here lives on the UI thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <Qt>

struct wl_compositor;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wp_cursor_shape_device_v1;
struct wp_cursor_shape_manager_v1;
struct zwlr_layer_shell_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace melvo::floating {

// Which window a floating surface serves.
enum class FloatingKind : std::uint8_t { none = 0, compact = 1, notice = 2 };

// What the connection knows of one output. Copies share the protocol
// objects, which stay alive as long as any copy does, so a window keeps a
// usable record of an output that has gone away.
struct OutputInfo {
  std::string name;
  std::shared_ptr<wl_output> output;
  std::int32_t mode_width = 1920;
  std::int32_t mode_height = 1080;
  std::shared_ptr<zxdg_output_v1> xdg_output;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 1920;
  std::int32_t height = 1080;
  std::int32_t scale = 1;
  bool logical_from_xdg = false;
};

// Output state changes, as the wl_output and zxdg_output_v1 events bring
// them. The logical size follows the mode and scale until the xdg output
// has told it.
void output_geometry(OutputInfo& output, std::int32_t x, std::int32_t y);
void output_mode(OutputInfo& output, bool current, std::int32_t width, std::int32_t height);
void output_scale(OutputInfo& output, std::int32_t factor);
void output_name(OutputInfo& output, std::string name);
void xdg_logical_position(OutputInfo& output, std::int32_t x, std::int32_t y);
void xdg_logical_size(OutputInfo& output, std::int32_t width, std::int32_t height);

// The place the user gave a window: output name and margins.
struct FloatingPlacement {
  std::string output_name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const FloatingPlacement&) const = default;
};

// One input event for a floating window, in the window's logical pixels.
struct WindowEvent {
  enum class Type {
    pointer_moved,
    // The pointer's relative motion while a button is held (delta_x,
    // delta_y).
    pointer_moved_by,
    pointer_pressed,
    pointer_released,
    pointer_scrolled,
    pointer_exited,
    key_pressed,
    active_changed
  };
  Type type = Type::pointer_moved;
  float x = 0;
  float y = 0;
  Qt::MouseButton button = Qt::NoButton;
  float delta_x = 0;
  float delta_y = 0;
  QString text;
  bool active = false;
  // When a button went down or up, in the compositor's milliseconds.
  std::uint32_t time = 0;
  // A motion made while a button is down (a drag): kept whole.
  bool held = false;
};

// The queue between the protocol handlers and the pump.
struct FloatingEvent {
  enum class Tag : std::uint8_t {
    configure = 0,
    closed = 1,
    buffer_released = 2,
    pointer = 3,
    keyboard = 4,
    // The compositor has taken the margins sent with a move (generation:
    // the move's number).
    move_applied = 5
  };
  Tag tag = Tag::configure;
  std::uint64_t key = 0;
  std::uint64_t generation = 0;  // layer generation, or buffer generation
  std::uint64_t slot = 0;        // buffer slot of a release
  WindowEvent event;             // pointer and keyboard events
};

// Keeps only the last of each run of pointer motions of one window made
// with no button down. A drag keeps every motion: its first steps decide
// whether it moves the window before the pointer leaves the pressed part.
std::vector<FloatingEvent> coalesce_motion(std::vector<FloatingEvent> events);

// The dispatch state of the floating queue.
struct FloatingState {
  bool pointer_inside = false;
  std::uint64_t pointer_window = 0;
  std::vector<FloatingEvent> events;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layer_shell = nullptr;
  std::uint32_t layer_shell_version = 0;
  std::map<std::uint32_t, OutputInfo> outputs;
  zxdg_output_manager_v1* xdg_output_manager = nullptr;
  wp_cursor_shape_manager_v1* cursor_shape_manager = nullptr;
  wp_cursor_shape_device_v1* cursor_shape_device = nullptr;
  wl_pointer* pointer = nullptr;
  // The pointer's relative motion, where the compositor offers it.
  zwp_relative_pointer_manager_v1* relative_pointer_manager = nullptr;
  zwp_relative_pointer_v1* relative_pointer = nullptr;
  // A drag showed that the compositor measures the positions of a held
  // button from where the surface was at the press.
  bool held_positions_from_press = false;
  std::optional<std::pair<wl_seat*, wl_keyboard*>> keyboard;
  wl_surface* keyboard_focus = nullptr;
  std::set<std::uint32_t> held_modifiers;
  float position_x = 0;
  float position_y = 0;
  std::uint32_t pointer_serial = 0;
  // The seat of the pointer, and the serial of its last button event on
  // one of our surfaces: the proof of a user's action an activation token
  // is asked with.
  wl_seat* pointer_seat = nullptr;
  std::uint32_t button_serial = 0;
  // Buttons down over one of our surfaces (Linux input codes).
  std::set<std::uint32_t> pressed_buttons;
};

// Input as the pointer and keyboard handlers apply it to the state. A
// surface is given by the key of its floating window, or none when it is
// not one of ours. Each queues the window events it causes.
void pointer_enter(FloatingState& state, std::optional<std::uint64_t> window, std::uint32_t serial, float x, float y);
void pointer_leave(FloatingState& state);
void pointer_motion(FloatingState& state, float x, float y);
void pointer_relative_motion(FloatingState& state, float dx, float dy);
void pointer_button(FloatingState& state, std::uint32_t button, bool pressed, std::uint32_t time);
void pointer_axis(FloatingState& state, bool vertical, float value);
void keyboard_enter(FloatingState& state, wl_surface* surface, std::optional<std::uint64_t> window,
                    const std::vector<std::uint32_t>& pressed_keys);
void keyboard_key(FloatingState& state, std::optional<std::uint64_t> focus_window, std::uint32_t key, bool pressed);
// Ends keyboard focus; `focus_window` is the key of the focused surface's
// window, when it is one of ours.
void clear_keyboard_focus(FloatingState& state, std::optional<std::uint64_t> focus_window);

}  // namespace melvo::floating
