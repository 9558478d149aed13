#include "app/settings/background.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "app/settings/notice.h"
#include "library/image_ops.h"
#include "locale/translation_table.h"
#include "platform/linux/threads.h"

namespace melvo::theme_background {
namespace {

namespace fs = std::filesystem;
using settings::Setting;
using settings::WindowFlag;
using settings::WindowList;
using settings::WindowText;

// What a background picture may be: its file, its sides and its decoded memory.
constexpr library::ImageLimits kPictureLimits{
    .max_file_bytes = 32u * 1024 * 1024, .max_side = 8192, .max_decode_bytes = 96u * 1024 * 1024};
constexpr int kTargetWidth = 1536;
constexpr int kTargetHeight = 1024;
constexpr double kBlurSigma = 12.0;

constexpr std::array<std::string_view, 2> kBuiltInNames = {"Azul nocturno", "Cian y rosa"};

// What a failed background action or load says on the settings line.
constexpr std::string_view kThreadFailed = "No se pudo cargar la imagen de fondo";
constexpr std::string_view kLoadFailed = "No se pudo abrir la imagen. Se muestra el fondo de Melvo.";
constexpr std::string_view kSaveFailed = "No se pudo guardar el fondo";
constexpr std::string_view kPictureRefused = "No se pudo usar esa imagen como fondo";

const std::string& slot_url(const settings::Preferences& p, std::size_t slot) {
  return slot == 1 ? p.transparent_background_2 : p.transparent_background_1;
}

std::string& slot_url(settings::Preferences& p, std::size_t slot) {
  return slot == 1 ? p.transparent_background_2 : p.transparent_background_1;
}

std::string slot_name(const settings::Preferences& p, std::size_t slot) {
  if (auto path = file_url_to_path(slot_url(p, slot))) {
    const auto name = path->filename();
    if (!name.empty() && name != "." && name != "..") {
      const std::string bytes = name.string();
      return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    }
  }
  return std::string(kBuiltInNames[slot]);
}

// One pass of a running-sum box blur over rows (or columns) of RGBA bytes.
void box_pass(std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst, int lines, int length,
              std::size_t line_step, std::size_t pixel_step, int radius) {
  const int window = 2 * radius + 1;
  for (int line = 0; line < lines; ++line) {
    const std::size_t base = static_cast<std::size_t>(line) * line_step;
    const auto at = [&](int i) { return base + static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * pixel_step; };
    for (int c = 0; c < 4; ++c) {
      int sum = 0;
      for (int i = -radius - 1; i < radius; ++i) sum += src[at(i) + c];
      for (int i = 0; i < length; ++i) {
        sum += src[at(i + radius) + c] - src[at(i - radius - 1) + c];
        dst[base + static_cast<std::size_t>(i) * pixel_step + c] =
            static_cast<std::uint8_t>((sum + window / 2) / window);
      }
    }
  }
}

// A Gaussian blur approximated by three box blurs of matched widths.
void blur(QImage& image, double sigma) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m_ideal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
  const int m = static_cast<int>(std::lround(m_ideal));
  const int w = image.width();
  const int h = image.height();
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> a(stride * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) std::copy_n(image.constScanLine(y), stride, a.data() + stride * y);
  std::vector<std::uint8_t> b(a.size());
  for (int i = 0; i < n; ++i) {
    const int radius = ((i < m ? lower : upper) - 1) / 2;
    box_pass(a, b, h, w, stride, 4, radius);
    box_pass(b, a, w, h, 4, stride, radius);
  }
  for (int y = 0; y < h; ++y) std::copy_n(a.data() + stride * y, stride, image.scanLine(y));
}

bool in_path_encode_set(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
         c == '}' || c == '%';
}

}  // namespace

std::optional<fs::path> file_url_to_path(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return std::nullopt;
  const QString host = url.host();
  if (!host.isEmpty() && host != QStringLiteral("localhost")) return std::nullopt;
  const QByteArray encoded = url.path(QUrl::FullyEncoded).toUtf8();
  if (!encoded.startsWith('/')) return std::nullopt;
  const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
  if (bytes.contains('\0')) return std::nullopt;
  return fs::path(bytes.toStdString());
}

