// The settings, sources, playback and start-up sound groups reached
// through the window's own callbacks.
#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThreadPool>

#include "app/playback/controller.h"
#include "app/playlists/queue.h"
#include "app/settings/apply.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/settings_state.h"
#include "app/sources/indexer.h"
#include "app/sources/sources.h"
#include "app/wiring/settings_adapter.h"
#include "audio/cue.h"
#include "globals/theme_followers.h"
#include "main/main_window_handlers.h"
#include "platform/linux/dialogs/file_dialogs.h"
#include "support/test_dirs.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

class GroupWiring : public WiringFixture {};

TEST_F(GroupWiring, SettingsChangesAreSavedAndShown) {
  register_all();
  ASSERT_TRUE(main->raise(mw::set_interface_size, 120));
  EXPECT_EQ(global_value("Theme", "interface_scale_percent").toInt(), 120);
  ASSERT_TRUE(main->raise(mw::toggle_theme));
  EXPECT_TRUE(qml(*main).get("dark").toBool());
  ASSERT_TRUE(main->raise(mw::set_catalog_options, QStringLiteral("filename"), QStringLiteral("artist-asc")));
  ASSERT_TRUE(main->raise(mw::settings_action, int(settings::SettingsAction::WatchLibrary)));

  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->interface_size, 120);
  EXPECT_TRUE(saved->dark);
  EXPECT_EQ(saved->theme_mode, "dark");
  EXPECT_EQ(saved->catalog_display, "filename");
  EXPECT_EQ(saved->catalog_sort, "artist-asc");
  EXPECT_FALSE(saved->watch_library);
  EXPECT_EQ(*saved, *ctx.prefs) << "the preferences in force are the saved ones";
}

// "Guardar tema" hands the editor's five colours (sidebar, library, player,
// queue, controls) through the adapter to the saved record; five distinct
// colours make a swap or a drop on the way show in the whole record.
TEST_F(GroupWiring, SavingAThemeStoresItsFiveColoursInTheirOrder) {
  register_all();
  settings::Preferences expected = *ctx.prefs;
  ASSERT_TRUE(main->raise(mw::save_palette, QStringLiteral("#102030"), QStringLiteral("#405060"),
                          QStringLiteral("#708090"), QStringLiteral("#A0B0C0"), QStringLiteral("#D0E0F0")));
  expected.theme_colors = "102030,405060,708090,a0b0c0,d0e0f0";
  expected.custom_palette = true;
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  // Compared as written, so a failure shows the line that differs.
  EXPECT_EQ(*settings::format_preferences(*saved), *settings::format_preferences(expected));
  EXPECT_EQ(*ctx.prefs, expected) << "the preferences in force are the saved ones";
}

// The language, the font, the output device (the last of the list) and the
// track mixing, each chosen on its page, reach the saved record through the
// adapter, each in its own field: every value differs from its default and
// from the others, so a swap or a drop on the way shows in the whole record.
TEST_F(GroupWiring, ChoicesOfTheGeneralPlaybackAndAppearancePagesAreSavedWhole) {
  register_all();
  // The output page's device ids, as the settings list them.
  wiring::make_settings_window(*main, app::settings_state(ctx))
      ->set_list(settings::WindowList::audio_output_choices_2, {"", "hw:0", "hw:CARD=USB,DEV=1"});
  settings::Preferences expected = *ctx.prefs;
  ASSERT_TRUE(main->raise(mw::select_audio_output, 2));
  ASSERT_TRUE(main->raise(mw::select_font_family, QStringLiteral("DejaVu Serif")));
  ASSERT_TRUE(main->raise(mw::set_mix, true, 12));
  ASSERT_TRUE(main->raise(mw::select_language, 2));
  expected.audio_output = "hw:CARD=USB,DEV=1";
  expected.font_family = "DejaVu Serif";
  expected.mix_tracks = true;
  expected.mix_seconds = 12;
  expected.language = settings::LanguageChoice::en;
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(*settings::format_preferences(*saved), *settings::format_preferences(expected));
  EXPECT_EQ(*ctx.prefs, expected) << "the preferences in force are the saved ones";
}

