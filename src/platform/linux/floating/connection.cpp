#include "platform/linux/floating/connection.h"

#include <cerrno>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

#include "platform/linux/floating/protocol.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/hotkeys/hotkeys.h"

namespace melvo::floating {

namespace {

// A frame that could not be made is tried again this much later.
constexpr int kRetryMs = 100;

struct Installed {
  std::unique_ptr<FloatingPlatform> platform;
  std::weak_ptr<FloatingConnection> connection;
};

Installed& installed() {
  static thread_local Installed value;
  return value;
}

}  // namespace

FloatingKind& pending_kind() {
  static thread_local FloatingKind kind = FloatingKind::none;
  return kind;
}

std::shared_ptr<FloatingConnection> FloatingConnection::open(const char* display_name) {
  wl_display* display = wl_display_connect(display_name);
  if (display == nullptr) return nullptr;
  std::shared_ptr<FloatingConnection> connection(new FloatingConnection);
  connection->display_ = display;
  connection->queue_ = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), connection->queue_);
  connection->registry_ = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(connection->registry_, &protocol::registry_listener, connection.get());

  for (int i = 0; i < 2; ++i) {
    if (wl_display_roundtrip_queue(display, connection->queue_) < 0) return nullptr;
  }
  const FloatingState& state = connection->state_;
  if (state.compositor == nullptr || state.shm == nullptr || state.layer_shell == nullptr || state.outputs.empty()) {
    return nullptr;
  }
  connection->default_output_ = state.outputs.begin()->second;
  return connection;
}

