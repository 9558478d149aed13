#include "app/wiring/settings_adapter.h"

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <QColor>
#include <QImage>
#include <QQmlProperty>
#include <QStringList>

#include "app/catalog/view.h"
#include "app/library/integrity_check.h"
#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/settings/handlers.h"
#include "app/shell/context.h"
#include "app/shell/global_shortcuts.h"
#include "app/shell/settings_state.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/secondary_windows.h"
#include "app/wiring/window_ref.h"
#include "audio/backend.h"
#include "globals/theme_followers.h"
#include "library/database.h"
#include "platform/linux/autostart/autostart.h"
#include "platform/linux/dialogs/file_dialogs.h"

namespace melvo::wiring {

using app::qtext;
using app::qtexts;

namespace {

using settings::WindowBinding;
using settings::WindowFlag;
using settings::WindowList;
using settings::WindowNumber;
using settings::WindowReal;
using settings::WindowSignal;
using settings::WindowText;

// Where a member lives: a property of the window itself, or of one of its
// UI globals. An empty property means the window has no such member.
struct Member {
  std::optional<app::PropertyName> property{};
  std::optional<app::GlobalPropertyName> global_property{};
};

constexpr Member window_member(app::PropertyName property) { return {property, std::nullopt}; }
constexpr Member global_member(app::GlobalPropertyName property) { return {std::nullopt, property}; }

// The tables from the settings window's lists (settings_window.h): each
// enum value to where it lives in the main window.
#define MELVO_MEMBER_window(name) window_member(mw::name)
#define MELVO_MEMBER_input(name) window_member(mw::name)
#define MELVO_MEMBER_global(name) global_member(mw::name)
#define MELVO_MEMBER_none(name) \
  Member {}
#define MELVO_MEMBER_CASE(Enum, name, where, place) \
  case Enum::name:                                  \
    return MELVO_MEMBER_##where(place);
#define MELVO_FLAG_CASE(name, where, place) MELVO_MEMBER_CASE(WindowFlag, name, where, place)
#define MELVO_NUMBER_CASE(name, where, place) MELVO_MEMBER_CASE(WindowNumber, name, where, place)
#define MELVO_REAL_CASE(name, where, place) MELVO_MEMBER_CASE(WindowReal, name, where, place)
#define MELVO_TEXT_CASE(name, where, place) MELVO_MEMBER_CASE(WindowText, name, where, place)
#define MELVO_LIST_CASE(name, where, place) MELVO_MEMBER_CASE(WindowList, name, where, place)

// A setting's row of the settings table: where it is shown.
#define MELVO_SETTING_CASE(X, name, type, initial, rule, where, place, ...) \
  MELVO_MEMBER_CASE(settings::Setting, name, where, place)

Member member(settings::Setting s) {
  switch (s) { MELVO_SETTINGS_WITH(MELVO_SETTING_CASE, -) }
  return {};
}

#undef MELVO_SETTING_CASE

Member member(WindowFlag f) {
  switch (f) { MELVO_SETTINGS_WINDOW_FLAGS(MELVO_FLAG_CASE) }
  return {};
}

Member member(WindowNumber n) {
  switch (n) { MELVO_SETTINGS_WINDOW_NUMBERS(MELVO_NUMBER_CASE) }
  return {};
}

Member member(WindowReal r) {
  switch (r) { MELVO_SETTINGS_WINDOW_REALS(MELVO_REAL_CASE) }
  return {};
}

Member member(WindowText t) {
  switch (t) { MELVO_SETTINGS_WINDOW_TEXTS(MELVO_TEXT_CASE) }
  return {};
}

Member member(WindowList l) {
  switch (l) { MELVO_SETTINGS_WINDOW_LISTS(MELVO_LIST_CASE) }
  return {};
}

std::optional<app::Property<QVariant, app::Access::write>> binding_property(WindowBinding b) {
#define MELVO_BINDING_CASE(name, property) \
  case WindowBinding::name:                \
    return mw::property;
  switch (b) { MELVO_SETTINGS_WINDOW_BINDINGS(MELVO_BINDING_CASE) }
#undef MELVO_BINDING_CASE
  return std::nullopt;
}

std::optional<app::Callback<>> signal_name(WindowSignal s) {
#define MELVO_SIGNAL_CASE(name, callback) \
  case WindowSignal::name:                \
    return mw::callback;
  switch (s) { MELVO_SETTINGS_WINDOW_SIGNALS(MELVO_SIGNAL_CASE) }
#undef MELVO_SIGNAL_CASE
  return std::nullopt;
}

#undef MELVO_FLAG_CASE
#undef MELVO_NUMBER_CASE
#undef MELVO_REAL_CASE
#undef MELVO_TEXT_CASE
#undef MELVO_LIST_CASE
#undef MELVO_MEMBER_CASE
#undef MELVO_MEMBER_window
#undef MELVO_MEMBER_input
#undef MELVO_MEMBER_global
#undef MELVO_MEMBER_none

class WindowSettings final : public settings::SettingsWindow {
 public:
  WindowSettings(app::MainWindow& main, std::shared_ptr<app::SettingsState> state,
                 std::weak_ptr<app::SecondaryWindows> secondary, std::function<bool()> player_shuffle)
      : window_(main),
        state_(std::move(state)),
        secondary_(std::move(secondary)),
        player_shuffle_(std::move(player_shuffle)) {}