// Turning "remember shuffle" on saves the player's shuffle as its owner,
// the now-playing state, holds it, not the window's copy: on, where the
// record still says off.
TEST_F(GroupWiring, RememberingTheShuffleSavesThePlayersShuffleAsItsOwnerHoldsIt) {
  ctx.prefs->last_shuffle = false;
  register_all();
  app::change_now_playing(ctx, [](app::NowPlaying& s) { s.shuffle = true; });
  ASSERT_TRUE(qml(*main).set("shuffle", false));
  settings::Preferences expected = *ctx.prefs;
  ASSERT_TRUE(main->raise(mw::settings_action, int(settings::SettingsAction::RememberShuffle)));
  expected.remember_shuffle = true;
  expected.last_shuffle = true;
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(*settings::format_preferences(*saved), *settings::format_preferences(expected));
  EXPECT_EQ(*ctx.prefs, expected) << "the preferences in force are the saved ones";
}

TEST_F(GroupWiring, TurningTheStartupSoundOffStopsItAndTurningItOnDoesNotPlayIt) {
  ctx.prefs->startup_sound = true;
  ctx.startup_sound = std::make_shared<audio::cue::CueSlot>();
  auto [stop, chime] = make_channel<audio::cue::CueCancel>();
  ctx.startup_sound->sender = stop;
  register_all();

  ASSERT_TRUE(main->raise(mw::set_startup_sound));
  EXPECT_FALSE(qml(*main).get("startup_sound").toBool());
  EXPECT_FALSE(ctx.startup_sound->sender) << "the chime that plays is stopped";
  ASSERT_TRUE(saved_preferences());
  EXPECT_FALSE(saved_preferences()->startup_sound);

  ASSERT_TRUE(main->raise(mw::set_startup_sound));
  EXPECT_TRUE(qml(*main).get("startup_sound").toBool());
  EXPECT_TRUE(saved_preferences()->startup_sound);
  EXPECT_FALSE(ctx.startup_sound->sender);
}

// The settings pages read the system's state (autostart, font families,
// output devices) when they first show, or at start when the start shows them.
TEST_F(GroupWiring, TheSettingsPagesReadTheSystemWhenTheyFirstShow) {
  register_all();
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(qml(*main).get("autostart_busy").toBool()) << "read before the pages showed";
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
  EXPECT_TRUE(wait_until([&] { return !qml(*main).get("autostart_busy").toBool(); }));
}

TEST_F(GroupWiring, AStartOnTheSettingsPagesReadsTheSystemAtOnce) {
  ctx.prefs->view = "Ajustes";
  register_all();
  EXPECT_TRUE(wait_until([&] { return !qml(*main).get("autostart_busy").toBool(); }));
}

