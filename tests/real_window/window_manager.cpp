#include "real_window/window_manager.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "support/process.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

template <typename T>
using CPtr = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  CPtr<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t root_of(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

std::optional<QRect> work_area_of(xcb_connection_t* c) {
  CPtr<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root_of(c), atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &std::free);
  if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 16) return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

// The window manager has taken the window in (it carries WM_STATE).
bool managed(xcb_connection_t* c, xcb_window_t w) {
  const xcb_atom_t state = atom(c, "WM_STATE");
  CPtr<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, state, 0, 2), nullptr),
                                   &std::free);
  return r && r->type == state;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
  CPtr<xcb_get_window_attributes_reply_t> r(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
  return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Maps the window and waits until the manager has taken it in. A manager
// that has announced itself on the root window still drops or lets
// through the requests of its first moments: such a window stays unmapped,
// or shows unmanaged, for good, so it is mapped again. A request the
// manager is still working on is only asked once more, which changes
// nothing.
bool map_managed(xcb_connection_t* c, xcb_window_t w) {
  xcb_map_window(c, w);
  xcb_flush(c);
  return eventually([&] {
    if (managed(c, w)) return true;
    if (viewable(c, w)) xcb_unmap_window(c, w);
    xcb_map_window(c, w);
    xcb_flush(c);
    return false;
  });
}

}  // namespace

struct XConnection {
  // A loaded X server now and then refuses a first connection.
  XConnection() {
    for (int tries = 1; tries < 3 && xcb_connection_has_error(c) != 0; ++tries) {
      xcb_disconnect(c);
      c = xcb_connect(nullptr, nullptr);
    }
  }
  ~XConnection() { xcb_disconnect(c); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  bool ok() const { return xcb_connection_has_error(c) == 0; }
  xcb_window_t new_window(QRect place) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root_of(c), static_cast<std::int16_t>(place.x()),
                      static_cast<std::int16_t>(place.y()), static_cast<std::uint16_t>(place.width()),
                      static_cast<std::uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return w;
  }

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
};

WindowManager::WindowManager() : process_(std::make_unique<QProcess>()) {
  process_->setProcessEnvironment(child_environment({}));
  process_->setProgram(QStringLiteral("openbox"));
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start();
  if (!process_->waitForStarted(10000)) return;
  // The manager announces itself on the root window once it manages it.
  const bool announced = eventually([this] {
    if (process_->state() != QProcess::Running) return false;
    const ProcessResult r = run_x_client(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, {}, 10000);
    return r.out.find("window id #") != std::string::npos;
  });
  if (!announced) return;
  // Then, a little later, it takes in the windows that are mapped: a
  // window of its own shows when.
  XConnection x;
  if (!x.ok()) return;
  const xcb_window_t probe = x.new_window(QRect(0, 0, 1, 1));
  running_ = map_managed(x.c, probe);
  xcb_destroy_window(x.c, probe);
  xcb_flush(x.c);
}

WindowManager::~WindowManager() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(10000)) process_->kill();
  process_->waitForFinished(10000);
}

Panel::Panel(QSize screen, Edge edge, int thickness) : x_(std::make_unique<XConnection>()) {
  xcb_connection_t* c = x_->c;
  if (!x_->ok()) return;
  const bool top = edge == Edge::top;
  window_ = x_->new_window(QRect(0, top ? 0 : screen.height() - thickness, screen.width(), thickness));
  const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
  // Left, right, top and bottom, then where each of those strips starts
  // and ends.
  const auto strip = static_cast<std::uint32_t>(thickness);
  const auto last = static_cast<std::uint32_t>(screen.width() - 1);
  using Strut = std::array<std::uint32_t, 12>;
  const Strut strut =
      top ? Strut{0, 0, strip, 0, 0, 0, 0, 0, 0, last, 0, 0} : Strut{0, 0, 0, strip, 0, 0, 0, 0, 0, 0, 0, last};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                      strut.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                      strut.data());
  work_area_ = QRect(0, top ? thickness : 0, screen.width(), screen.height() - thickness);
  reserved_ = map_managed(c, window_) && eventually([&] { return work_area_of(c) == work_area_; });
}

Panel::~Panel() {
  if (window_ == 0 || !x_->ok()) return;
  xcb_destroy_window(x_->c, window_);
  xcb_flush(x_->c);
}

}  // namespace melvo::test