  void show_setting(settings::Setting s, const settings::ShownValue& v) override {
    write(member(s), std::visit(
                         [](const auto& value) {
                           if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                             return QVariant(qtext(value));
                           } else {
                             return QVariant(value);
                           }
                         },
                         v));
  }

  settings::ShownValue kept_value(settings::Setting s) const override {
    const Member m = member(s);
    const std::optional<QVariant> value = m.property ? state_->value(*m.property) : std::nullopt;
    if (!value) return {};
    switch (value->metaType().id()) {
      case QMetaType::Bool:
        return value->toBool();
      case QMetaType::Int:
        return value->toInt();
      case QMetaType::Double:
        return value->toDouble();
      default:
        return value->toString().toStdString();
    }
  }

  bool flag(WindowFlag f) const override {
    // The player's shuffle is the now-playing state's, which hands it to
    // the window.
    if (f == WindowFlag::shuffle) return player_shuffle_ && player_shuffle_();
    return read(member(f)).toBool();
  }
  void set_flag(WindowFlag f, bool v) override { write(member(f), v); }
  int number(WindowNumber n) const override { return read(member(n)).toInt(); }
  void set_number(WindowNumber n, int v) override { write(member(n), v); }
  void set_real(WindowReal r, double v) override { write(member(r), v); }
  std::string text(WindowText t) const override { return read(member(t)).toString().toStdString(); }
  void set_text(WindowText t, const std::string& v) override { write(member(t), qtext(v)); }