TEST_F(GroupWiring, TheStartWithSystemSwitchWritesAndRemovesTheAutostartEntry) {
  register_all();
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
  const auto entry = dirs().config_home / "autostart" / "io.github.qorvath.Melvo.desktop";
  const auto settled = [&](bool on) {
    return wait_until([&] {
      return !qml(*main).get("autostart_busy").toBool() && qml(*main).get("start_with_system").toBool() == on;
    });
  };
  ASSERT_TRUE(settled(false)) << "the pages' probe finds no entry";
  ASSERT_TRUE(main->raise(mw::settings_action, int(settings::SettingsAction::Autostart)));
  ASSERT_TRUE(settled(true));
  EXPECT_NE(read_file(entry).find("\nExec=\""), std::string::npos);

  ASSERT_TRUE(main->raise(mw::settings_action, int(settings::SettingsAction::Autostart)));
  ASSERT_TRUE(settled(false));
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(GroupWiring, EveryPreferencePushReachesAWindowMember) {
  register_first();
  auto window = wiring::make_settings_window(*main, app::settings_state(ctx));
  settings::Preferences prefs = settings::default_preferences();
  prefs.shortcut_expand_group = "Control+RightArrow";
  prefs.notify_position = "top-left";
  settings::apply_to_main_window(*window, prefs, settings::PushMoment::startup);
  EXPECT_EQ(qml(*main).get("notify_position").toString(), QStringLiteral("top-left"));
  const QVariantMap chord = qml(*main).get("expand_group_keys").toMap();
  EXPECT_EQ(chord.value("key").toInt(), int(Qt::Key_Right));
  EXPECT_TRUE(chord.value("control").toBool());

  // The updates page's requests reach the updater through the window's
  // update state, as the banner's buttons do.
  auto* updates = qobject_cast<ui::UpdateState*>(main->global(mw::UpdateState));
  ASSERT_NE(updates, nullptr);
  std::vector<ui::UpdateAction::Action> asked;
  QObject::connect(updates, &ui::UpdateState::update_action,
                   [&asked](ui::UpdateAction::Action a) { asked.push_back(a); });
  window->update_action(ui::UpdateAction::ToggleAutomatic);
  EXPECT_EQ(asked, std::vector<ui::UpdateAction::Action>{ui::UpdateAction::ToggleAutomatic});
}

TEST(KeyCodes, ParsedKeysMapToQtKeys) {
  struct Case {
    const char* text;
    int key;
  };
  const Case cases[] = {
      {"LeftArrow", Qt::Key_Left}, {"Space", Qt::Key_Space}, {"Control+F", Qt::Key_F}, {"Alt+K", Qt::Key_K},
      {"F5", Qt::Key_F5},          {"Plus", Qt::Key_Plus},   {"Digit3", Qt::Key_3},    {"PageDown", Qt::Key_PageDown}};
  for (const Case& c : cases) {
    const auto binding = settings::parse_key_binding(c.text);
    ASSERT_TRUE(binding) << c.text;
    EXPECT_EQ(wiring::key_code_for(*binding), c.key) << c.text;
  }
}

// Folder choosers that answer with the folder the test prepared.
struct ChosenFolder : dialogs::FileDialogs {
  std::vector<std::string> paths;
  int asked = 0;
  void choose(const dialogs::DialogRequest& request, dialogs::ChoiceDone done) override {
    ++asked;
    EXPECT_EQ(request.kind, dialogs::DialogKind::OpenFolders);
    done({dialogs::DialogOutcome::Chosen, paths});
  }
  void ask_yes_no(const std::string&, const std::string&, dialogs::AnswerDone done) override {
    done(dialogs::Answer::No);
  }
};

TEST_F(GroupWiring, AddingAFolderThroughTheChooserAddsASource) {
  open_library();
  auto [commands, indexer_side] = make_channel<sources::IndexerCommand>();
  ctx.indexer_commands = commands;
  const auto folder = dirs().work / "música";
  std::filesystem::create_directories(folder);
  auto chooser = std::make_shared<ChosenFolder>();
  chooser->paths = {folder.string()};
  dialogs::set_file_dialogs(chooser);
  register_all();

  ASSERT_TRUE(main->raise(mw::add_music_folders));
  dialogs::set_file_dialogs(nullptr);
  EXPECT_EQ(chooser->asked, 1);
  const auto folders = ctx.library->db.query_int("SELECT COUNT(*) FROM sources WHERE kind = 'local-folder'");
  ASSERT_TRUE(folders);
  EXPECT_EQ(*folders, 1);
  EXPECT_EQ(qml(*main).get("music_folders").toStringList(), QStringList{QString::fromStdString(folder.string())});
  bool indexed = false;
  while (auto command = indexer_side.try_recv()) {
    if (const auto* index = std::get_if<sources::IndexFolders>(&*command)) {
      indexed = index->paths == std::vector<std::string>{folder.string()};
    }
  }
  EXPECT_TRUE(indexed);
}

TEST_F(GroupWiring, TransportCallbacksReachTheEngine) {
  open_library();
  playback::PlaybackState state;
  state.current_path = (dirs().work / "a.wav").string();
  state.playing = true;
  auto [commands, engine_side] = make_channel<audio::backend::EngineCommand>();
  PlainPlayer player;
  EmptyLookups lookups;
  register_first();
  // The controller exists only from the second groups on.
  ctx.controller =
      std::make_shared<playback::Controller>(state, commands, player, *ctx.prefs, &ctx.library->db, lookups);
  wiring::register_second_groups(handlers, ctx);

  ASSERT_TRUE(main->raise(mw::set_volume, 0.25));
  ASSERT_TRUE(main->raise(mw::play_pause_plain));
  std::vector<std::size_t> kinds;
  float volume = -1;
  while (auto command = engine_side.try_recv()) {
    kinds.push_back(command->index());
    if (const auto* v = std::get_if<audio::backend::SetVolume>(&*command)) volume = v->volume;
  }
  using audio::backend::EngineCommand;
  EXPECT_EQ(kinds, (std::vector<std::size_t>{EngineCommand(audio::backend::SetVolume{}).index(),
                                             EngineCommand(audio::backend::Pause{}).index()}));
  EXPECT_FLOAT_EQ(volume, 0.25f);
  ctx.controller.reset();
}

}  // namespace
}  // namespace melvo::test

