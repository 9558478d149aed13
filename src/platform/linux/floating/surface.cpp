#include "platform/linux/floating/surface.h"

#include <cmath>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWheelEvent>

#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/placement.h"
#include "platform/linux/floating/protocol.h"

namespace melvo::floating {

namespace {

constexpr char kCompactNamespace[] = "io.github.qorvath.Melvo.compact";
constexpr char kNoticeNamespace[] = "io.github.qorvath.Melvo.notice";
// One wheel step of the compositor (10 units) is one step of Qt (120).
constexpr float kAngleUnitsPerAxisUnit = 12;

}  // namespace

BufferSlot::~BufferSlot() {
  if (buffer != nullptr) wl_buffer_destroy(buffer);
  if (pool != nullptr) wl_shm_pool_destroy(pool);
}

FloatingSurface::FloatingSurface(std::shared_ptr<FloatingConnection> connection, std::uint64_t key, FloatingKind kind,
                                 OutputInfo output)
    : connection_(std::move(connection)), output_(std::move(output)), key_(key), kind_(kind) {
  width_ = 375;
  height_ = kind == FloatingKind::notice ? 85 : 63;
  renderer_.set_geometry(QSizeF(width_, height_), output_.scale);
  auto redraw = [this] { needs_redraw_ = true; };
  QObject::connect(renderer_.control(), &QQuickRenderControl::renderRequested, this, redraw);
  QObject::connect(renderer_.control(), &QQuickRenderControl::sceneChanged, this, redraw);
  // Qt Quick sets the cursor of the item under the pointer on the drawn
  // window, which tells of it with a cursor-change event.
  renderer_.window()->installEventFilter(this);
}

FloatingSurface::~FloatingSurface() {
  destroy_surface();
  drop_buffers();
  connection_->flush();
}

QQuickWindow* FloatingSurface::window() const { return renderer_.window(); }

void FloatingSurface::set_content(QQuickItem* item) {
  if (content_) QObject::disconnect(content_, nullptr, this, nullptr);
  content_ = item;
  if (item == nullptr) return;
  item->setParentItem(renderer_.root());
  // The content's own size is the size its layout asks for.
  if (item->width() > 0 && item->height() > 0)
    set_size(static_cast<float>(item->width()), static_cast<float>(item->height()));
  item->setSize(QSizeF(width_, height_));
  QObject::connect(item, &QQuickItem::widthChanged, this, &FloatingSurface::update_window_properties);
  QObject::connect(item, &QQuickItem::heightChanged, this, &FloatingSurface::update_window_properties);
  needs_redraw_ = true;
}

void FloatingSurface::update_window_properties() {
  if (!content_ || resizing_from_content_) return;
  resizing_from_content_ = true;
  set_size(static_cast<float>(content_->width()), static_cast<float>(content_->height()));
  resizing_from_content_ = false;
}

void FloatingSurface::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  FloatingState& state = connection_->state();
  if (visible) {
    connection_->end_failure_streak();
    restore_placement(placement_);
    if (kind_ == FloatingKind::compact) place_on_show(std::nullopt);
    ++layer_generation_;
    destroy_surface();
    input_region_.reset();
    surface_ = wl_compositor_create_surface(state.compositor);
    surface_tag_ = std::make_unique<ObjectTag>(ObjectTag{connection_.get(), key_, 0, 0});
    wl_surface_add_listener(surface_, &protocol::surface_listener, surface_tag_.get());
    layer_surface_ = zwlr_layer_shell_v1_get_layer_surface(
        state.layer_shell, surface_, output_.output.get(), ZWLR_LAYER_SHELL_V1_LAYER_TOP,
        kind_ == FloatingKind::compact ? kCompactNamespace : kNoticeNamespace);
    layer_tag_ = std::make_unique<ObjectTag>(ObjectTag{connection_.get(), key_, layer_generation_, 0});
    zwlr_layer_surface_v1_add_listener(layer_surface_, &protocol::layer_surface_listener, layer_tag_.get());
    zwlr_layer_surface_v1_set_anchor(layer_surface_,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_surface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_surface_, kind_ == FloatingKind::compact ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                                       : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(layer_surface_, saturate_u32(width_), saturate_u32(height_));
    zwlr_layer_surface_v1_set_margin(layer_surface_, margin_y_, 0, 0, margin_x_);
    wl_surface_set_buffer_scale(surface_, output_.scale);
    // No buffer yet: this commit asks for the first configure.
    wl_surface_commit(surface_);
    needs_redraw_ = true;
    connection_->watch();
  } else {
    // No leave follows from the compositor once the surface is gone: a
    // window hidden under the pointer would come back with the control it
    // was hidden from still lit and its tooltip open.
    drop_hover();
    configured_ = false;
    dragging_ = false;
    drag_.reset();
    ++buffer_generation_;
    destroy_surface();
    drop_buffers();
  }
  connection_->flush();
}

void FloatingSurface::destroy_surface() {
  FloatingState& state = connection_->state();
  if (surface_ != nullptr) {
    if (state.keyboard_focus == surface_) clear_keyboard_focus(state, key_);
    if (state.pointer_inside && state.pointer_window == key_) state.pointer_inside = false;
  }
  if (layer_surface_ != nullptr) zwlr_layer_surface_v1_destroy(layer_surface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  layer_surface_ = nullptr;
  surface_ = nullptr;
  layer_tag_.reset();
  surface_tag_.reset();
}

void FloatingSurface::drop_buffers() {
  for (auto& slot : buffers_) slot.reset();
}

QPoint FloatingSurface::position() const { return physical_position(output_, margin_x_, margin_y_); }

QSize FloatingSurface::size() const { return physical_size(width_, height_, output_.scale); }

void FloatingSurface::set_position_physical(QPoint position) {
  const auto [x, y] = margins_of_physical(output_, position.x(), position.y());
  set_position(x, y, false);
}

void FloatingSurface::set_position_logical(QPointF position) {
  const double s = std::max(output_.scale, 1);
  set_position_physical(QPoint(saturate_i32(position.x() * s), saturate_i32(position.y() * s)));
}

void FloatingSurface::set_size_physical(QSize size) {
  const float s = static_cast<float>(std::max(output_.scale, 1));
  set_size(static_cast<float>(size.width()) / s, static_cast<float>(size.height()) / s);
}

void FloatingSurface::set_size_logical(QSizeF size) {
  set_size(static_cast<float>(size.width()), static_cast<float>(size.height()));
}

void FloatingSurface::set_size(float width, float height) {
  const auto [w, h] = clamp_size(width, height);
  const bool same = w == width_ && h == height_;
  width_ = w;
  height_ = h;
  if (same) return;
  renderer_.set_geometry(QSizeF(width_, height_), output_.scale);
  ++buffer_generation_;
  drop_buffers();
  needs_redraw_ = true;
  if (surface_ != nullptr) {
    zwlr_layer_surface_v1_set_size(layer_surface_, saturate_u32(width_), saturate_u32(height_));
    wl_surface_commit(surface_);
  }
}

void FloatingSurface::set_position(std::int32_t x, std::int32_t y, bool report) {
  const auto [nx, ny] = clamp_margins(output_, width_, height_, x, y);
  if (nx == margin_x_ && ny == margin_y_) return;
  margin_x_ = nx;
  margin_y_ = ny;
  if (surface_ != nullptr) {
    zwlr_layer_surface_v1_set_margin(layer_surface_, ny, 0, 0, nx);
    wl_surface_commit(surface_);
  }
  if (report) {
    placement_ = FloatingPlacement{output_.name, nx, ny};
    if (moved_hook_) moved_hook_(nx, ny);
  }
}

void FloatingSurface::place_on_show(std::optional<QPoint> fallback) {
  if (placement_) {
    set_position(margin_x_, margin_y_, false);
    return;
  }
  const auto [x, y] = compact_show_margins(output_, width_, height_, fallback);
  set_position(x, y, false);
}

void FloatingSurface::restore_placement(std::optional<FloatingPlacement> placement) {
  placement_ = std::move(placement);
  output_ = connection_->choose_output(placement_ ? std::optional<std::string>(placement_->output_name) : std::nullopt);
  if (placement_) set_position(placement_->x, placement_->y, false);
}

void FloatingSurface::place_notice(std::string_view corner, float wanted_height) {
  const auto [x, y] = notice_margins(output_, width_, height_, corner, wanted_height);
  set_position(x, y, false);
}

void FloatingSurface::set_mouse_cursor(Qt::CursorShape shape) {
  const FloatingState& state = connection_->state();
  if (!state.pointer_inside || state.pointer_window != key_) return;
  const std::uint32_t code = cursor_shape_code(shape);
  connection_->show_cursor(state.pointer_serial, code, output_.scale);
  cursor_shown_ = std::make_pair(state.pointer_serial, code);
}

void FloatingSurface::sync_cursor() {
  const FloatingState& state = connection_->state();
  if (!state.pointer_inside || state.pointer_window != key_) return;
  const Qt::CursorShape shape = renderer_.window()->cursor().shape();
  if (cursor_shown_ == std::make_pair(state.pointer_serial, cursor_shape_code(shape))) return;
  set_mouse_cursor(shape);
}

bool FloatingSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == renderer_.window() && event->type() == QEvent::CursorChange) sync_cursor();
  return QObject::eventFilter(watched, event);
}