FloatingConnection::~FloatingConnection() {
  delete reader_.data();
  delete writer_.data();
  delete retry_.data();
  cursor_.reset();
  FloatingState& s = state_;
  s.outputs.clear();
  default_output_ = OutputInfo{};
  if (s.cursor_shape_device != nullptr) wp_cursor_shape_device_v1_destroy(s.cursor_shape_device);
  if (s.cursor_shape_manager != nullptr) wp_cursor_shape_manager_v1_destroy(s.cursor_shape_manager);
  if (s.relative_pointer != nullptr) zwp_relative_pointer_v1_destroy(s.relative_pointer);
  if (s.relative_pointer_manager != nullptr) zwp_relative_pointer_manager_v1_destroy(s.relative_pointer_manager);
  if (s.pointer != nullptr) wl_pointer_destroy(s.pointer);
  if (s.keyboard) wl_keyboard_destroy(s.keyboard->second);
  if (s.xdg_output_manager != nullptr) zxdg_output_manager_v1_destroy(s.xdg_output_manager);
  if (s.layer_shell != nullptr) zwlr_layer_shell_v1_destroy(s.layer_shell);
  if (s.shm != nullptr) wl_shm_destroy(s.shm);
  if (s.compositor != nullptr) wl_compositor_destroy(s.compositor);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

wl_callback* FloatingConnection::sync() {
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
  wl_callback* callback = wl_display_sync(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  return callback;
}

std::int32_t FloatingConnection::scale_of(std::uint64_t key) const {
  for (const auto& s : surfaces_) {
    if (s && s->key() == key) return s->output().scale;
  }
  return 1;
}

OutputInfo FloatingConnection::choose_output(const std::optional<std::string>& name) const {
  if (name) {
    for (const auto& [registry_name, output] : state_.outputs) {
      if (output.name == *name) return output;
    }
  }
  if (!state_.outputs.empty()) return state_.outputs.begin()->second;
  return default_output_;
}

void FloatingConnection::watch() {
  // A connection that failed stays failed.
  if (wl_display_get_error(display_) != 0 || (reader_ && !reader_->isEnabled())) return report_failure();
  if (reader_) return;
  QObject* owner = QCoreApplication::instance();
  const int fd = wl_display_get_fd(display_);
  std::weak_ptr<FloatingConnection> weak = weak_from_this();
  reader_ = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
  QObject::connect(reader_, &QSocketNotifier::activated, reader_, [weak] {
    if (auto self = weak.lock()) self->read_events();
  });
  writer_ = new QSocketNotifier(fd, QSocketNotifier::Write, owner);
  writer_->setEnabled(false);
  QObject::connect(writer_, &QSocketNotifier::activated, writer_, [weak] {
    if (auto self = weak.lock()) self->flush();
  });
  retry_ = new QTimer(owner);
  retry_->setSingleShot(true);
  retry_->setInterval(kRetryMs);
  retry_->callOnTimeout([weak] {
    if (auto self = weak.lock()) self->serve();
  });
  // Requests made anywhere on this thread (a window moved or shown, a
  // frame drawn) are sent before it sleeps, as are frames a change of
  // the scene made due.
  QObject::connect(QAbstractEventDispatcher::instance(reader_->thread()), &QAbstractEventDispatcher::aboutToBlock,
                   reader_, [weak] {
                     if (auto self = weak.lock()) self->before_sleep();
                   });
}

bool FloatingConnection::watching() const { return reader_ && reader_->isEnabled(); }

void FloatingConnection::report_failure() {
  if (failing_) return;
  failing_ = true;
  if (log_failure_) log_failure_();
}

void FloatingConnection::flush() {
  if (wl_display_flush(display_) >= 0) {
    if (writer_) writer_->setEnabled(false);
  } else if (errno == EAGAIN) {
    // The socket is full: the rest goes when the compositor has read.
    if (writer_ && watching()) writer_->setEnabled(true);
  } else if (watching()) {
    // A socket that cannot be written to would wake the writer for ever.
    fail();
  }
}

bool FloatingConnection::dispatch_pending() { return wl_display_dispatch_queue_pending(display_, queue_) >= 0; }

void FloatingConnection::fail() {
  if (reader_) reader_->setEnabled(false);
  if (writer_) writer_->setEnabled(false);
  if (retry_) retry_->stop();
  report_failure();
}

void FloatingConnection::read_events() {
  // Events already in the queue are dispatched before reading more, so
  // none is left behind the new ones.
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    if (!dispatch_pending()) return fail();
  }
  // The socket has data, so this does not wait.
  if (wl_display_read_events(display_) < 0) return fail();
  serve();
}

void FloatingConnection::before_sleep() {
  if (!watching()) return;
  if (!dispatch_pending()) return fail();
  if (!serve_posted_ && (!state_.events.empty() || frame_due())) {
    serve_posted_ = true;
    QMetaObject::invokeMethod(
        reader_,
        [weak = weak_from_this()] {
          if (auto self = weak.lock()) self->serve();
        },
        Qt::QueuedConnection);
  }
  flush();
}

bool FloatingConnection::frame_due() const {
  if (retry_ && retry_->isActive()) return false;
  for (const auto& w : surfaces_) {
    if (!w || !w->visible_ || !w->configured_ || !w->needs_redraw_) continue;
    const bool held = w->buffers_[0] && w->buffers_[0]->busy && w->buffers_[1] && w->buffers_[1]->busy;
    if (!held) return true;
  }
  return false;
}

void FloatingConnection::serve() {
  serve_posted_ = false;
  if (!watching()) return;
  if (!dispatch_pending()) return fail();
  if (events_read_hook_) events_read_hook_(state_.events);

  std::vector<FloatingEvent> events = coalesce_motion(std::exchange(state_.events, {}));
  std::vector<QPointer<FloatingSurface>> windows;
  for (const auto& s : surfaces_) {
    if (s) windows.push_back(s);
  }
  auto find = [&windows](std::uint64_t key) -> FloatingSurface* {
    for (const auto& w : windows) {
      if (w && w->key_ == key) return w.data();
    }
    return nullptr;
  };

  for (const FloatingEvent& e : events) {
    FloatingSurface* window = find(e.key);
    if (window == nullptr) continue;
    switch (e.tag) {
      case FloatingEvent::Tag::configure:
        if (e.generation == window->layer_generation_) window->apply_configure(e.generation);
        break;
      case FloatingEvent::Tag::closed:
        if (e.generation == window->layer_generation_) emit window->close_requested();
        break;
      case FloatingEvent::Tag::buffer_released:
        if (e.generation == window->buffer_generation_ && e.slot < 2 && window->buffers_[e.slot]) {
          window->buffers_[e.slot]->busy = false;
        }
        break;
      case FloatingEvent::Tag::pointer:
        if (window->visible_) window->deliver(e.event);
        break;
      case FloatingEvent::Tag::keyboard:
        if (window->visible_ && window->kind_ == FloatingKind::compact) window->deliver(e.event);
        break;
      case FloatingEvent::Tag::move_applied:
        window->move_applied(e.generation);
        break;
    }
  }

  if (!retry_->isActive()) {
    bool failed = false;
    for (const auto& w : windows) {
      if (!w || !w->visible_) continue;
      if (!w->draw()) failed = true;
    }
    if (failed) {
      report_failure();
      retry_->start();
    }
  }
  flush();
}

std::unique_ptr<FloatingSurface> FloatingPlatform::create_window_adapter() {
  const FloatingKind kind = pending_kind();
  if (kind == FloatingKind::none) return nullptr;
  if (kind == FloatingKind::compact &&
      (connection_->state().layer_shell == nullptr || connection_->state().layer_shell_version < 4)) {
    return nullptr;
  }
  auto surface = std::make_unique<FloatingSurface>(connection_, connection_->next_key(), kind,
                                                   connection_->choose_output(std::nullopt));
  connection_->add_surface(surface.get());
  return surface;
}

void install(std::shared_ptr<FloatingConnection> connection) {
  Installed& slot = installed();
  slot.connection = connection;
  slot.platform = std::make_unique<FloatingPlatform>(std::move(connection));
}

void connect(std::function<void()> log_failure) {
  if (!hotkeys::is_wayland_session()) return;
  std::shared_ptr<FloatingConnection> connection = FloatingConnection::open();
  if (!connection) return;
  connection->set_failure_logger(std::move(log_failure));
  install(std::move(connection));
}

FloatingPlatform* platform() { return installed().platform.get(); }

std::shared_ptr<FloatingConnection> connection() { return installed().connection.lock(); }

FloatingSurface* surface_for_window(const QWindow* window) {
  std::shared_ptr<FloatingConnection> c = connection();
  if (!c || window == nullptr) return nullptr;
  for (const auto& s : c->surfaces()) {
    if (!s) continue;
    if (static_cast<const QWindow*>(s->window()) == window ||
        (s->host_window() != nullptr && s->host_window() == window))
      return s.data();
  }
  return nullptr;
}

}  // namespace melvo::floating
