#include "app/settings/preferences.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "app/config_dir.h"
#include "app/event_log.h"
#include "app/settings/palette.h"
#include "app/settings/text_util.h"
#include "util/regular_file.h"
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

struct Field {
  std::string_view key;
  void (*read)(Preferences&, std::string_view, ParseState&);
  std::string (*write)(const Preferences&);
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
bool is_one_of(std::string_view v, const List& allowed) {
  for (auto a : allowed) {
    if (v == a) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 7> kThemeModes = {"dark",     "light",       "system",       "classic",
                                                         "midnight", "transparent", "classic-light"};

// How each setting's line is read (the malformed-file handling: a refused
// text leaves the field as it was) and how its value is written back. The
// rule of a row of vocab/settings_table.h names one of these; `read` takes
// the field, the record (for the theme's linked fields) and what the theme
// rules after the last line need to know.
namespace rules {

// Any text but "false" turns it on.
struct OnUnlessFalse {
  void read(bool& f, Preferences&, std::string_view v, ParseState&) const { f = v != "false"; }
  std::string write(bool f) const { return write_bool(f); }
};
inline constexpr OnUnlessFalse on_unless_false;

// Only "true" turns it on.
struct OnIfTrue {
  void read(bool& f, Preferences&, std::string_view v, ParseState&) const { f = v == "true"; }
  std::string write(bool f) const { return write_bool(f); }
};
inline constexpr OnIfTrue on_if_true;

struct Integer {
  template <typename T>
  std::string write(T f) const {
    return std::to_string(f);
  }
};

// A whole number within [lo, hi].
struct InRange : Integer {
  std::int64_t lo, hi;
  template <typename T>
  void read(T& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto n = read_integer<T>(v); n && *n >= lo && *n <= hi) f = *n;
  }
};
constexpr InRange in_range(std::int64_t lo, std::int64_t hi) { return {{}, lo, hi}; }

// A whole number of the field's type, larger ones taken as `most`.
struct AtMost : Integer {
  std::uint64_t most;
  template <typename T>
  void read(T& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto n = read_integer<T>(v)) f = std::min<T>(*n, static_cast<T>(most));
  }
};
constexpr AtMost at_most(std::uint64_t most) { return {{}, most}; }

// A finite decimal number within [lo, hi].
struct Decimal {
  float lo, hi;
  void read(float& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto n = read_float(v); n && *n >= lo && *n <= hi) f = *n;
  }
  std::string write(float f) const { return write_float(f); }
};
constexpr Decimal decimal(float lo, float hi) { return {lo, hi}; }

// A text taken whole when `accept` holds.
template <typename Accept>
struct TextIf {
  Accept accept;
  void read(std::string& f, Preferences&, std::string_view v, ParseState&) const {
    if (accept(v)) f = std::string(v);
  }
  std::string write(const std::string& f) const { return f; }
};
template <typename Accept>
constexpr TextIf<Accept> text_if(Accept accept) {
  return {accept};
}

// At most `limit` bytes and no control character: the column lists and
// names are opaque here, but a control character could not be written back.
constexpr auto plain_text(std::size_t limit) {
  return text_if([limit](std::string_view v) { return no_control_within(v, limit); });
}

// One of the listed texts.
template <std::size_t N>
constexpr auto one_of(const std::array<std::string_view, N>& allowed) {
  return text_if([&allowed](std::string_view v) { return is_one_of(v, allowed); });
}

inline constexpr auto shortcut = text_if(is_valid_shortcut_text);
inline constexpr auto known_view = text_if(is_known_view);
inline constexpr auto local_file_url =
    text_if([](std::string_view v) { return !v.empty() && v.size() <= 16384 && is_local_file_url(v); });

// Five colours, kept in the palette's own spelling.
struct PaletteText {
  void read(std::string& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto palette = settings_tools::parse_palette(v)) f = settings_tools::format_palette(*palette);
  }
  std::string write(const std::string& f) const { return f; }
};
inline constexpr PaletteText palette;

// The dark flag and the classic look, which the theme rules after the last
// line look for.
struct ThemeDark : OnIfTrue {
  void read(bool& f, Preferences&, std::string_view v, ParseState& s) const {
    f = v == "true";
    s.saw_dark = true;
  }
};
inline constexpr ThemeDark theme_dark;

struct ThemeClassic : OnIfTrue {
  void read(bool& f, Preferences&, std::string_view v, ParseState& s) const {
    f = v == "true";
    s.saw_classic = true;
  }
};
inline constexpr ThemeClassic theme_classic;