void FloatingSurface::start_drag(float x, float y) {
  std::vector<QRect> layout;
  for (const auto& [name, output] : connection_->state().outputs)
    layout.emplace_back(output.x - output_.x, output.y - output_.y, output.width, output.height);
  if (layout.empty()) layout.emplace_back(0, 0, output_.width, output_.height);
  drag_.emplace(QPoint(margin_x_, margin_y_), QPointF(x, y), QSize(output_.width, output_.height), std::move(layout),
                connection_->state().held_positions_from_press);
  applied_x_ = margin_x_;
  applied_y_ = margin_y_;
  moves_in_flight_.clear();
}

void FloatingSurface::begin_move() {
  if (kind_ != FloatingKind::compact) return;
  // The move begins once the pointer has left the pressed spot by a few
  // pixels; anchored there, the window jumps back under the pointer.
  if (!drag_ || !held_buttons_.testFlag(Qt::LeftButton)) start_drag(pointer_x_, pointer_y_);
  dragging_ = true;
}

void FloatingSurface::follow_pointer() {
  const std::int32_t before_x = margin_x_;
  const std::int32_t before_y = margin_y_;
  const QPoint target = drag_->target();
  set_position(target.x(), target.y(), true);
  if (margin_x_ == before_x && margin_y_ == before_y) return;
  if (surface_ == nullptr) return;
  wl_callback* sync = connection_->sync();
  wl_callback_add_listener(sync, &protocol::move_sync_listener,
                           new ObjectTag{connection_.get(), key_, ++moves_sent_, 0});
  moves_in_flight_.emplace_back(moves_sent_, QPoint(margin_x_, margin_y_));
}