  std::optional<std::vector<std::string>> list(WindowList l) const override {
    const QVariant value = read(member(l));
    if (!value.canConvert<QVariantList>()) return std::nullopt;
    std::vector<std::string> out;
    for (const QVariant& item : value.toList()) {
      // A colour is listed as its "#rrggbb" text.
      if (item.metaType() == QMetaType::fromType<QColor>()) {
        out.push_back(item.value<QColor>().name().toStdString());
        continue;
      }
      if (item.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
      out.push_back(item.toString().toStdString());
    }
    return out;
  }
  void set_list(WindowList l, const std::vector<std::string>& v) override { write(member(l), qtexts(v)); }

  void set_binding(WindowBinding b, const settings::KeyBinding& k) override {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return;
    app::KeyChord chord;
    chord.key = key_code_for(k);
    chord.alt = k.alt;
    chord.control = k.control;
    chord.shift = k.shift;
    chord.meta = k.meta;
    chord.ignore_shift = k.optional_shift;
    chord.ignore_alt = k.optional_alt;
    if (const auto property = binding_property(b)) main->set_chord(*property, chord);
  }

  void raise(WindowSignal s) override {
    const auto callback = signal_name(s);
    if (app::MainWindow* main = window_.get(); main != nullptr && callback) main->raise(*callback);
  }

  void restart_notice_timer() override {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return;
    // The window's timer follows `notice_timer_running`: off and on again
    // starts a full interval.
    main->set(mw::notice_timer_running, false);
    main->set(mw::notice_timer_running, true);
  }

  void set_theme_colours(const settings_tools::Palette& palette) override {
    static constexpr std::array<app::GlobalPropertyName, 5> kSlots = {
        mw::theme::sidebar_color, mw::theme::library_color, mw::theme::player_color, mw::theme::queue_color,
        mw::theme::controls_color};
    for (std::size_t i = 0; i < kSlots.size(); ++i) write(global_member(kSlots[i]), QColor::fromRgb(palette[i]));
  }

  void set_background_image(const QImage& image) override { write(global_member(mw::background_state::image), image); }

  bool open_url(const std::string& url) override {
    app::MainWindow* main = window_.get();
    return main != nullptr && main->open_url(qtext(url));
  }

  void update_action(ui::UpdateAction::Action action) override {
    app::MainWindow* main = window_.get();
    auto* updates = qobject_cast<ui::UpdateState*>(main != nullptr ? main->global(mw::UpdateState) : nullptr);
    if (updates != nullptr) emit updates->update_action(action);
  }

  bool secondary_windows_exist() const override {
    auto windows = secondary_.lock();
    return windows && (windows->compact || windows->focus);
  }
  void set_secondary_interface_size(int percent) override {
    auto windows = secondary_.lock();
    if (!windows) return;
    if (windows->compact) windows->compact->set_interface_size(percent);
    if (windows->focus) windows->focus->set_interface_size(percent);
  }
  void show_focus_window() override {
    auto windows = secondary_.lock();
    app::MainWindow* main = window_.get();
    if (windows && main != nullptr) windows->show_focus(*main);
  }
  void hide_focus_window() override {
    auto windows = secondary_.lock();
    if (windows && windows->focus) windows->focus->hide();
  }

  void install_page_handlers(settings::SettingsPageHandlers handlers) override {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return;
    main->on(mw::select_language, [f = handlers.choose_language](int i) { f(i); });
    main->on(mw::select_audio_output, [f = handlers.choose_output_device](int i) { f(i); });
    main->on(mw::select_font_family, [f = handlers.choose_font](QString t) { f(t.toStdString()); });
    main->on(mw::search_settings, [f = handlers.search_settings](QString t) { f(t.toStdString()); });
    main->on(mw::set_mix, [f = handlers.set_track_mixing](bool on, int s) { f(on, s); });
    main->on(mw::save_palette,
             [f = handlers.save_accent_colours](QString a, QString b, QString c, QString d, QString e) {
               f({a.toStdString(), b.toStdString(), c.toStdString(), d.toStdString(), e.toStdString()});
             });
    main->on(mw::settings_action, [f = handlers.settings_action](int a) {
      if (const auto action = settings_tools::settings_action_from(a)) f(*action);
    });
  }

  // The theme editor's fields use PaletteTools, which reads colour texts the
  // same way; nothing to install.
  void install_colour_helpers(settings::ColourTextHelpers) override {}

 private:
  // A member the settings state keeps comes from it, one the window writes
  // from the window, and one only the settings write from the state's
  // record of what they gave it: what the window shows is never read back.
  QVariant read(const Member& m) const {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return {};
    if (m.property) {
      if (auto kept = state_->value(*m.property)) return *kept;
      if (m.property->readable()) return main->get_value(*m.property);
      return state_->recorded(*m.property);
    }
    if (m.global_property) {
      if (auto kept = state_->appearance().value(*m.global_property)) return *kept;
      if (m.global_property->readable) return main->get_value(*m.global_property);
      return state_->recorded(*m.global_property);
    }
    return {};
  }

  void write(const Member& m, const QVariant& value) {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return;
    if (m.property && !state_->take(*m.property, value)) {
      if (main->set_value(*m.property, value) && !m.property->readable()) state_->record(*m.property, value);
    }
    if (m.global_property && !state_->appearance().take(*m.global_property, value)) {
      if (main->set_value(*m.global_property, value) && !m.global_property->readable) {
        state_->record(*m.global_property, value);
      }
    }
  }

  WindowRef window_;
  std::shared_ptr<app::SettingsState> state_;
  std::weak_ptr<app::SecondaryWindows> secondary_;
  std::function<bool()> player_shuffle_;
};

class EngineSettings final : public settings::EngineCommands {
 public:
  explicit EngineSettings(app::ShellContext& ctx) : ctx_(ctx) {}
  bool set_normalize_volume(bool on) override {
    return with_engine([&](auto& e) { audio::backend::send_normalize_volume(e, on); });
  }
  bool set_skip_silence(bool on) override {
    return with_engine([&](auto& e) { audio::backend::send_skip_silence(e, on); });
  }
  bool set_output_device(const std::string& id) override {
    return with_engine([&](auto& e) { audio::backend::send_output_device(e, id); });
  }

