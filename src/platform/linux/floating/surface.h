#pragma once

// One floating window: the layer surface it is shown as, its two
// shared-memory buffers, its size and place on its output, and the Qt
// Quick scene drawn into it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QWindow>

#include "platform/linux/floating/frame.h"
#include "platform/linux/floating/placement.h"
#include "platform/linux/floating/records.h"

class QQuickWindow;
struct wl_buffer;
struct wl_shm_pool;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace melvo::floating {

class FloatingConnection;

// Protocol object tags: what a handler learns from an object's user data.
struct ObjectTag {
  FloatingConnection* connection = nullptr;
  std::uint64_t key = 0;
  std::uint64_t generation = 0;
  std::uint64_t slot = 0;
};

// One shared-memory buffer of a window.
struct BufferSlot {
  std::unique_ptr<ShmFile> file;
  wl_shm_pool* pool = nullptr;
  wl_buffer* buffer = nullptr;
  std::unique_ptr<ObjectTag> tag;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool busy = false;
  ~BufferSlot();
};

class FloatingSurface : public QObject {
  Q_OBJECT

 public:
  FloatingSurface(std::shared_ptr<FloatingConnection> connection, std::uint64_t key, FloatingKind kind,
                  OutputInfo output);
  ~FloatingSurface() override;

  // The Qt window this surface serves (drawn off screen).
  QQuickWindow* window() const;
  // The window a component made for itself and that this surface stands in
  // for; looked up like the surface's own.
  void set_host_window(QWindow* window) { host_window_ = window; }
  QWindow* host_window() const { return host_window_; }
  // The item drawn; it is sized to the window, and its own size changes
  // resize the window.
  void set_content(QQuickItem* item);
  QQuickItem* content() const { return content_; }

  // Window operations.
  void set_visible(bool visible);
  bool visible() const { return visible_; }
  QPoint position() const;
  QSize size() const;
  void set_position_physical(QPoint position);
  void set_position_logical(QPointF position);
  void set_size_physical(QSize size);
  void set_size_logical(QSizeF size);
  void request_redraw() { needs_redraw_ = true; }
  void update_window_properties();
  // Shows the cursor for `shape` while the pointer is over this window.
  void set_mouse_cursor(Qt::CursorShape shape);
  // Compact player only: from now until the left button goes up the window
  // follows the pointer, the spot pressed staying under it.
  void begin_move();

  // Size and placement on the output, logical pixels.
  void set_size(float width, float height);
  void set_position(std::int32_t x, std::int32_t y, bool report);
  void place_on_show(std::optional<QPoint> fallback);
  void restore_placement(std::optional<FloatingPlacement> placement);
  void place_notice(std::string_view corner, float wanted_height);
  // Told the new margins after the user moved the window.
  void set_moved_hook(std::function<void(std::int32_t, std::int32_t)> hook) { moved_hook_ = std::move(hook); }

  std::uint64_t key() const { return key_; }
  FloatingKind kind() const { return kind_; }
  const OutputInfo& output() const { return output_; }
  float width() const { return width_; }
  float height() const { return height_; }
  std::int32_t margin_x() const { return margin_x_; }
  std::int32_t margin_y() const { return margin_y_; }
  const std::optional<FloatingPlacement>& placement() const { return placement_; }
  std::uint64_t layer_generation() const { return layer_generation_; }
  std::uint64_t buffer_generation() const { return buffer_generation_; }
  bool configured() const { return configured_; }
  bool dragging() const { return dragging_; }
  bool needs_redraw() const { return needs_redraw_; }
  zwlr_layer_surface_v1* layer_surface() const { return layer_surface_; }
  wl_surface* wayland_surface() const { return surface_; }

 signals:
  // The compositor closed the surface.
  void close_requested();
  // A frame was handed to the compositor.
  void frame_presented();

 protected:
  // Sees the drawn window's cursor changes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class FloatingConnection;

  // A press that the next one may make a double click: where (output
  // logical pixels) and when (compositor milliseconds).
  struct Press {
    Qt::MouseButton button = Qt::NoButton;
    std::uint32_t time = 0;
    float x = 0;
    float y = 0;
  };

  void destroy_surface();
  void drop_buffers();
  void apply_configure(std::uint64_t generation);
  void deliver(const WindowEvent& event);
  // The pointer is no longer over the window: nothing is held or hovered.
  void drop_hover();
  // Draws and commits one frame when due; false when it failed.
  bool draw();
  // Moves the window so the spot pressed is under the pointer again.
  void follow_pointer();
  // A drag's start at the left button's press at (x, y).
  void start_drag(float x, float y);
  // The compositor has placed the window by the margins of move `number`.
  void move_applied(std::uint64_t number);
  // Shows the drawn window's cursor when it is not the one already shown
  // since the pointer last entered.
  void sync_cursor();

  std::shared_ptr<FloatingConnection> connection_;
  OutputInfo output_;
  FrameRenderer renderer_;
  std::uint64_t key_ = 0;
  float width_ = 375;
  float height_ = 63;
  std::int32_t margin_x_ = 0;
  std::int32_t margin_y_ = 0;
  std::optional<FloatingPlacement> placement_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_surface_ = nullptr;
  std::unique_ptr<ObjectTag> surface_tag_;
  std::unique_ptr<ObjectTag> layer_tag_;
  std::array<std::unique_ptr<BufferSlot>, 2> buffers_;
  std::uint64_t layer_generation_ = 0;
  std::uint64_t buffer_generation_ = 0;
  float pointer_x_ = 0;
  float pointer_y_ = 0;
  std::optional<Press> last_press_;
  // From a press of the left button to its release: where the window
  // goes should the content move it.
  std::optional<WindowDrag> drag_;
  // The margins the compositor is known to have placed the window by,
  // which lag behind those a drag sends, and the moves sent since, by
  // number.
  std::int32_t applied_x_ = 0;
  std::int32_t applied_y_ = 0;
  std::uint64_t moves_sent_ = 0;
  std::vector<std::pair<std::uint64_t, QPoint>> moves_in_flight_;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> cursor_shown_;  // serial, shape
  // The input region the surface was last given: where its frame is drawn.
  std::optional<std::vector<QRect>> input_region_;
  Qt::MouseButtons held_buttons_;
  std::function<void(std::int32_t, std::int32_t)> moved_hook_;
  QPointer<QQuickItem> content_;
  QPointer<QWindow> host_window_;
  bool visible_ = false;
  bool configured_ = false;
  bool needs_redraw_ = true;
  bool dragging_ = false;
  bool resizing_from_content_ = false;
  FloatingKind kind_ = FloatingKind::none;
};

}  // namespace melvo::floating