namespace melvo::test {
namespace {

TEST_F(GroupWiring, QueueChangesReachThePanelAndTheQueueView) {
  open_library();
  ASSERT_TRUE(
      ctx.library->db.exec("INSERT INTO queue(position, path) VALUES (0, '/m/a.mp3'), (1, '/m/b.mp3'), "
                           "(2, '/m/c.mp3')"));
  main->set(mw::queue_length, 3);
  // The queue's owner reads the length the panel shows; the program makes
  // the playback state before the handlers are registered.
  ctx.playback = std::make_shared<playback::PlaybackState>();
  register_all();
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));

  ASSERT_TRUE(main->raise(mw::remove_from_queue, 1));
  EXPECT_EQ(qml(*main).get("queue_length").toInt(), 2);
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(), (QStringList{"/m/a.mp3", "/m/c.mp3"}));
  EXPECT_EQ(global_value("QueueState", "removed_path").toString(), QStringLiteral("/m/b.mp3"));
  EXPECT_EQ(qml(*main).get("notice_text").toString(), QStringLiteral("Canción quitada de la cola"));

  // The queue view's undo goes through its global's signal.
  QObject* queue = main->global(mw::QueueState);
  ASSERT_NE(queue, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(queue, "restore_removed"));
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
  EXPECT_EQ(qml(*main).get("queue_length").toInt(), 3);
}

// After the queue is emptied or loses a song, Next is offered exactly when
// the player would play something on Next: the library walk after a song
// started from the list or with nothing started, nothing after a playlist's
// last song.
TEST_F(GroupWiring, AfterAQueueChangeNextIsOfferedByThePlayersOwnRule) {
  struct Case {
    const char* name;
    bool from_playlist;
    bool more_in_playlist;
    bool playing;
    bool removed_not_cleared;
    bool offered;
  };
  const Case cases[] = {
      {"a song from the list, queue emptied", false, false, true, false, true},
      {"a song from the list, a queued song removed", false, false, true, true, true},
      {"a playlist's last song, queue emptied", true, false, true, false, false},
      {"a playlist's last song, a queued song removed", true, false, true, true, true},
      {"a playlist with more songs, queue emptied", true, true, true, false, true},
      {"nothing started, queue emptied", false, false, false, false, true},
  };
  open_library();
  ctx.playback = std::make_shared<playback::PlaybackState>();
  register_all();
  playback::PlaybackState& state = *ctx.playback;
  state.queue = ctx.queue.get();
  ASSERT_NE(state.queue, nullptr);
  QObject* queue = main->global(mw::QueueState);
  ASSERT_NE(queue, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        ctx.library->db.exec("DELETE FROM queue; INSERT INTO queue(position, path) VALUES "
                             "(0, '/m/a.mp3'), (1, '/m/b.mp3'), (2, '/m/c.mp3')"));
    ctx.queue->written();
    state.current_path.reset();
    if (c.playing) state.current_path = "/m/playing.mp3";
    state.collection_anchor.reset();
    if (c.from_playlist) state.collection_anchor = "/m/playing.mp3";
    state.has_next_in_collection = c.more_in_playlist;
    if (c.removed_not_cleared) {
      ASSERT_TRUE(main->raise(mw::remove_from_queue, 0));
    } else {
      ASSERT_TRUE(QMetaObject::invokeMethod(queue, "clear_queue"));
    }
    EXPECT_EQ(qml(*main).get("can_go_next").toBool(), c.offered);
    EXPECT_EQ(playback::next_available(state), c.offered);
  }
}

