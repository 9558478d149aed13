#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_window.h"
#include "support/held_answer.h"

namespace melvo::settings::testing_support {

// Tests of neighbouring namespaces see the window's members through
// `using namespace testing_support`.
using settings::Setting;
using settings::WindowFlag;
using settings::WindowList;
using settings::WindowNumber;
using settings::WindowText;

// A main window that keeps every property in plain maps and records the
// callbacks it is asked to raise.
class RecordingWindow : public SettingsWindow {
 public:
  // The settings shown, by their rows of the settings table.
  std::map<Setting, ShownValue> shown;
  std::map<WindowFlag, bool> flags;
  std::map<WindowNumber, int> numbers;
  std::map<WindowReal, double> reals;
  std::map<WindowText, std::string> texts;
  std::map<WindowList, std::vector<std::string>> lists;
  std::map<WindowBinding, KeyBinding> bindings;
  std::vector<WindowSignal> raised;
  std::vector<std::string> opened_urls;
  std::vector<ui::UpdateAction::Action> update_actions;
  int timer_restarts = 0;
  std::optional<settings_tools::Palette> theme_colours;
  QImage background;
  int background_sets = 0;
  bool has_secondary = true;
  std::optional<int> secondary_size;
  std::vector<std::string> focus_window;  // "show" / "hide"
  bool url_opens = true;
  SettingsPageHandlers handlers;
  ColourTextHelpers colour_helpers;

  void show_setting(Setting s, const ShownValue& v) override { shown[s] = v; }
  ShownValue kept_value(Setting s) const override { return value_or(shown, s, ShownValue{}); }
  bool flag(Setting s) const { return shown_as<bool>(s); }
  int number(Setting s) const { return shown_as<int>(s); }
  double real(Setting s) const { return shown_as<double>(s); }
  std::string text(Setting s) const { return shown_as<std::string>(s); }

  bool flag(WindowFlag f) const override { return value_or(flags, f, false); }
  void set_flag(WindowFlag f, bool v) override { flags[f] = v; }
  int number(WindowNumber n) const override { return value_or(numbers, n, 0); }
  void set_number(WindowNumber n, int v) override { numbers[n] = v; }
  void set_real(WindowReal r, double v) override { reals[r] = v; }
  std::string text(WindowText t) const override { return value_or(texts, t, std::string()); }
  void set_text(WindowText t, const std::string& v) override { texts[t] = v; }
  std::optional<std::vector<std::string>> list(WindowList l) const override {
    if (auto it = lists.find(l); it != lists.end()) return it->second;
    return std::nullopt;
  }
  void set_list(WindowList l, const std::vector<std::string>& v) override { lists[l] = v; }
  void set_binding(WindowBinding b, const KeyBinding& k) override { bindings[b] = k; }
  void raise(WindowSignal s) override { raised.push_back(s); }
  void restart_notice_timer() override { ++timer_restarts; }
  void set_theme_colours(const settings_tools::Palette& p) override { theme_colours = p; }
  void set_background_image(const QImage& image) override {
    background = image;
    ++background_sets;
  }
  bool open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return url_opens;
  }
  void update_action(ui::UpdateAction::Action action) override { update_actions.push_back(action); }
  bool secondary_windows_exist() const override { return has_secondary; }
  void set_secondary_interface_size(int percent) override {
    if (has_secondary) secondary_size = percent;
  }
  void show_focus_window() override { focus_window.push_back("show"); }
  void hide_focus_window() override { focus_window.push_back("hide"); }
  void install_page_handlers(SettingsPageHandlers h) override { handlers = std::move(h); }
  void install_colour_helpers(ColourTextHelpers h) override { colour_helpers = std::move(h); }

  std::string notice() const { return text(WindowText::notice_text); }
  bool notice_confirmed() const { return flag(WindowFlag::notice_transient); }

 private:
  template <typename T>
  T shown_as(Setting s) const {
    const auto it = shown.find(s);
    const T* held = it == shown.end() ? nullptr : std::get_if<T>(&it->second);
    return held != nullptr ? *held : T{};
  }
  template <typename M, typename K, typename V>
  static V value_or(const M& map, K key, V fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }
};

struct RecordingEngine : EngineCommands {
  std::vector<std::string> sent;
  bool accepts = true;
  bool set_normalize_volume(bool on) override { return record("normalize=" + std::to_string(on)); }
  bool set_skip_silence(bool on) override { return record("skip_silence=" + std::to_string(on)); }
  bool set_output_device(const std::string& id) override { return record("output=" + id); }
  bool record(std::string s) {
    sent.push_back(std::move(s));
    return accepts;
  }
};