void FloatingSurface::move_applied(std::uint64_t number) {
  while (!moves_in_flight_.empty() && moves_in_flight_.front().first <= number) {
    if (moves_in_flight_.front().first == number) {
      applied_x_ = moves_in_flight_.front().second.x();
      applied_y_ = moves_in_flight_.front().second.y();
    }
    moves_in_flight_.erase(moves_in_flight_.begin());
  }
}

void FloatingSurface::apply_configure(std::uint64_t) {
  configured_ = true;
  renderer_.set_geometry(QSizeF(width_, height_), output_.scale);
  if (content_) content_->setSize(QSizeF(width_, height_));
  needs_redraw_ = true;
}

void FloatingSurface::deliver(const WindowEvent& event) {
  QQuickWindow* target = renderer_.window();
  const float s = static_cast<float>(renderer_.scale());
  const QPointF at(event.x * s, event.y * s);
  const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
  switch (event.type) {
    case WindowEvent::Type::pointer_moved: {
      pointer_x_ = event.x;
      pointer_y_ = event.y;
      if (drag_) {
        drag_->moved_to(QPointF(event.x, event.y), QPoint(applied_x_, applied_y_));
        if (drag_->press_origin()) connection_->state().held_positions_from_press = true;
      }
      const bool was_dragging = dragging_;
      if (dragging_) follow_pointer();
      // As Qt does: a pointer that strays from the pressed spot makes the
      // next press a first click again.
      const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
      if (last_press_ && (std::abs(margin_x_ + event.x - last_press_->x) > distance ||
                          std::abs(margin_y_ + event.y - last_press_->y) > distance)) {
        last_press_.reset();
      }
      QMouseEvent e(QEvent::MouseMove, at, at, at, Qt::NoButton, held_buttons_, Qt::NoModifier, mouse);
      QCoreApplication::sendEvent(target, &e);
      // A move the content began on this motion catches up with it at once.
      if (dragging_ && !was_dragging) follow_pointer();
      sync_cursor();
      break;
    }
    case WindowEvent::Type::pointer_pressed: {
      // The compositor sends plain presses; a second press of the same
      // button soon enough and near enough is also a double click, as Qt
      // makes it from a window system's presses.
      const float x = static_cast<float>(margin_x_) + event.x;
      const float y = static_cast<float>(margin_y_) + event.y;
      const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
      const auto interval = static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      const bool double_click = last_press_ && last_press_->button == event.button &&
                                event.time - last_press_->time < interval && std::abs(x - last_press_->x) <= distance &&
                                std::abs(y - last_press_->y) <= distance;
      held_buttons_ |= event.button;
      if (event.button == Qt::LeftButton) start_drag(event.x, event.y);
      QMouseEvent e(QEvent::MouseButtonPress, at, at, at, event.button, held_buttons_, Qt::NoModifier, mouse);
      e.setTimestamp(event.time);
      QCoreApplication::sendEvent(target, &e);
      if (double_click) {
        // A third press starts over.
        last_press_.reset();
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, at, at, event.button, held_buttons_, Qt::NoModifier, mouse);
        twice.setTimestamp(event.time);
        QCoreApplication::sendEvent(target, &twice);
      } else {
        last_press_ = Press{event.button, event.time, x, y};
      }
      sync_cursor();
      break;
    }
    case WindowEvent::Type::pointer_released: {
      held_buttons_ &= ~event.button;
      QMouseEvent e(QEvent::MouseButtonRelease, at, at, at, event.button, held_buttons_, Qt::NoModifier, mouse);
      e.setTimestamp(event.time);
      QCoreApplication::sendEvent(target, &e);
      if (event.button == Qt::LeftButton) {
        dragging_ = false;
        drag_.reset();
      }
      sync_cursor();
      break;
    }
    case WindowEvent::Type::pointer_moved_by: {
      if (!drag_) break;
      drag_->moved_by(QPointF(event.delta_x, event.delta_y));
      if (dragging_) follow_pointer();
      break;
    }
    case WindowEvent::Type::pointer_scrolled: {
      const QPoint angle(static_cast<int>(event.delta_x * kAngleUnitsPerAxisUnit),
                         static_cast<int>(event.delta_y * kAngleUnitsPerAxisUnit));
      QWheelEvent e(at, at, QPoint(), angle, held_buttons_, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(target, &e);
      break;
    }
    case WindowEvent::Type::pointer_exited: {
      // The compositor holds the pointer in a window while a button is
      // down, so a leave means no button is.
      dragging_ = false;
      drag_.reset();
      drop_hover();
      break;
    }
    case WindowEvent::Type::key_pressed: {
      // Qt's buttons act on the release of the space bar: it follows at once.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, event.text);
      QCoreApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, event.text);
      QCoreApplication::sendEvent(target, &release);
      break;
    }
    case WindowEvent::Type::active_changed: {
      QFocusEvent e(event.active ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QCoreApplication::sendEvent(target, &e);
      break;
    }
  }
}