// The head line follows the queue's owner: a collection enqueued into an
// empty queue names its first song, as every other change of the queue does.
TEST_F(GroupWiring, AFavouritesQueueEnqueuedIntoAnEmptyQueueNamesItsHead) {
  open_library();
  open_catalog();
  ASSERT_TRUE(ctx.library->db.exec(
      "INSERT INTO tracks(id, local_path, title) VALUES (1, '/m/alba.mp3', 'Alba'), (2, '/m/brisa.mp3', 'Brisa');"
      "INSERT INTO favorites(track_id, added_order) VALUES (1, 2), (2, 1)"));
  ctx.playback = std::make_shared<playback::PlaybackState>();
  register_all();
  EXPECT_EQ(qml(*main).get("playback_source").toString(), QStringLiteral("Selección aleatoria de la biblioteca"));
  ctx.catalog->state().current_view = catalog::ViewKey::Favorites;
  ASSERT_TRUE(main->raise(mw::enqueue_collection));
  EXPECT_EQ(qml(*main).get("queue_length").toInt(), 2);
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(), (QStringList{"/m/alba.mp3", "/m/brisa.mp3"}));
  EXPECT_EQ(qml(*main).get("playback_source").toString(), QStringLiteral("alba.mp3"));
}

// The queue view's rows show the page the wiring builds from the library,
// every field its own (a song without its file, one the library does not
// know); a song removed while the view is open reaches the rows shown.
TEST_F(GroupWiring, TheQueueViewsRowsShowItsPageWholeAndFollowARemovalWhileOpen) {
  open_library();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString here = dir.filePath(QStringLiteral("alba.flac"));
  QFile file(here);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto tracks = ctx.library->db.prepare(
      "INSERT INTO tracks(local_path, title, artist, duration_seconds) VALUES (?1, 'Alba', 'Ana', 61), "
      "('/m/brisa.ogg', 'Brisa', 'Beto', 122)");
  ASSERT_TRUE(tracks);
  tracks->bind(1, here.toStdString());
  ASSERT_TRUE(tracks->run());
  ASSERT_TRUE(ctx.library->db.exec(
      "INSERT INTO queue(position, path) VALUES (0, '/m/brisa.ogg'), (1, '/m/sin-ficha.mp3'), (2, '" +
      here.toStdString() + "')"));
  main->set(mw::queue_length, 3);
  ctx.playback = std::make_shared<playback::PlaybackState>();
  register_all();
  ASSERT_TRUE(QMetaObject::invokeMethod(main->window(), "open_queue_view"));
  auto* list = main->window()->findChild<QQuickItem*>(QStringLiteral("queue_row_list"));
  ASSERT_NE(list, nullptr);
  // The list makes only the rows in sight: every row here, whatever the
  // window's size.
  list->setProperty("cacheBuffer", 2000);
  // Each row's fields as "position|path|title|artist|duration|available".
  auto shown = [this, list] {
    // A frame lays the view out and makes the rows in sight.
    main->window()->grabWindow();
    std::vector<std::string> out;
    for (int i = 0; i < list->property("count").toInt(); ++i) {
      QQuickItem* row = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
      if (row == nullptr) return out.emplace_back("row not made"), out;
      const QVariant record = row->property("record");
      const QMetaObject* type = record.metaType().metaObject();
      if (type == nullptr) return out.emplace_back("row without a record"), out;
      QStringList fields;
      for (const char* name : {"position", "path", "title", "artist", "duration", "available"})
        fields << type->property(type->indexOfProperty(name)).readOnGadget(record.constData()).toString();
      out.push_back(fields.join('|').toStdString());
    }
    return out;
  };
  const std::string alba = "|" + here.toStdString() + "|Alba|Ana|1:01|true";
  EXPECT_EQ(shown(), (std::vector<std::string>{"0|/m/brisa.ogg|Brisa|Beto|2:02|false",
                                               "1|/m/sin-ficha.mp3|sin-ficha|||false", "2" + alba}));

  ASSERT_TRUE(main->raise(mw::remove_from_queue, 1));
  EXPECT_EQ(shown(), (std::vector<std::string>{"0|/m/brisa.ogg|Brisa|Beto|2:02|false", "1" + alba}));
}