struct RecordingIndexer : IndexerCommands {
  std::vector<std::string> sent;
  bool accepts = true;
  bool set_scan_options(bool watch, bool subfolders, std::uint64_t minimum) override {
    sent.push_back("options " + std::to_string(watch) + " " + std::to_string(subfolders) + " " +
                   std::to_string(minimum));
    return accepts;
  }
  bool rescan_folders() override {
    sent.push_back("rescan");
    return accepts;
  }
};

struct RecordingHotkeys : HotkeyService {
  std::vector<GlobalShortcutSettings> sent;
  bool accepts = true;
  bool send(const GlobalShortcutSettings& s) override {
    sent.push_back(s);
    return accepts;
  }
};

struct RecordingCatalog : CatalogView {
  std::vector<int> reloads;
  std::vector<bool> folder_trees;
  void reload_view(int offset) override { reloads.push_back(offset); }
  void show_folder_tree(bool shown) override { folder_trees.push_back(shown); }
};

// Answers the dialogs from a script and records what was asked.
// The scripted answer comes at once, or, with `hold`, once `answer_held`
// runs (the user still choosing meanwhile).
struct ScriptedDialogs : FileDialogs, test::HeldAnswer {
  std::deque<std::optional<std::filesystem::path>> answers;
  bool confirms = true;
  struct Asked {
    std::string title;
    std::string suggested;
    std::optional<FileFilter> filter;
    std::optional<std::filesystem::path> start;
  };
  std::vector<Asked> asked;

  std::optional<std::filesystem::path> next() {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void save_file(const std::string& title, const std::string& suggested, ChosenPath then) override {
    asked.push_back({title, suggested, std::nullopt, std::nullopt});
    answer(then);
  }
  void open_file(const std::string& title, const std::optional<FileFilter>& filter,
                 const std::optional<std::filesystem::path>& start, ChosenPath then) override {
    asked.push_back({title, "", filter, start});
    answer(then);
  }
  void confirm(const std::string& title, const std::string&, std::function<void()> then) override {
    asked.push_back({title, "", std::nullopt, std::nullopt});
    if (!confirms) return;
    if (hold) {
      held = std::move(then);
    } else {
      then();
    }
  }

 private:
  void answer(ChosenPath then) {
    auto run = [this, then = std::move(then)] {
      if (auto path = next()) then(*path);
    };
    if (hold) {
      held = std::move(run);
    } else {
      run();
    }
  }
};

struct FixedSystemFacts : SystemFacts {
  Result<bool> autostart = true;
  bool write_ok = true;
  std::vector<OutputDevice> devices;
  std::vector<bool> writes;
  Result<bool> autostart_enabled() override { return autostart; }
  Status set_autostart(bool enabled) override {
    writes.push_back(enabled);
    return write_ok ? Status::ok() : Status::failure("cannot write");
  }
  std::vector<OutputDevice> output_devices() override { return devices; }
};

// A window and a context wired with recording services.
struct Harness {
  std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
  std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
  std::shared_ptr<RecordingIndexer> indexer = std::make_shared<RecordingIndexer>();
  std::shared_ptr<RecordingHotkeys> hotkeys = std::make_shared<RecordingHotkeys>();
  std::shared_ptr<RecordingCatalog> catalog = std::make_shared<RecordingCatalog>();
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<FixedSystemFacts> system = std::make_shared<FixedSystemFacts>();
  SettingsContext ctx;

  Harness() {
    ctx.window = handle_for(*window);
    ctx.prefs = std::make_shared<Preferences>();
    ctx.hotkeys = hotkeys;
    ctx.indexer = indexer;
    ctx.engine = engine;
    ctx.catalog = catalog;
    ctx.dialogs = dialogs;
    ctx.system = system;
  }
  Preferences& prefs() { return *ctx.prefs; }
  RecordingWindow& w() { return *window; }
};

// Runs the UI event loop until `done` holds or twenty seconds pass (a loaded
// machine can be slow; a passing test never waits that long).
inline bool pump_until(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThreadPool::globalInstance()->waitForDone(10);
  }
  QCoreApplication::processEvents();
  return done();
}

// Runs the UI event loop for a while.
inline void pump_for(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace melvo::settings::testing_support