// A known mode, which sets the dark flag too.
struct ThemeMode {
  void read(std::string& f, Preferences& p, std::string_view v, ParseState& s) const {
    if (!is_one_of(v, kThemeModes)) return;
    f = std::string(v);
    p.dark = v == "dark" || v == "transparent";
    s.saw_theme_mode = true;
  }
  std::string write(const std::string& f) const { return f; }
};
inline constexpr ThemeMode theme_mode;

// The background slot: only "1" chooses the second.
struct SecondSlot : Integer {
  void read(std::size_t& f, Preferences&, std::string_view v, ParseState&) const {
    if (v == "1") f = 1;
  }
};
inline constexpr SecondSlot second_slot;

// "x,y".
struct PositionText {
  void read(std::optional<Position>& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto pos = read_position(v)) f = *pos;
  }
  std::string write(const std::optional<Position>& pos) const {
    return pos ? std::to_string(pos->x) + "," + std::to_string(pos->y) : std::string();
  }
};
inline constexpr PositionText position;

// "output,x,y".
struct LayerPositionText {
  void read(std::optional<LayerPosition>& f, Preferences&, std::string_view v, ParseState&) const {
    if (auto lp = read_layer_position(v)) f = std::move(*lp);
  }
  std::string write(const std::optional<LayerPosition>& lp) const {
    return lp ? lp->name + "," + std::to_string(lp->x) + "," + std::to_string(lp->y) : std::string();
  }
};
inline constexpr LayerPositionText layer_position;

// "es", "en" in any case, anything else the system's language.
struct LanguageText {
  void read(LanguageChoice& f, Preferences&, std::string_view v, ParseState&) const {
    if (v == "es") {
      f = LanguageChoice::es;
    } else if (v.size() == 2 && (v[0] | 0x20) == 'e' && (v[1] | 0x20) == 'n') {
      f = LanguageChoice::en;
    } else {
      f = LanguageChoice::system;
    }
  }
  std::string write(LanguageChoice f) const {
    switch (f) {
      case LanguageChoice::es:
        return "es";
      case LanguageChoice::en:
        return "en";
      case LanguageChoice::system:
        break;
    }
    return "system";
  }
};
inline constexpr LanguageText language;

}  // namespace rules

// One entry per row of the settings table, in file order.
constexpr std::array kFields = {
#define MELVO_FIELD(name, type, initial, rule, ...)                                                          \
  Field{#name, [](Preferences& p, std::string_view v, ParseState& s) { rules::rule.read(p.name, p, v, s); }, \
        [](const Preferences& p) { return rules::rule.write(p.name); }},
    MELVO_SETTINGS(MELVO_FIELD)
#undef MELVO_FIELD
};
static_assert(kFields.size() == kPreferenceKeyCount);

const std::array<Field, kPreferenceKeyCount>& fields() { return kFields; }

const Field* find_field(std::string_view key) {
  if (key.size() < 4 || key.size() > 24) return nullptr;
  for (const auto& f : fields()) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

enum class ReadError { not_found, other };

// The file's bytes up to one past `kPreferencesFileLimit`: `*whole` says
// whether that was all of it.
Result<std::string> read_bounded_file(const fs::path& path, ReadError* kind, bool* whole) {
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
  // Every record fits well within the size of a backup; more of a larger
  // file is not read into memory.
  std::string bytes(kPreferencesFileLimit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return Result<std::string>::failure("read error");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  *whole = bytes.size() <= kPreferencesFileLimit;
  return bytes;
}

// A staged file is the program's own, written whole: one past the limit
// is not one.
Result<std::string> read_whole_file(const fs::path& path, ReadError* kind) {
  bool whole = false;
  auto bytes = read_bounded_file(path, kind, &whole);
  if (bytes && !whole) return Result<std::string>::failure("too large");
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
  // Only a regular file is read: a named pipe would hold the window.
  auto read = read_regular_file(path, kBackupSizeLimit + 1);
  if (const FileRefusal* refused = std::get_if<FileRefusal>(&read))
    return Status::failure(*refused == FileRefusal::not_regular ? "not a regular file" : "cannot open");
  const std::string& bytes = std::get<std::string>(read);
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

  bool whole = false;
  auto text = read_bounded_file(main_file, &kind, &whole);
  if (!text) {
    if (kind != ReadError::not_found) (void)app::log_error_code(app::ErrorCode::preferences_read_failed);
    return default_preferences();
  }
  // A file edited by hand past the limit (one long line is enough) keeps
  // every line that ends within it, so that the next save loses only what
  // lies beyond: the line cut by the limit, and those after.
  if (!whole) text->resize(text->rfind('\n') + 1);
  ParseReport report;
  Preferences prefs = parse_preferences(*text, &report);
  if (report.invalid_lines > 0 || !whole) (void)app::log_error_code(app::ErrorCode::preferences_read_failed);
  return prefs;
}

}  // namespace melvo::settings
