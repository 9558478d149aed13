#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QStringList>
#include <QTest>

#include "app/catalog/view.h"
#include "app/catalog/worker.h"
#include "app/config_dir.h"
#include "app/library/library_db.h"
#include "app/main_window/main_window.h"
#include "app/playback/lookups.h"
#include "app/playback/window.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/wiring/wiring.h"
#include "library/database.h"
#include "locale/language.h"
#include "main_window/window_fixture.h"
#include "support/window_probe.h"

namespace melvo::test {

// Lets the event loop run until `done` holds or the time is up.
template <typename F>
bool wait_until(F done, int timeout_ms = 10000) {
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= timeout_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

// The catalog's host as start-up's would be, reduced to the view, the one
// member these tests read back from the window.
struct MirrorHost : catalog::CatalogHost {
  app::MainWindow* window = nullptr;
  catalog::CatalogView* view = nullptr;
  QStringList notices;
  void show_notice(std::string_view spanish) override {
    notices << QString::fromUtf8(spanish.data(), qsizetype(spanish.size()));
  }
  void catalog_changed() override {
    if (window == nullptr || view == nullptr) return;
    window->set(mw::current_view, view->state().current_view);
  }
};

// A real main window, the shared context start-up would build around it,
// and the handlers registered over both.
class WiringFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    language_before = locale::active_language();
    ctx.window = main.get();
    ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
    host.window = main.get();
  }

  void TearDown() override {
    handlers.reset();
    ctx.catalog.reset();
    ctx.library.reset();
    // A case that chooses another language must not leave it to the next
    // case run in the same process.
    locale::apply_language(language_before == locale::Language::English ? locale::LanguagePreference::English
                                                                        : locale::LanguagePreference::Spanish);
  }

  void open_library() {
    auto connection = app::open_library_db();
    ASSERT_TRUE(connection) << connection.message();
    ctx.library = std::make_shared<library::LibraryConnection>(std::move(*connection));
  }

  void open_catalog() {
    auto worker = catalog::CatalogWorker::spawn(ctx.library->path);
    ASSERT_TRUE(worker) << worker.message();
    ctx.catalog = std::make_shared<catalog::CatalogView>(host, std::move(*worker));
    host.view = ctx.catalog.get();
  }

  void register_first() { handlers = wiring::register_first_groups(ctx); }
  void register_all() {
    register_first();
    wiring::register_second_groups(handlers, ctx);
  }

  static std::filesystem::path preferences_file() {
    return *settings::config_dir() / std::string(settings::kPreferencesFileName);
  }

  // The preferences as written on disk; none when no file was written.
  static std::optional<settings::Preferences> saved_preferences() {
    std::ifstream in(preferences_file());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return settings::parse_preferences(text.str());
  }

  MirrorHost host;
  locale::Language language_before = locale::Language::Spanish;
  app::ShellContext ctx;
  wiring::HandlersHandle handlers;
};

// A player window over plain values; what the transport writes is kept
// only where a test reads it back.
struct PlainPlayer : playback::PlayerWindow {
  float level = 0.8f;
  bool remember = false;
  float volume() const override { return level; }
  bool volume_zero() const override { return false; }
  bool awaiting_engine() const override { return false; }
  bool mix_tracks() const override { return false; }
  int mix_seconds() const override { return 0; }
  std::string catalog_sort() const override { return "title-asc"; }
  bool remember_track() const override { return remember; }
  void set_awaiting_engine(bool) override {}
  void set_track_loaded(bool) override {}
  void set_can_go_next(bool) override {}
  void set_can_go_previous(bool) override {}
  void set_repeat_mode(RepeatMode) override {}
  void set_shuffle(bool) override {}
  void set_playback_status(playback::PlaybackStatus::Status) override {}
  void set_volume(float v, float, bool) override { level = v; }
  void set_position(double, double, const std::string&) override {}
  void show_notice(std::string_view) override {}
  void raise_set_volume(float) override {}
  void raise_save_volume() override {}
};

// No queue and no collections to walk.
struct EmptyLookups : playback::CollectionLookups {
  Result<std::optional<std::string>> queue_path_at(library::Database&, std::int64_t) override {
    return std::optional<std::string>();
  }
  Result<std::optional<std::string>> collection_next_path(library::Database&, const catalog::PlaybackCollection&,
                                                          const std::optional<std::string>&) override {
    return std::optional<std::string>();
  }
  Result<std::optional<std::string>> playlist_next_path(library::Database&, std::int64_t,
                                                        const std::optional<std::string>&, bool) override {
    return std::optional<std::string>();
  }
};

}  // namespace melvo::test