void FloatingSurface::drop_hover() {
  held_buttons_ = Qt::NoButton;
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(renderer_.window(), &e);
}

bool FloatingSurface::draw() {
  if (!needs_redraw_ || !configured_) return true;
  const QSize physical = physical_size(width_, height_, output_.scale);
  const auto w = static_cast<std::uint32_t>(physical.width());
  const auto h = static_cast<std::uint32_t>(physical.height());
  std::size_t index = 0;
  if (buffers_[0] && buffers_[0]->busy) {
    if (buffers_[1] && buffers_[1]->busy) return true;  // both held by the compositor
    index = 1;
  }
  auto& slot = buffers_[index];
  if (!slot || slot->width != w || slot->height != h) {
    std::string error;
    const std::uint64_t bytes = std::uint64_t{w} * h * 4;
    std::unique_ptr<ShmFile> file = ShmFile::create(bytes, &error);
    if (!file) return false;
    auto made = std::make_unique<BufferSlot>();
    made->pool = wl_shm_create_pool(connection_->state().shm, file->fd(), static_cast<std::int32_t>(bytes));
    made->tag = std::make_unique<ObjectTag>(ObjectTag{connection_.get(), key_, buffer_generation_, index});
    made->buffer = wl_shm_pool_create_buffer(made->pool, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                                             static_cast<std::int32_t>(w * 4), WL_SHM_FORMAT_ARGB8888);
    wl_buffer_add_listener(made->buffer, &protocol::buffer_listener, made->tag.get());
    made->file = std::move(file);
    made->width = w;
    made->height = h;
    slot = std::move(made);
  }
  QImage image = renderer_.render();
  if (image.width() != physical.width() || image.height() != physical.height()) {
    image = image.copy(0, 0, physical.width(), physical.height());
  }
  if (!slot->file->write_image(image)) return false;
  if (surface_ == nullptr) return true;
  // The window's transparent edges and rounded corners let clicks through
  // to what is below.
  std::vector<QRect> part = drawn_part(image, output_.scale);
  if (part != input_region_) {
    wl_region* region = wl_compositor_create_region(connection_->state().compositor);
    for (const QRect& r : part) wl_region_add(region, r.x(), r.y(), r.width(), r.height());
    wl_surface_set_input_region(surface_, region);
    wl_region_destroy(region);
    input_region_ = std::move(part);
  }
  wl_surface_attach(surface_, slot->buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
  wl_surface_commit(surface_);
  slot->busy = true;
  needs_redraw_ = false;
  connection_->end_failure_streak();
  emit frame_presented();
  return true;
}

}  // namespace melvo::floating
