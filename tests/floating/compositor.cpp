#include "floating/compositor.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <wayland-client.h>

#include "support/process.h"
#include "support/test_dirs.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace melvo::test {

namespace {

constexpr uid_t kNobody = 65534;

bool socket_answers(const std::string& path) {
  wl_display* display = wl_display_connect(path.c_str());
  if (display == nullptr) return false;
  const bool ok = wl_display_roundtrip(display) >= 0;
  wl_display_disconnect(display);
  return ok;
}

}  // namespace

HeadlessCompositor::HeadlessCompositor(Kind kind, int scale) {
  // Outside the test's own directories: their parents are closed to
  // "nobody".
  char name[] = "/tmp/melvo-compositor-XXXXXX";
  if (::mkdtemp(name) == nullptr) {
    error_ = "cannot make a runtime directory";
    return;
  }
  runtime_ = name;
  const bool root = ::geteuid() == 0;
  if (root && ::chown(runtime_.c_str(), kNobody, kNobody) != 0) {
    error_ = "cannot hand the runtime directory to nobody";
    return;
  }
  const std::string width = std::to_string(kWidth * (kind == Kind::sway ? scale : 1));
  const std::string height = std::to_string(kHeight * (kind == Kind::sway ? scale : 1));
  QStringList command;
  QStringList env = {"XDG_RUNTIME_DIR=" + QString::fromStdString(runtime_.string()),
                     "HOME=" + QString::fromStdString(runtime_.string()), "WAYLAND_DISPLAY", "DISPLAY"};
  if (kind == Kind::sway) {
    const auto config = runtime_ / "config";
    write_file(config, "output HEADLESS-1 mode " + width + "x" + height + " scale " + std::to_string(scale) + "\n");
    if (root) (void)::chown(config.c_str(), kNobody, kNobody);
    env << "WLR_BACKENDS=headless"
        << "WLR_RENDERER=pixman"
        << "WLR_LIBINPUT_NO_DEVICES=1";
    command << "sway"
            << "-c" << QString::fromStdString(config.string());
  } else {
    const bool on_x = kind == Kind::weston_desktop_keyboard;
    if (on_x) env << "DISPLAY=" + qEnvironmentVariable("DISPLAY");
    command << "weston" << (on_x ? "--backend=x11-backend.so" : "--backend=headless-backend.so") << "--socket=wayland-1"
            << "--width=" + QString::fromStdString(width) << "--height=" + QString::fromStdString(height)
            << "--idle-time=0";
    if (on_x) command << "--use-pixman";
    if (kind == Kind::weston) command << "--shell=kiosk-shell.so";
  }
  if (root) command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command;
  process_.setProcessEnvironment(child_environment(env));
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(QString::fromStdString((dirs().work / "compositor.log").string()));
  const QString program = root ? QStringLiteral("setpriv") : command.takeFirst();
  process_.start(program, command);
  if (!process_.waitForStarted(10000)) {
    error_ = "the compositor did not start";
    return;
  }
  const std::string path = socket();
  ready_ = eventually([&] { return std::filesystem::exists(path) && socket_answers(path); });
  if (!ready_) error_ = "no answer on " + path + ": " + read_file(dirs().work / "compositor.log");
}

HeadlessCompositor::~HeadlessCompositor() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  std::error_code ignored;
  if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
}

QStringList HeadlessCompositor::client_env() const {
  return {"WAYLAND_DISPLAY=" + QString::fromStdString(socket()), "XDG_SESSION_TYPE=wayland", "DISPLAY"};
}

bool HeadlessCompositor::start_client(QProcess& process, const QString& program, const QStringList& args,
                                      const QStringList& extra_env, const std::filesystem::path& errors,
                                      QIODevice::OpenMode mode) const {
  process.setProcessEnvironment(child_environment(client_env() << "QT_QPA_PLATFORM=wayland" << extra_env));
  process.setStandardErrorFile(QString::fromStdString(errors.string()), mode);
  process.start(program, args);
  return process.waitForStarted(20000);
}

