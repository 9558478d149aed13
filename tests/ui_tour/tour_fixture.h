#pragma once

// The whole program started in-process as start-up starts it (offscreen, a
// real library made of generated audio files, the engine on ALSA's file
// device), for tests that drive it with the pointer. Any QML warning fails
// a test: a page that reads or writes a host member that is missing only
// says so on the message log.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/events/pump.h"
#include "app/main_window/main_window.h"
#include "app/settings/apply.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/settings_state.h"
#include "app/shell/startup.h"
#include "app/wiring/settings_adapter.h"
#include "app/wiring/wiring.h"
#include "library/database.h"
#include "main/main_window_handlers.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"
#include "support/window_probe.h"

namespace melvo::test {

namespace fs = std::filesystem;

// Every warning the QML engine reports while it lives; the messages still
// reach the log as before.
class QmlWarnings {
 public:
  QmlWarnings() {
    instance_ = this;
    previous_ = qInstallMessageHandler(&QmlWarnings::handle);
  }
  ~QmlWarnings() {
    qInstallMessageHandler(previous_);
    instance_ = nullptr;
  }
  QmlWarnings(const QmlWarnings&) = delete;
  QmlWarnings& operator=(const QmlWarnings&) = delete;

  std::vector<std::string> take() { return std::exchange(seen_, {}); }

 private:
  static bool from_qml(const QMessageLogContext& context, const QString& text) {
    const std::string_view category = context.category != nullptr ? context.category : "";
    if (category == "qml" || category == "js" || category.starts_with("qt.qml")) return true;
    for (const char* marker : {"qrc:/", "Binding loop", "TypeError", "ReferenceError", "non-existent property",
                               "Unable to assign", "is not a function"}) {
      if (text.contains(QLatin1String(marker))) return true;
    }
    return false;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (instance_ != nullptr && type != QtDebugMsg && type != QtInfoMsg && from_qml(context, text)) {
      instance_->seen_.push_back(text.toStdString());
    }
    if (instance_ != nullptr && instance_->previous_ != nullptr) instance_->previous_(type, context, text);
  }