 private:
  template <typename F>
  bool with_engine(F send) {
    if (!ctx_.engine) return false;
    send(*ctx_.engine);
    return true;
  }
  app::ShellContext& ctx_;
};

class IndexerSettings final : public settings::IndexerCommands {
 public:
  explicit IndexerSettings(app::ShellContext& ctx) : ctx_(ctx) {}
  bool set_scan_options(bool watch, bool subfolders, std::uint64_t minimum_bytes) override {
    return send(sources::SetScanOptions{watch, subfolders, minimum_bytes});
  }
  bool rescan_folders() override { return send(sources::RescanFolders{}); }

 private:
  bool send(sources::IndexerCommand command) {
    return ctx_.indexer_commands && ctx_.indexer_commands->send(std::move(command));
  }
  app::ShellContext& ctx_;
};

// Reloads the list after a display, sort or grouping change: the saved
// display and sort go into the browsing state first; the grouping is the
// browsing state's own, which the window only receives.
class CatalogReload final : public settings::CatalogView {
 public:
  explicit CatalogReload(app::ShellContext& ctx) : ctx_(ctx) {}
  void reload_view(int offset) override {
    if (!ctx_.catalog) return;
    catalog::BrowseState& state = ctx_.catalog->state();
    if (ctx_.prefs) {
      state.catalog_sort = ctx_.prefs->catalog_sort;
      state.song_display_format = ctx_.prefs->catalog_display;
    }
    ctx_.catalog->refresh_view(static_cast<std::uint64_t>(std::max(offset, 0)));
    ctx_.catalog->host().catalog_changed();
  }
  void show_folder_tree(bool shown) override {
    if (ctx_.catalog) ctx_.catalog->state().catalog_folder_tree = shown;
    reload_view(0);
  }

 private:
  app::ShellContext& ctx_;
};

class DesktopFileDialogs final : public settings::FileDialogs {
 public:
  void save_file(const std::string& title, const std::string& suggested, ChosenPath then) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::SaveFile;
    request.title = title;
    request.suggested_name = suggested;
    dialogs::file_dialogs().choose(request, first_path(std::move(then)));
  }
  void open_file(const std::string& title, const std::optional<settings::FileFilter>& filter,
                 const std::optional<std::filesystem::path>& start_dir, ChosenPath then) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::OpenFiles;
    request.title = title;
    if (filter) request.filters.push_back({filter->name, filter->extensions});
    if (start_dir) request.start_folder = start_dir->string();
    dialogs::file_dialogs().choose(request, first_path(std::move(then)));
  }
  void confirm(const std::string& title, const std::string& description, std::function<void()> then) override {
    dialogs::file_dialogs().ask_yes_no(title, description, [then = std::move(then)](dialogs::Answer answer) {
      if (answer == dialogs::Answer::Yes) then();
    });
  }

