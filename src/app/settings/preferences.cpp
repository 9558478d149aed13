#include "app/settings/preferences.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>

#include "app/config_dir.h"
#include "app/event_log.h"
#include "app/settings/palette.h"
#include "app/settings/text_util.h"
#include "vocab/catalog_keys.h"

namespace melvo::settings {
namespace {

namespace fs = std::filesystem;

// What the theme rules after the last line need to know.
struct ParseState {
  bool saw_theme_mode = false;
  bool saw_dark = false;
  bool saw_classic = false;
};

using Reader = std::function<void(Preferences&, std::string_view, ParseState&)>;
using Writer = std::function<std::string(const Preferences&)>;

struct Field {
  std::string_view key;
  Reader read;
  Writer write;
};

// Integer text: optional "+" (and "-" when signed), then one or more digits.
template <typename T>
std::optional<T> read_integer(std::string_view v) {
  if (v.empty()) return std::nullopt;
  bool negative = false;
  if (v.front() == '+' || v.front() == '-') {
    if (v.front() == '-') {
      if (!std::numeric_limits<T>::is_signed) return std::nullopt;
      negative = true;
    }
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::string digits = negative ? "-" + std::string(v) : std::string(v);
  T value{};
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Decimal number with optional sign, fraction and exponent; finite only.
std::optional<float> read_float(std::string_view v) {
  std::string_view s = v;
  std::string body;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    if (s.front() == '-') body += '-';
    s.remove_prefix(1);
  }
  std::size_t i = 0;
  std::size_t int_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++int_digits;
  std::size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  body += s;
  float value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Out-of-range magnitudes overflow to infinity, which is refused anyway.
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string write_float(float value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string write_bool(bool b) { return b ? "true" : "false"; }

bool no_control_within(std::string_view v, std::size_t limit) { return v.size() <= limit && !has_control_character(v); }

std::optional<Position> read_position(std::string_view v) {
  const auto comma = v.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = read_integer<std::int32_t>(v.substr(0, comma));
  const auto y = read_integer<std::int32_t>(v.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Position{*x, *y};
}

std::optional<LayerPosition> read_layer_position(std::string_view v) {
  const auto first = v.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = v.find(',', first + 1);
  if (second == std::string_view::npos || v.find(',', second + 1) != std::string_view::npos) return std::nullopt;
  const auto name = v.substr(0, first);
  if (name.empty() || name.size() > 256 || has_control_character(name)) return std::nullopt;
  const auto x = read_integer<std::int32_t>(v.substr(first + 1, second - first - 1));
  const auto y = read_integer<std::int32_t>(v.substr(second + 1));
  if (!x || !y || *x < 0 || *y < 0) return std::nullopt;
  return LayerPosition{std::string(name), *x, *y};
}

template <typename List>
bool one_of(std::string_view v, const List& allowed) {
  for (auto a : allowed) {
    if (v == a) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 7> kThemeModes = {"dark",     "light",       "system",       "classic",
                                                         "midnight", "transparent", "classic-light"};

// Field builders keep the 70-row table below readable.
Field bool_true_only(std::string_view key, bool Preferences::*m) {
  return {key, [m](Preferences& p, std::string_view v, ParseState&) { p.*m = v == "true"; },
          [m](const Preferences& p) { return write_bool(p.*m); }};
}

Field bool_false_only(std::string_view key, bool Preferences::*m) {
  return {key, [m](Preferences& p, std::string_view v, ParseState&) { p.*m = v != "false"; },
          [m](const Preferences& p) { return write_bool(p.*m); }};
}

template <typename T>
Field ranged(std::string_view key, T Preferences::*m, T lo, T hi) {
  return {key,
          [m, lo, hi](Preferences& p, std::string_view v, ParseState&) {
            if (auto n = read_integer<T>(v); n && *n >= lo && *n <= hi) p.*m = *n;
          },
          [m](const Preferences& p) { return std::to_string(p.*m); }};
}

Field float_field(std::string_view key, float Preferences::*m, float lo, float hi) {
  return {key,
          [m, lo, hi](Preferences& p, std::string_view v, ParseState&) {
            if (auto f = read_float(v); f && *f >= lo && *f <= hi) p.*m = *f;
          },
          [m](const Preferences& p) { return write_float(p.*m); }};
}

Field text_if(std::string_view key, std::string Preferences::*m, std::function<bool(std::string_view)> accept) {
  return {key,
          [m, accept = std::move(accept)](Preferences& p, std::string_view v, ParseState&) {
            if (accept(v)) p.*m = std::string(v);
          },
          [m](const Preferences& p) { return p.*m; }};
}

Field choice(std::string_view key, std::string Preferences::*m, std::initializer_list<std::string_view> allowed) {
  std::vector<std::string_view> list(allowed);
  return text_if(key, m, [list](std::string_view v) { return one_of(v, list); });
}

Field shortcut(std::string_view key, std::string Preferences::*m) { return text_if(key, m, is_valid_shortcut_text); }

Field background(std::string_view key, std::string Preferences::*m) {
  return text_if(key, m, [](std::string_view v) { return !v.empty() && v.size() <= 16384 && is_local_file_url(v); });
}

Field position(std::string_view key, std::optional<Position> Preferences::*m) {
  return {key,
          [m](Preferences& p, std::string_view v, ParseState&) {
            if (auto pos = read_position(v)) p.*m = *pos;
          },
          [m](const Preferences& p) {
            const auto& pos = p.*m;
            return pos ? std::to_string(pos->x) + "," + std::to_string(pos->y) : std::string();
          }};
}

const std::vector<Field>& fields() {
  using P = Preferences;
  static const std::vector<Field> table = {
      ranged<std::uint16_t>("interface_size", &P::interface_size, 80, 150),
      bool_false_only("remember_track", &P::remember_track),
      bool_true_only("mix_tracks", &P::mix_tracks),
      ranged<std::uint8_t>("mix_seconds", &P::mix_seconds, 0, 15),
      bool_false_only("watch_library", &P::watch_library),
      bool_true_only("scan_at_start", &P::scan_at_start),
      bool_false_only("scan_subfolders", &P::scan_subfolders),
      {"scan_minimum_mb",
       [](P& p, std::string_view v, ParseState&) {
         if (auto n = read_integer<std::uint8_t>(v)) p.scan_minimum_mb = std::min<std::uint8_t>(*n, 25);
       },
       [](const P& p) { return std::to_string(p.scan_minimum_mb); }},
      bool_false_only("remember_window", &P::remember_window),
      bool_false_only("prefer_primary_monitor", &P::prefer_primary_monitor),
      bool_true_only("custom_palette", &P::custom_palette),
      {"theme_colors",
       [](P& p, std::string_view v, ParseState&) {
         if (auto palette = settings_tools::parse_palette(v)) p.theme_colors = settings_tools::format_palette(*palette);
       },
       [](const P& p) { return p.theme_colors; }},
      text_if("font_family", &P::font_family, [](std::string_view v) { return no_control_within(v, 160); }),
      bool_false_only("sidebar_player", &P::sidebar_player),
      bool_false_only("waveform", &P::waveform),
      bool_true_only("live_levels", &P::live_levels),
      bool_false_only("rounded_live_levels", &P::rounded_live_levels),
      bool_false_only("remember_volume", &P::remember_volume),
      bool_true_only("normalize_volume", &P::normalize_volume),
      bool_true_only("skip_silence", &P::skip_silence),
      text_if("audio_output", &P::audio_output, [](std::string_view v) { return no_control_within(v, 512); }),
      bool_true_only("initial_repeat", &P::initial_repeat),
      bool_true_only("remember_shuffle", &P::remember_shuffle),
      bool_false_only("last_shuffle", &P::last_shuffle),
      bool_false_only("advance_after_track", &P::advance_after_track),
      {"dark",
       [](P& p, std::string_view v, ParseState& s) {
         p.dark = v == "true";
         s.saw_dark = true;
       },
       [](const P& p) { return write_bool(p.dark); }},
      {"theme_mode",
       [](P& p, std::string_view v, ParseState& s) {
         if (!one_of(v, kThemeModes)) return;
         p.theme_mode = std::string(v);
         p.dark = v == "dark" || v == "transparent";
         s.saw_theme_mode = true;
       },
       [](const P& p) { return p.theme_mode; }},
      background("transparent_background_1", &P::transparent_background_1),
      background("transparent_background_2", &P::transparent_background_2),
      {"transparent_background",
       [](P& p, std::string_view v, ParseState&) {
         if (v == "1") p.transparent_background = 1;
       },
       [](const P& p) { return std::to_string(p.transparent_background); }},
      {"classic_theme",
       [](P& p, std::string_view v, ParseState& s) {
         p.classic_theme = v == "true";
         s.saw_classic = true;
       },
       [](const P& p) { return write_bool(p.classic_theme); }},
      bool_true_only("focus_mode", &P::focus_mode),
      bool_true_only("notify_track_changes", &P::notify_track_changes),
      choice("notify_controls", &P::notify_controls, {"hover", "hidden", "always"}),
      {"notify_duration",
       [](P& p, std::string_view v, ParseState&) {
         if (auto n = read_integer<std::int32_t>(v); n && *n >= 2 && *n <= 30) {
           p.notify_duration = static_cast<std::uint8_t>(*n);
         }
       },
       [](const P& p) { return std::to_string(p.notify_duration); }},
      float_field("notify_opacity", &P::notify_opacity, 0.5f, 1.0f),
      choice("notify_position", &P::notify_position,
             {"top-left", "top-right", "top-center", "bottom-left", "bottom-right", "bottom-center"}),
      bool_true_only("notify_show_cover", &P::notify_show_cover),
      choice("notify_origin", &P::notify_origin, {"both", "automatic", "manual"}),
      shortcut("shortcut_play_pause", &P::shortcut_play_pause),
      shortcut("shortcut_previous", &P::shortcut_previous),
      shortcut("shortcut_next", &P::shortcut_next),
      shortcut("shortcut_search", &P::shortcut_search),
      shortcut("shortcut_queue", &P::shortcut_queue),
      shortcut("shortcut_collapse_group", &P::shortcut_collapse_group),
      shortcut("shortcut_expand_group", &P::shortcut_expand_group),
      bool_true_only("global_shortcuts_enabled", &P::global_shortcuts_enabled),
      shortcut("global_previous", &P::global_previous),
      shortcut("global_play_pause", &P::global_play_pause),
      shortcut("global_next", &P::global_next),
      shortcut("global_search", &P::global_search),
      shortcut("global_mini_player", &P::global_mini_player),
      shortcut("global_track_notice", &P::global_track_notice),
      choice("catalog_display", &P::catalog_display, {"details", "filename", "title-artist"}),
      // The column lists are opaque here, but a control character could not
      // be written back, so such a value is refused like any other.
      text_if("catalog_columns", &P::catalog_columns, [](std::string_view v) { return no_control_within(v, 96); }),
      text_if("catalog_compact_columns", &P::catalog_compact_columns,
              [](std::string_view v) { return no_control_within(v, 96); }),
      choice("catalog_sort", &P::catalog_sort,
             {"title-asc", "album-asc", "artist-asc", "title-desc", "album-desc", "artist-desc", "duration-asc",
              "duration-desc"}),
      bool_true_only("catalog_folder_tree", &P::catalog_folder_tree),
      text_if("view", &P::view, is_known_view),
      float_field("volume", &P::volume, 0.0f, 1.0f),
      bool_true_only("muted", &P::muted),
      ranged<std::uint32_t>("window_width", &P::window_width, 820, 8192),
      ranged<std::uint32_t>("window_height", &P::window_height, 480, 8192),
      bool_true_only("window_maximized", &P::window_maximized),
      position("main_position", &P::main_position),
      position("mini_position", &P::mini_position),
      {"mini_layer_position",
       [](P& p, std::string_view v, ParseState&) {
         if (auto lp = read_layer_position(v)) p.mini_layer_position = std::move(*lp);
       },
       [](const P& p) {
         const auto& lp = p.mini_layer_position;
         return lp ? lp->name + "," + std::to_string(lp->x) + "," + std::to_string(lp->y) : std::string();
       }},
      {"language",
       [](P& p, std::string_view v, ParseState&) {
         if (v == "es") {
           p.language = LanguageChoice::es;
         } else if (v.size() == 2 && (v[0] | 0x20) == 'e' && (v[1] | 0x20) == 'n') {
           p.language = LanguageChoice::en;
         } else {
           p.language = LanguageChoice::system;
         }
       },
       [](const P& p) {
         switch (p.language) {
           case LanguageChoice::es:
             return std::string("es");
           case LanguageChoice::en:
             return std::string("en");
           case LanguageChoice::system:
             break;
         }
         return std::string("system");
       }},
      bool_false_only("auto_updates", &P::auto_updates),
      bool_false_only("startup_sound", &P::startup_sound),
  };
  return table;
}

const Field* find_field(std::string_view key) {
  if (key.size() < 4 || key.size() > 24) return nullptr;
  for (const auto& f : fields()) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

enum class ReadError { not_found, other };

Result<std::string> read_whole_file(const fs::path& path, ReadError* kind) {
  *kind = ReadError::other;
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) {
    *kind = ReadError::not_found;
    return Result<std::string>::failure("not found");
  }
  if (ec) return Result<std::string>::failure(ec.message());
  if (!fs::is_regular_file(st)) return Result<std::string>::failure("not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<std::string>::failure("cannot open");
  // Every record fits well within the size of a backup; a larger file is
  // not one of ours and is not read into memory.
  std::string bytes(kPreferencesFileLimit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return Result<std::string>::failure("read error");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kPreferencesFileLimit) return Result<std::string>::failure("too large");
  return bytes;
}

Status write_whole_file(const fs::path& target, const std::string& text) {
  if (!target.has_parent_path() || !target.has_filename()) {
    return Status::failure("Ruta de configuración inválida");
  }
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return Status::failure(ec.message());
  // QSaveFile follows a link to what it names and reports success for a
  // device, which keeps nothing (run by root, it even renames its copy over
  // the device node): only a regular file, or none yet, takes the record.
  const fs::file_status existing = fs::status(target, ec);
  if (existing.type() != fs::file_type::not_found && (ec || !fs::is_regular_file(existing))) {
    return Status::failure("not a regular file");
  }
  QSaveFile file(QString::fromStdString(target.string()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return Status::failure(file.errorString().toStdString());
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    const auto message = file.errorString().toStdString();
    file.cancelWriting();
    return Status::failure(message);
  }
  if (!file.commit()) return Status::failure(file.errorString().toStdString());
  return Status::ok();
}

Result<fs::path> in_config_dir(std::string_view name) {
  const auto dir = config_dir();
  if (!dir) return Result<fs::path>::failure(std::string(kNoConfigDirMessage));
  return *dir / name;
}

}  // namespace

Preferences default_preferences() { return Preferences{}; }

Preferences clone_preferences(const Preferences& prefs) { return prefs; }

bool is_known_view(std::string_view name) { return catalog::view_key(name).has_value(); }

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const auto n = text_util::decode_utf8(text, i, c);
    if (n == 0) {
      ++i;
      continue;
    }
    if (text_util::is_control(c)) return true;
    i += n;
  }
  return false;
}

bool is_valid_utf8(std::string_view bytes) { return text_util::is_valid_utf8(bytes); }

bool is_valid_shortcut_text(std::string_view text) {
  return !text.empty() && text.size() <= 32 && !has_control_character(text);
}

bool is_local_file_url(std::string_view text) {
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  if (!url.path(QUrl::FullyEncoded).startsWith(u'/')) return false;
  const QString host = url.host();
  return host.isEmpty() || host == QStringLiteral("localhost");
}

Preferences parse_preferences(std::string_view text, ParseReport* report) {
  Preferences prefs = default_preferences();
  ParseState state;
  std::size_t invalid = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!text_util::is_valid_utf8(line)) {
      ++invalid;
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (const Field* f = find_field(line.substr(0, eq))) f->read(prefs, line.substr(eq + 1), state);
  }
  // Files written before the theme mode existed carry only the dark and
  // classic flags: derive the mode from them.
  if (!state.saw_theme_mode && (state.saw_dark || state.saw_classic)) prefs.theme_mode = prefs.dark ? "dark" : "light";
  if (!state.saw_classic) prefs.classic_theme = prefs.theme_mode == "classic-light" || prefs.theme_mode == "classic";
  if (report) report->invalid_lines = invalid;
  return prefs;
}

Result<std::string> format_preferences(const Preferences& prefs) {
  std::string out;
  for (const auto& f : fields()) {
    const std::string value = f.write(prefs);
    if (has_control_character(value)) {
      return Result<std::string>::failure("El valor de " + std::string(f.key) + " contiene caracteres de control");
    }
    out.append(f.key);
    out += '=';
    out += value;
    out += '\n';
  }
  return out;
}

Status write_preferences_file(const Preferences& prefs, const fs::path& target) {
  auto text = format_preferences(prefs);
  if (!text) return text.status();
  return write_whole_file(target, *text);
}

Status save_preferences(const Preferences& prefs) {
  auto target = in_config_dir(kPreferencesFileName);
  if (!target) return target.status();
  return write_preferences_file(prefs, *target);
}

Status stage_next_preferences(const Preferences& prefs) {
  auto target = in_config_dir(kStagedPreferencesFileName);
  if (!target) return target.status();
  return write_preferences_file(prefs, *target);
}

Status export_preferences(const Preferences& prefs, const fs::path& path) {
  return write_preferences_file(prefs, path);
}

Status import_backup(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::failure(std::generic_category().message(errno));
  std::string bytes(kBackupSizeLimit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return Status::failure("read error");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (!text_util::is_valid_utf8(bytes)) return Status::failure(std::string(kNotUtf8Message));
  if (bytes.size() > kBackupSizeLimit) return Status::failure(std::string(kNotABackupMessage));
  bool marker = false;
  for (std::string_view rest = bytes; !marker;) {
    const auto nl = rest.find('\n');
    marker = rest.substr(0, nl).starts_with("interface_size=");
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  if (!marker) return Status::failure(std::string(kNotABackupMessage));
  // Parsed and written anew: nothing of the chosen file is copied verbatim.
  return stage_next_preferences(parse_preferences(bytes));
}

Preferences load_preferences_at_startup() {
  const auto dir = config_dir();
  if (!dir) return default_preferences();
  const fs::path main_file = *dir / kPreferencesFileName;
  const fs::path staged = *dir / kStagedPreferencesFileName;

  ReadError kind;
  if (auto text = read_whole_file(staged, &kind); text && text_util::is_valid_utf8(*text)) {
    Preferences prefs = parse_preferences(*text);
    if (write_preferences_file(prefs, main_file)) {
      std::error_code ec;
      fs::remove(staged, ec);
      return prefs;
    }
    (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
  }

  auto text = read_whole_file(main_file, &kind);
  if (!text) {
    if (kind != ReadError::not_found) (void)app::log_error_code(app::ErrorCode::preferences_read_failed);
    return default_preferences();
  }
  ParseReport report;
  Preferences prefs = parse_preferences(*text, &report);
  if (report.invalid_lines > 0) (void)app::log_error_code(app::ErrorCode::preferences_read_failed);
  return prefs;
}

}  // namespace melvo::settings