  static inline QmlWarnings* instance_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  std::vector<std::string> seen_;
};

template <typename F>
bool wait_until(F done, int timeout_ms = 10000) {
  for (int waited = 0; !done(); waited += 20) {
    if (waited >= timeout_ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// A QML type's instances are named after it, with a suffix the engine adds.
inline bool is_a(const QObject* object, std::string_view type) {
  const std::string_view name = object->metaObject()->className();
  return name == type || (name.starts_with(type) && name.size() > type.size() && name[type.size()] == '_');
}

inline void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& match, std::vector<QQuickItem*>& out) {
  if (item == nullptr) return;
  if (match(item)) out.push_back(item);
  for (QQuickItem* child : item->childItems()) collect(child, match, out);
}

// The first shown item of that name.
inline QQuickItem* item_named(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> found;
  collect(
      root, [&](QQuickItem* i) { return i->objectName() == name && i->isVisible(); }, found);
  return found.empty() ? nullptr : found.front();
}

struct Song {
  const char* file;
  FixtureTags tags;
  AudioFormat format = AudioFormat::Wav;
  bool cover = false;
};

class UiTour : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path music = dirs().work / "musica";
    const std::vector<Song> songs = {
        {"alba.wav", {"Alba", "Coro Norte", "Mareas", "", "Folk", "1", 2001}, AudioFormat::Wav, true},
        {"brisa.flac", {"Brisa", "Coro Norte", "Mareas", "", "Folk", "2", 2001}, AudioFormat::Flac},
        {"cierzo.wav", {"Cierzo", "Dúo Sur", "Llanos", "", "Jazz", "1", 1999}},
        {"extra/duna.wav", {"Duna", "Dúo Sur", "Llanos", "", "Jazz", "2", 1999}},
    };
    for (const Song& song : songs) {
      AudioFixture fixture;
      fixture.format = song.format;
      fixture.seconds = 0.5;
      fixture.tags = song.tags;
      if (song.cover) fixture.cover = QColor(200, 40, 40);
      fs::create_directories((music / song.file).parent_path());
      ASSERT_FALSE(write_audio_fixture(music / song.file, fixture).empty());
    }
    AudioFixture loose;
    loose.seconds = 0.5;
    loose.tags = {"Eco", "Trío Este", "Ecos", "", "Pop", "1", 2010};
    const fs::path loose_file = write_audio_fixture(dirs().work / "suelta" / "eco.wav", loose);
    ASSERT_FALSE(loose_file.empty());
    start_program({music.string(), loose_file.string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM tracks") == 5; }))
        << count("SELECT COUNT(*) FROM tracks");
  }

  // Start-up's steps in start-up's order, with `paths` on the command line.
  void start_program(std::vector<std::string> paths) {
    ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
    ctx.prefs->startup_sound = false;
    // One song, then silence: the file device is not paced in real time.
    ctx.prefs->advance_after_track = false;
    ctx.command_line_paths = std::move(paths);
    auto created = app::MainWindow::create();
    ASSERT_TRUE(created) << created.message();
    main = std::move(*created);
    ctx.window = main.get();
    app::apply_first_values(ctx);
    settings::apply_to_main_window(*wiring::make_settings_window(*main, app::settings_state(ctx)), *ctx.prefs,
                                   settings::PushMoment::startup);
    app::open_library_and_workers(ctx);
    app::add_command_line_paths(ctx);
    app::restore_playback(ctx);
    handlers = wiring::register_first_groups(ctx);
    ASSERT_TRUE(app::start_audio(ctx));
    wiring::register_second_groups(handlers, ctx);
    pumps.emplace(events::install_pumps(ctx));
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
  }

  void TearDown() override {
    pumps.reset();
    { wiring::HandlersHandle released = std::move(handlers); }
    app::release_context(ctx);
    ctx.window = nullptr;
    main.reset();
  }

  QQuickWindow* window() const { return main->window(); }
  QQuickItem* content_host() const { return item_named(window()->contentItem(), QStringLiteral("content_host")); }
  QQuickItem* list_page() const { return item_named(content_host(), QStringLiteral("list_page")); }

  int count(const std::string& sql) const {
    if (!ctx.library) return -1;
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadOnly);
    if (!db) return -1;
    auto stmt = db->prepare(sql);
    if (!stmt) return -1;
    auto row = stmt->step();
    return row && *row ? std::stoi(stmt->column_text(0)) : -1;
  }

  // The list rows in view with their data loaded, top to bottom.
  std::vector<QQuickItem*> rows() const {
    QQuickItem* page = list_page();
    QQuickItem* list = page != nullptr ? item_named(page, QStringLiteral("list")) : nullptr;
    std::vector<QQuickItem*> out;
    if (list == nullptr || !list->isVisible()) return out;
    const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    collect(
        list,
        [&](QQuickItem* i) {
          return is_a(i, "LibraryListRow") && i->isVisible() && i->property("slot").toInt() >= 0 &&
                 view.contains(i->mapToScene(QPointF(i->width() / 2, i->height() / 2)));
        },
        out);
    std::sort(out.begin(), out.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->property("index").toInt() < b->property("index").toInt(); });
    return out;
  }

  std::vector<QQuickItem*> rows_of(catalog::RowKind::Kind kind) const {
    std::vector<QQuickItem*> out;
    for (QQuickItem* row : rows()) {
      if (row->property("kind").toInt() == kind) out.push_back(row);
    }
    return out;
  }

  // The cards of the albums, artists and genres grid on show.
  std::vector<QQuickItem*> cards() const {
    std::vector<QQuickItem*> out;
    collect(
        window()->contentItem(),
        [](QQuickItem* i) { return i->objectName() == QLatin1String("grid_card") && i->isVisible(); }, out);
    return out;
  }

  QQuickItem* card_titled(const QString& title) const {
    for (QQuickItem* card : cards()) {
      if (card->property("title").toString() == title) return card;
    }
    return nullptr;
  }

  static QString title_of(QQuickItem* row) {
    QQuickItem* track = item_named(row, QStringLiteral("track_row"));
    return track != nullptr ? track->property("title").toString() : QString();
  }

  QQuickItem* track_row_titled(const QString& title) const {
    for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
      if (title_of(row) == title) return row;
    }
    return nullptr;
  }