TEST_F(GroupWiring, ColumnChoicesAreSavedAndPublished) {
  register_all();
  QObject* columns = main->global(mw::CatalogColumns);
  ASSERT_NE(columns, nullptr);
  const QVariantList before = global_value("CatalogColumns", "columns").toList();
  ASSERT_GT(before.size(), 1);
  ASSERT_TRUE(QMetaObject::invokeMethod(columns, "column_action", Q_ARG(QString, QStringLiteral("toggle")),
                                        Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(bool, false)));
  const QVariantList after = global_value("CatalogColumns", "columns").toList();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->catalog_columns.empty());
}

TEST_F(GroupWiring, FolderTreeShowsTheMusicFolders) {
  open_library();
  const auto folder = dirs().work / "discos";
  std::filesystem::create_directories(folder / "jazz");
  register_all();
  // The library lists the music folders; the window shows them.
  ASSERT_TRUE(sources::add_folder_source(ctx.library->db, folder.string()));
  main->set(mw::music_folders, QStringList{QString::fromStdString(folder.string())});
  ASSERT_TRUE(main->raise(mw::load_folder_tree));
  const QVariantList rows = qml(*main).get("folder_tree_rows").toList();
  ASSERT_FALSE(rows.isEmpty());
  // The folder browser reads the rows as they come: its entries' keys.
  const QVariantMap first = rows.front().toMap();
  QStringList keys = first.keys();
  keys.sort();
  EXPECT_EQ(keys,
            (QStringList{"depth", "expanded", "is_more", "path", "song_count", "source", "source_index", "title"}));
  EXPECT_EQ(first.value("source").toString(), QString::fromStdString(folder.string()));
  EXPECT_EQ(first.value("depth").toInt(), 0);
}

TEST_F(GroupWiring, FolderCheckBoxesSelectFoldersAndAskTheRowsAgain) {
  open_library();
  register_all();
  ui::MainWindowHandlers* answers = main->handlers();
  ASSERT_NE(answers, nullptr);
  const int generation = qml(*main).get("folder_count_generation").toInt();

  // A check box of the tree raises the window's callback with its folder.
  ASSERT_TRUE(main->raise(mw::count_folder_selection, QStringLiteral("/musica"), QStringLiteral("jazz")));
  EXPECT_EQ(qml(*main).get("folder_count_generation").toInt(), generation + 1);
  EXPECT_EQ(qml(*main).get("selected_folder_count").toInt(), 1);
  EXPECT_EQ(answers->folder_selection_state(QStringLiteral("/musica"), QStringLiteral("jazz"), 0), 2);
  EXPECT_EQ(answers->folder_selection_state(QStringLiteral("/musica"), QString(), 0), 1);
  EXPECT_EQ(answers->folder_selection_state(QStringLiteral("/otra"), QString(), 0), 0);

  // The same box again takes the folder out.
  ASSERT_TRUE(main->raise(mw::count_folder_selection, QStringLiteral("/musica"), QStringLiteral("jazz")));
  EXPECT_EQ(qml(*main).get("folder_count_generation").toInt(), generation + 2);
  EXPECT_EQ(qml(*main).get("selected_folder_count").toInt(), 0);
  EXPECT_EQ(answers->folder_selection_state(QStringLiteral("/musica"), QStringLiteral("jazz"), 0), 0);
}

}  // namespace
}  // namespace melvo::test