 private:
  static dialogs::ChoiceDone first_path(ChosenPath then) {
    return [then = std::move(then)](const dialogs::DialogAnswer& answer) {
      if (answer.outcome == dialogs::DialogOutcome::Chosen && !answer.paths.empty())
        then(std::filesystem::path(answer.paths.front()));
    };
  }
};

class PlatformFacts final : public settings::SystemFacts {
 public:
  Result<bool> autostart_enabled() override { return platform::autostart::probe(); }
  Status set_autostart(bool enabled) override { return platform::autostart::apply(enabled); }
  std::vector<settings::OutputDevice> output_devices() override {
    const auto list = audio::backend::list_output_devices("");
    std::vector<settings::OutputDevice> out;
    // Row 0 is the system default, which the settings add themselves.
    for (std::size_t i = 1; i < list.ids.size() && i < list.labels.size(); ++i) {
      out.push_back({list.ids[i], list.labels[i]});
    }
    return out;
  }
};

}  // namespace

int key_code_for(const settings::KeyBinding& binding) {
  const QString key = QString::fromUtf8(binding.key.data(), qsizetype(binding.key.size()));
  if (key.size() != 1) return 0;
  const char16_t c = key.front().unicode();
  static constexpr std::array<std::pair<char16_t, int>, 28> kNamed = {{
      {0xF700, Qt::Key_Up},       {0xF701, Qt::Key_Down},  {0xF702, Qt::Key_Left},     {0xF703, Qt::Key_Right},
      {0xF704, Qt::Key_F1},       {0xF705, Qt::Key_F2},    {0xF706, Qt::Key_F3},       {0xF707, Qt::Key_F4},
      {0xF708, Qt::Key_F5},       {0xF709, Qt::Key_F6},    {0xF70A, Qt::Key_F7},       {0xF70B, Qt::Key_F8},
      {0xF70C, Qt::Key_F9},       {0xF70D, Qt::Key_F10},   {0xF70E, Qt::Key_F11},      {0xF70F, Qt::Key_F12},
      {0xF727, Qt::Key_Insert},   {0xF729, Qt::Key_Home},  {0xF72B, Qt::Key_End},      {0xF72C, Qt::Key_PageUp},
      {0xF72D, Qt::Key_PageDown}, {u'\n', Qt::Key_Return}, {u'\b', Qt::Key_Backspace}, {u'\t', Qt::Key_Tab},
      {0x1B, Qt::Key_Escape},     {0x7F, Qt::Key_Delete},  {u' ', Qt::Key_Space},      {u'+', Qt::Key_Plus},
  }};
  for (const auto& [text, code] : kNamed) {
    if (text == c) return code;
  }
  // Letters arrive lower-case; Qt's key codes of printable keys are the
  // upper-case character.
  return int(key.toUpper().front().unicode());
}

std::shared_ptr<settings::SettingsWindow> make_settings_window(app::MainWindow& main,
                                                               std::shared_ptr<app::SettingsState> state,
                                                               std::weak_ptr<app::SecondaryWindows> secondary,
                                                               std::function<bool()> player_shuffle) {
  return std::make_shared<WindowSettings>(main, std::move(state), std::move(secondary), std::move(player_shuffle));
}

settings::SettingsContext make_settings_context(app::ShellContext& ctx,
                                                const std::shared_ptr<settings::SettingsWindow>& window) {
  settings::SettingsContext out;
  out.window = settings::handle_for(*window);
  out.prefs = ctx.prefs;
  if (ctx.hotkeys) out.hotkeys = std::make_shared<app::HotkeyCommands>(ctx.hotkeys);
  out.indexer = std::make_shared<IndexerSettings>(ctx);
  out.engine = std::make_shared<EngineSettings>(ctx);
  out.catalog = std::make_shared<CatalogReload>(ctx);
  out.dialogs = std::make_shared<DesktopFileDialogs>();
  out.system = std::make_shared<PlatformFacts>();
  return out;
}

}  // namespace melvo::wiring