std::optional<std::string> path_to_file_url(const fs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::string out = "file://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : path.string()) {
    if (in_path_encode_set(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void apply_to_window(settings::SettingsWindow& window, const settings::Preferences& prefs) {
  window.show<Setting::transparent_background>(static_cast<int>(prefs.transparent_background));
  window.set_list(WindowList::background_slot_names, {slot_name(prefs, 0), slot_name(prefs, 1)});
  std::string wanted;
  if (!prefs.classic_theme && prefs.theme_mode == "transparent") wanted = slot_url(prefs, prefs.transparent_background);
  // An unchanged address is not loaded again, not even after a failed load.
  if (wanted == window.text(WindowText::background_image_path)) return;
  window.set_text(WindowText::background_image_path, wanted);
  window.set_background_image(QImage());
  start_loading(window);
}

void start_loading(settings::SettingsWindow& window) {
  const std::string url = window.text(WindowText::background_image_path);
  if (url.empty() || window.flag(WindowFlag::background_loading)) return;
  window.set_flag(WindowFlag::background_loading, true);
  const settings::WindowHandle handle = settings::handle_for(window);
  try {
    std::thread([handle, url] {
      platform::set_thread_name(kThreadName);
      QImage image = load_image(url);
      settings::post_to_ui(
          handle, [url, image = std::move(image)](settings::SettingsWindow& w) { finish_loading(w, url, image); });
    }).detach();
  } catch (const std::system_error&) {
    window.set_flag(WindowFlag::background_loading, false);
    settings_tools::show_message(window, kThreadFailed);
  }
}

QImage load_image(const std::string& url) {
  const auto path = file_url_to_path(url);
  if (!path) return {};
  const auto read = library::read_image_checked(*path, kPictureLimits);
  if (!read) return {};
  const QImage& image = read.image;

  const double factor =
      std::min(static_cast<double>(kTargetWidth) / image.width(), static_cast<double>(kTargetHeight) / image.height());
  const int w = std::max(1, static_cast<int>(std::lround(image.width() * factor)));
  const int h = std::max(1, static_cast<int>(std::lround(image.height() * factor)));
  QImage scaled = image.convertToFormat(QImage::Format_RGBA8888)
                      .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_RGBA8888);
  blur(scaled, kBlurSigma);
  return scaled;
}

void finish_loading(settings::SettingsWindow& window, const std::string& url, const QImage& image) {
  window.set_flag(WindowFlag::background_loading, false);
  if (window.text(WindowText::background_image_path) != url) {
    // The background changed while this one loaded: load the current one.
    start_loading(window);
    return;
  }
  if (!image.isNull()) {
    window.set_background_image(image);
  } else {
    settings_tools::show_message(window, kLoadFailed);
  }
}

namespace {

void store(const settings::SettingsContext& ctx, settings::SettingsWindow& window, settings::Preferences copy,
           bool picked) {
  if (!settings::save_preferences(copy)) {
    settings_tools::show_message(window, kSaveFailed);
    return;
  }
  // A failure told of before is over once a later action is stored: its
  // notice would speak of a background no longer asked for. A load that
  // fails anew says so again.
  const std::string notice = window.text(WindowText::notice_text);
  for (std::string_view failure : {kThreadFailed, kLoadFailed, kSaveFailed, kPictureRefused}) {
    if (notice == locale::tr(failure)) {
      settings_tools::show_notice(window, "", false);
      break;
    }
  }
  // Picking the same file again must load it again.
  if (picked) window.set_text(WindowText::background_image_path, "");
  apply_to_window(window, copy);
  *ctx.prefs = std::move(copy);
}

// The chooser's answer, on the preferences as they are once it came.
void take_picked(const settings::SettingsContext& ctx, settings::SettingsWindow& window, std::size_t slot,
                 const fs::path& chosen) {
  const auto url = path_to_file_url(chosen);
  if (!url) return;
  // A file that is no usable picture is not stored: the slot keeps the
  // picture it had, instead of losing it to one that never loads, and the
  // notice says the picture was not used.
  if (!library::read_image_checked(chosen, kPictureLimits)) {
    settings_tools::show_message(window, kPictureRefused);
    return;
  }
  settings::Preferences copy = *ctx.prefs;
  copy.transparent_background = slot;
  slot_url(copy, slot) = *url;
  store(ctx, window, std::move(copy), true);
}

}  // namespace

void handle_action(const settings::SettingsContext& ctx, settings::SettingsWindow& window,
                   settings::SettingsAction::Action action) {
  using namespace settings::SettingsAction;
  settings::Preferences copy = *ctx.prefs;
  const std::size_t slot = action == BackgroundUse2 || action == BackgroundPick2 ? 1 : 0;
  if (action == BackgroundReset) {
    slot_url(copy, copy.transparent_background).clear();
  } else if (action == BackgroundUse1 || action == BackgroundUse2) {
    copy.transparent_background = slot;
  } else if (action == BackgroundPick1 || action == BackgroundPick2) {
    std::optional<fs::path> start;
    if (auto own = file_url_to_path(slot_url(copy, slot))) {
      start = own->parent_path();
    } else if (auto other = file_url_to_path(slot_url(copy, 1 - slot))) {
      start = other->parent_path();
    }
    if (!ctx.dialogs) return;
    ctx.dialogs->open_file(
        std::string(locale::tr("Elegir imagen de fondo")),
        settings::FileFilter{std::string(locale::tr("Imágenes")), {"png", "jpg", "jpeg", "jfif"}}, start,
        settings::with_window(ctx.window, [ctx, slot](settings::SettingsWindow& w, const fs::path& chosen) {
          take_picked(ctx, w, slot, chosen);
        }));
    return;
  } else {
    return;
  }
  store(ctx, window, std::move(copy), false);
}

}  // namespace melvo::theme_background