  // Opens a view the way the sidebar does and waits for its first page.
  void open_view(catalog::ViewKey::Key view) {
    ASSERT_TRUE(main->raise(mw::open_view, view));
    ASSERT_TRUE(wait_until([&] {
      return qml(*main).get("current_view").toInt() == view && !qml(*main).get("catalog_busy").toBool() &&
             content_host()->property("content_view").toInt() == view;
    })) << catalog::text_of(view);
  }
  // The same, for a view named by its text.
  void open_view(const char* view) {
    const auto key = catalog::view_key(view);
    ASSERT_TRUE(key) << view;
    open_view(*key);
    // The event pump hands the page over on its next tick.
    QTest::qWait(250);
  }

  void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(window(), button, {}, point_in(item));
  }
  void double_click(QQuickItem* item) { QTest::mouseDClick(window(), Qt::LeftButton, {}, point_in(item)); }
  void click_centre(QQuickItem* item) {
    QTest::mouseClick(window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
  // A point of the item that none of its buttons covers.
  static QPoint point_in(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() * 0.3, item->height() / 2)).toPoint();
  }

  // A playlist named `name` holding the songs the condition `which`
  // selects, written into the library; its id, 0 when a write failed.
  std::int64_t playlist_of(const std::string& name, const std::string& which) {
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadWrite);
    if (!db) return 0;
    (void)db->set_busy_timeout(10000);
    auto made = db->prepare("INSERT INTO playlists(name, description) VALUES (?1, '')");
    if (!made || !made.value().bind(1, std::string_view(name)).run()) return 0;
    const std::int64_t id = db->last_insert_rowid();
    auto add = db->prepare(
        "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, id FROM tracks WHERE " + which);
    return add && add->bind(1, id).run() ? id : 0;
  }

  // A new playlist, saved as its create dialog saves it.
  bool save_playlist(const QString& name) {
    bool saved = false;
    return QMetaObject::invokeMethod(main->handlers(), "save_playlist_details", Q_RETURN_ARG(bool, saved),
                                     Q_ARG(QString, name), Q_ARG(int, -1), Q_ARG(QString, QString())) &&
           saved;
  }

  // The add-songs picker of a saved playlist, opened from its page by its
  // button, with its songs listed.
  void open_picker(const QString& name) {
    open_view("Listas");
    if (::testing::Test::HasFatalFailure()) return;
    const int id = count("SELECT id FROM playlists WHERE name = '" + name.toStdString() + "'");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "open_collection", Q_ARG(int, catalog::FilterKind::Playlist),
                                          Q_ARG(QString, name), Q_ARG(QString, QString::number(id))));
    QQuickItem* add = nullptr;
    ASSERT_TRUE(
        wait_until([&] { return (add = item_named(window()->contentItem(), QStringLiteral("add_songs_button"))); }));
    click_centre(add);
    QObject* picker = main->global(mw::PlaylistPickerState);
    ASSERT_TRUE(wait_until([&] {
      return picker->property("picker_playlist_id").toInt() == id && !rows_of(catalog::RowKind::Track).empty();
    }));
    QTest::qWait(250);
  }

  QObject* song_menu() const {
    QQuickItem* page = list_page();
    return page != nullptr ? page->property("song_menu").value<QObject*>() : nullptr;
  }

  QColor theme_color(const char* name) const { return main->global(mw::Theme)->property(name).value<QColor>(); }

  // Declared first: it sees everything the window reports.
  QmlWarnings warnings;
  AlsaCapture capture{44100, 2};
  app::ShellContext ctx;
  std::unique_ptr<app::MainWindow> main;
  wiring::HandlersHandle handlers;
  std::optional<events::PumpsHandle> pumps;
};

}  // namespace melvo::test