QImage HeadlessCompositor::screenshot() const {
  const auto file = dirs().work / "screen.png";
  std::filesystem::remove(file);
  const ProcessResult r = run_process("grim", {QString::fromStdString(file.string())},
                                      {"WAYLAND_DISPLAY=" + QString::fromStdString(socket())}, 20000);
  if (!r.finished || r.exit_code != 0) return {};
  return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

std::string HeadlessCompositor::sway_ipc(const QStringList& args) const {
  // sway names its IPC socket after its user and process.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(runtime_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sway-ipc.", 0) != 0) continue;
    const ProcessResult r =
        run_process("swaymsg", QStringList{"-s", QString::fromStdString(entry.path().string())} + args, {}, 20000);
    return r.finished && r.exit_code == 0 ? r.out : std::string();
  }
  return {};
}

std::optional<QRect> HeadlessCompositor::laid_out_window(qint64 pid) const {
  const QJsonDocument tree = QJsonDocument::fromJson(QByteArray::fromStdString(sway_ipc({"-t", "get_tree"})));
  std::optional<QRect> found;
  std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
    const QJsonObject r = node.value("rect").toObject();
    const QJsonObject w = node.value("window_rect").toObject();
    const QJsonObject deco = node.value("deco_rect").toObject();
    // sway's rectangle of a window starts below its title bar once the
    // bar is there.
    if (node.value("pid").toInteger() == pid && node.value("visible").toBool() && node.value("focused").toBool() &&
        deco.value("height").toInt() > 0 && r.value("y").toInt() >= deco.value("height").toInt() &&
        w.value("width").toInt() > 0 && w.value("height").toInt() > 0) {
      found = QRect(r.value("x").toInt() + w.value("x").toInt(), r.value("y").toInt() + w.value("y").toInt(),
                    w.value("width").toInt(), w.value("height").toInt());
    }
    for (const char* key : {"nodes", "floating_nodes"})
      for (const QJsonValue& child : node.value(key).toArray()) walk(child.toObject());
  };
  walk(tree.object());
  return found;
}

namespace {

// The pixels just above and left of a point of the output given in logical
// pixels, from a picture of the whole output.
QImage beside_point(const QImage& shot, QPoint at) {
  if (shot.isNull()) return {};
  const int scale = std::max(1, shot.width() / HeadlessCompositor::kWidth);
  return shot.copy(QRect((at - QPoint(12, 12)) * scale, QSize(10, 10) * scale));
}

}  // namespace

bool hover_control(const HeadlessCompositor& sway, VirtualPointer& pointer, qint64 pid,
                   const std::function<QPoint(QRect)>& place) {
  std::optional<QPoint> at;
  QImage before;
  return eventually(
      [&] {
        const std::optional<QRect> window = sway.laid_out_window(pid);
        if (!window) return false;
        const QPoint now = place(*window);
        if (now != at) {
          // The control as it looks with the pointer elsewhere.
          before = beside_point(sway.screenshot(), now);
          if (before.isNull()) return false;
          pointer.move_to(now.x(), now.y());
          at = now;
          return false;
        }
        const QImage lit = beside_point(sway.screenshot(), now);
        return !lit.isNull() && lit != before;
      },
      std::chrono::seconds(60));
}

namespace {

struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    static_cast<Globals*>(data)->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

}  // namespace

VirtualPointer::VirtualPointer(const std::string& socket) {
  display_ = wl_display_connect(socket.c_str());
  if (display_ == nullptr) return;
  Globals globals;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registry_listener, &globals);
  wl_display_roundtrip(display_);
  manager_ = globals.manager;
  if (manager_ == nullptr) return;
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
  wl_display_roundtrip(display_);
}

VirtualPointer::~VirtualPointer() {
  if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_ != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

void VirtualPointer::send() {
  zwlr_virtual_pointer_v1_frame(pointer_);
  wl_display_roundtrip(display_);
}

void VirtualPointer::move_to(int x, int y) {
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                          HeadlessCompositor::kWidth, HeadlessCompositor::kHeight);
  send();
}

void VirtualPointer::press(std::uint32_t button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_PRESSED);
  send();
}

void VirtualPointer::release(std::uint32_t button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_++, button, WL_POINTER_BUTTON_STATE_RELEASED);
  send();
}

void VirtualPointer::click(std::uint32_t button) {
  press(button);
  release(button);
}

}  // namespace melvo::test
