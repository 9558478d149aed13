// The open playlist's page acts on the playlist it shows: its header's
// buttons and the delete dialog, driven through the whole program, change
// that playlist's rows in the library and no other's, after an import, a
// rename or a switch to another playlist as well.
#include <fstream>
#include <functional>
#include <ostream>
#include <utility>

#include "main_window/notice_log.h"
#include "platform/linux/dialogs/file_dialogs.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

// One playlist as the library holds it: its row and its songs in order.
struct StoredPlaylist {
  std::int64_t id = 0;
  std::string name;
  std::string description;
  std::vector<std::string> titles;
  bool operator==(const StoredPlaylist&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredPlaylist& p) {
  out << "{" << p.id << " '" << p.name << "' '" << p.description << "' [";
  for (const std::string& t : p.titles) out << t << ";";
  return out << "]}";
}

// File choosers that answer with the file the test names, and remember
// what they were asked for.
struct ChosenFile : dialogs::FileDialogs {
  std::string path;
  std::vector<dialogs::DialogKind> asked;
  // While set, the answer waits until the test gives it, as a chooser
  // stays open while the user goes on in the window.
  bool hold = false;
  dialogs::ChoiceDone held;
  void choose(const dialogs::DialogRequest& request, dialogs::ChoiceDone done) override {
    asked.push_back(request.kind);
    if (hold) {
      held = std::move(done);
      return;
    }
    done({dialogs::DialogOutcome::Chosen, {path}});
  }
  void answer() {
    if (held) std::exchange(held, nullptr)({dialogs::DialogOutcome::Chosen, {path}});
  }
  void ask_yes_no(const std::string&, const std::string&, dialogs::AnswerDone done) override {
    done(dialogs::Answer::No);
  }
};

class PlaylistPage : public UiTour {
 protected:
  void SetUp() override {
    UiTour::SetUp();
    if (HasFatalFailure()) return;
    dialogs::set_file_dialogs(chooser);
  }
  void TearDown() override {
    dialogs::set_file_dialogs(nullptr);
    UiTour::TearDown();
  }

  std::optional<library::Database> library_connection() const {
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadWrite);
    if (!db) return std::nullopt;
    (void)db->set_busy_timeout(10000);
    return std::move(*db);
  }

  // Every playlist of the library, by id.
  std::vector<StoredPlaylist> stored() const {
    std::vector<StoredPlaylist> out;
    auto db = library_connection();
    if (!db) return out;
    auto lists = db->prepare("SELECT id, name, COALESCE(description, '') FROM playlists ORDER BY id");
    if (!lists) return out;
    (void)lists->for_each_row([&](const library::Statement& row) {
      out.push_back({row.column_int(0), row.column_text(1), row.column_text(2), {}});
    });
    for (StoredPlaylist& p : out) {
      auto songs = db->prepare(
          "SELECT t.title FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id WHERE pt.playlist_id = ?1 "
          "ORDER BY pt.position");
      if (!songs) continue;
      songs->bind(1, p.id);
      if (auto titles = songs->read_texts()) p.titles = *titles;
    }
    return out;
  }

  StoredPlaylist make_playlist(const std::string& name, const std::string& description,
                               const std::vector<std::string>& titles) {
    auto db = library_connection();
    EXPECT_TRUE(db);
    if (!db) return {};
    auto insert = db->prepare("INSERT INTO playlists(name, description) VALUES (?1, ?2)");
    EXPECT_TRUE(insert && insert->bind(1, name).bind(2, description).run());
    const std::int64_t id = db->last_insert_rowid();
    for (std::size_t i = 0; i < titles.size(); ++i) {
      auto add = db->prepare(
          "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, ?2 FROM tracks WHERE title = "
          "?3");
      EXPECT_TRUE(add && add->bind(1, id).bind(2, std::int64_t(i)).bind(3, titles[i]).run());
    }
    return {id, name, description, titles};
  }

  std::string track_id(const std::string& title) const {
    auto db = library_connection();
    auto stmt = db ? db->prepare("SELECT id FROM tracks WHERE title = ?1") : Result<library::Statement>::failure("");
    if (!stmt) return {};
    stmt->bind(1, title);
    auto row = stmt->step();
    return row && *row ? stmt->column_text(0) : std::string();
  }

  QQuickItem* header() const {
    QQuickItem* slot = item_named(content_host(), QStringLiteral("playlist_header"));
    return slot != nullptr ? slot->property("item").value<QQuickItem*>() : nullptr;
  }
  QString header_text(const char* name) const {
    QQuickItem* h = header();
    QQuickItem* text = h != nullptr ? item_named(h, QString::fromLatin1(name)) : nullptr;
    return text != nullptr ? text->property("text").toString() : QString();
  }

  // The titles of the open playlist's rows on show, top to bottom.
  std::vector<std::string> shown_titles() const {
    std::vector<std::string> out;
    for (QQuickItem* row : rows_of(catalog::RowKind::Track))
      out.push_back(row->property("title").toString().toStdString());
    return out;
  }

  // The page shows this playlist: the view, the collection, the open
  // playlist, the header and the rows all name it.
  ::testing::AssertionResult shows(const StoredPlaylist& p) const {
    const bool settled = wait_until([&] {
      return qml(*main).get("current_view").toInt() == catalog::ViewKey::Playlists &&
             qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Playlist &&
             qml(*main).get("catalog_filter_value").toString() == QString::number(p.id) &&
             qml(*main).get("open_playlist_id").toInt() == p.id && !qml(*main).get("catalog_busy").toBool() &&
             header_text("title_text") == QString::fromStdString(p.name) && shown_titles() == p.titles;
    });
    if (settled) return ::testing::AssertionSuccess();
    std::string titles;
    for (const std::string& t : shown_titles()) titles += t + ";";
    return ::testing::AssertionFailure() << "the page shows view '" << qml(*main).get("current_view").toInt()
                                         << "', collection '" << qml(*main).get("catalog_filter_kind").toInt() << "' "
                                         << qml(*main).get("catalog_filter_value").toString().toStdString()
                                         << ", open playlist " << qml(*main).get("open_playlist_id").toInt()
                                         << ", header '" << header_text("title_text").toStdString() << "', rows ["
                                         << titles << "], not " << p;
  }

  // Opens a playlist as the playlists panel and switcher rows do.
  void open_playlist(const StoredPlaylist& p) {
    ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "open_collection", Q_ARG(int, catalog::FilterKind::Playlist),
                                          Q_ARG(QString, QString::fromStdString(p.name)),
                                          Q_ARG(QString, QString::number(p.id))));
    ASSERT_TRUE(shows(p));
  }

  void press(const char* button) {
    QQuickItem* h = header();
    ASSERT_NE(h, nullptr) << "no playlist header";
    QQuickItem* b = item_named(h, QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    click_centre(b);
  }

  QQuickItem* dialog_item(const char* name) const {
    return item_named(window()->contentItem(), QString::fromLatin1(name));
  }

  // "Añadir canciones" of the header: the picker for `p`, open in
  // "Canciones"; null when it did not open.
  QObject* open_picker(const StoredPlaylist& p) {
    QObject* picker = main->global(mw::PlaylistPickerState);
    if (picker == nullptr) return nullptr;
    press("add_songs_button");
    const bool opened = wait_until([&] {
      return picker->property("picker_playlist_id").toInt() == p.id &&
             qml(*main).get("current_view").toInt() == catalog::ViewKey::Songs;
    });
    return opened ? picker : nullptr;
  }

  // "Eliminar", the question naming the playlist, then its confirmation.
  void delete_shown(const std::string& name) {
    press("delete_button");
    ASSERT_TRUE(wait_until([&] { return dialog_item("delete_question") != nullptr; })) << "no question was asked";
    EXPECT_EQ(dialog_item("delete_question")->property("text").toString().toStdString(),
              "¿Eliminar la PlayList «" + name + "»? Los archivos de música se conservarán.");
    click_centre(dialog_item("confirm_button"));
    ASSERT_TRUE(wait_until([&] { return dialog_item("confirm_button") == nullptr; }));
  }

  // "Editar PlayList", a new name, then "Guardar PlayList".
  void rename_shown(const std::string& name) {
    press("edit_button");
    ASSERT_TRUE(wait_until([&] { return dialog_item("name_field") != nullptr; }));
    ASSERT_TRUE(content_host()->setProperty("playlist_name_input", QString::fromStdString(name)));
    click_centre(dialog_item("confirm_button"));
    ASSERT_TRUE(wait_until([&] { return dialog_item("confirm_button") == nullptr; }));
  }

  // "Importar M3U" of the playlists' header, answered with a file listing
  // two songs.
  void import_list(const std::string& stem) {
    const fs::path file = dirs().work / (stem + ".m3u");
    std::ofstream(file) << "#EXTM3U\n"
                        << (dirs().work / "musica" / "extra" / "duna.wav").string() << "\n"
                        << (dirs().work / "suelta" / "eco.wav").string() << "\n";
    chooser->path = file.string();
    QQuickItem* import = item_named(content_host(), QStringLiteral("import_button"));
    ASSERT_NE(import, nullptr);
    click_centre(import);
  }

  // Back at the list of playlists, with no playlist open.
  ::testing::AssertionResult on_the_playlists() const {
    if (wait_until([&] {
          return qml(*main).get("current_view").toInt() == catalog::ViewKey::Playlists &&
                 qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Unfiltered &&
                 qml(*main).get("open_playlist_id").toInt() == -1 && header() == nullptr;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "still on '" << qml(*main).get("catalog_filter_kind").toInt() << "' "
                                         << qml(*main).get("open_playlist_id").toInt();
  }

  // Drags the shown song row `from` by its grip and drops it on row
  // `onto`, at `at` of that row's height.
  void drag_row(int from, int onto, double at) {
    const std::vector<QQuickItem*> shown = rows_of(catalog::RowKind::Track);
    ASSERT_GT(int(shown.size()), std::max(from, onto));
    QQuickItem* grip = item_named(shown[std::size_t(from)], QStringLiteral("grip_touch"));
    ASSERT_NE(grip, nullptr);
    const QPoint start = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
    QQuickItem* target = shown[std::size_t(onto)];
    const QPoint end = target->mapToScene(QPointF(10, target->height() * at)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window(), start + QPoint(0, end.y() > start.y() ? 6 : -6));
    QTest::mouseMove(window(), end);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, end);
  }

  std::shared_ptr<ChosenFile> chooser = std::make_shared<ChosenFile>();
};

TEST_F(PlaylistPage, DeleteRemovesTheShownPlaylistAfterAnImportARenameOrASwitch) {
  for (const std::string way : {"import", "rename", "switch"}) {
    SCOPED_TRACE(way);
    const std::vector<StoredPlaylist> before = stored();
    const StoredPlaylist first = make_playlist("Viaje " + way, "Por la costa", {"Cierzo", "Alba"});
    const StoredPlaylist second = make_playlist("Noche " + way, "", {"Brisa"});
    open_view(catalog::ViewKey::Playlists);
    open_playlist(first);

    // What the page shows when "Eliminar" is pressed, and what must stay.
    StoredPlaylist shown;
    std::vector<StoredPlaylist> kept = before;
    if (way == "import") {
      import_list("importada " + way);
      shown = {second.id + 1, "importada " + way, "", {"Duna", "Eco"}};
      kept.insert(kept.end(), {first, second});
    } else if (way == "rename") {
      rename_shown("Viaje renombrado");
      shown = first;
      shown.name = "Viaje renombrado";
      kept.push_back(second);
    } else {
      open_playlist(second);
      shown = second;
      kept.push_back(first);
    }
    ASSERT_TRUE(shows(shown));
    std::vector<StoredPlaylist> all = kept;
    all.push_back(shown);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(stored(), all);

    delete_shown(shown.name);
    EXPECT_TRUE(on_the_playlists());
    EXPECT_EQ(stored(), kept);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracks"), 5);
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// An import whose file is chosen after the user went on to the song list
// opens the new playlist among the playlists, and the song list's page
// gives way to it without a warning.
TEST_F(PlaylistPage, AnImportLandingWhileTheSongListShowsOpensTheNewPlaylist) {
  open_view(catalog::ViewKey::Playlists);
  chooser->hold = true;
  import_list("importada");
  ASSERT_TRUE(chooser->held);
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return !qml(*main).get("catalog_busy").toBool(); }));
  chooser->answer();
  ASSERT_TRUE(wait_until([&] {
    return qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Playlist &&
           !qml(*main).get("catalog_busy").toBool() && header_text("title_text") == QStringLiteral("importada") &&
           shown_titles() == std::vector<std::string>{"Duna", "Eco"};
  }));
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Playlists);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// After an import opened the new playlist over another one, each of the
// header's actions takes the new one: export writes its songs, add-songs
// fills it and comes back to its page, rename renames it, play plays it.
TEST_F(PlaylistPage, EveryHeaderActionAfterAnImportTakesTheImportedPlaylist) {
  const StoredPlaylist first = make_playlist("Viaje", "Por la costa", {"Cierzo", "Alba"});
  open_view(catalog::ViewKey::Playlists);
  open_playlist(first);
  EXPECT_EQ(header_text("title_extra_text"), QStringLiteral("Por la costa"));
  import_list("importada");
  StoredPlaylist imported{first.id + 1, "importada", "", {"Duna", "Eco"}};
  ASSERT_TRUE(shows(imported));
  // The header describes the playlist it names: this one has no description.
  EXPECT_TRUE(wait_until([&] { return header_text("title_extra_text").isEmpty(); }));

  const fs::path exported = dirs().work / "salida" / "lista.m3u8";
  fs::create_directories(exported.parent_path());
  chooser->path = exported.string();
  press("export_button");
  ASSERT_TRUE(wait_until([&] { return fs::exists(exported); })) << "nothing was exported";
  EXPECT_EQ(read_file(exported), "#EXTM3U\n" + (dirs().work / "musica" / "extra" / "duna.wav").string() + "\n" +
                                     (dirs().work / "suelta" / "eco.wav").string() + "\n");
  EXPECT_EQ(chooser->asked.back(), dialogs::DialogKind::SaveFile);

  // "Añadir canciones", one song picked, "Añadir selección": back on the
  // playlist's page with the song at its end.
  QObject* picker = open_picker(imported);
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(picker, "toggle_picked_song", Q_ARG(qint64, std::stoll(track_id("Alba")))));
  ASSERT_TRUE(QMetaObject::invokeMethod(picker, "add_picked", Q_ARG(bool, true)));
  imported.titles.push_back("Alba");
  EXPECT_TRUE(shows(imported));
  EXPECT_EQ(picker->property("picker_playlist_id").toInt(), -1);

  rename_shown("importada y renombrada");
  imported.name = "importada y renombrada";
  EXPECT_TRUE(shows(imported));
  EXPECT_EQ(stored(), (std::vector<StoredPlaylist>{first, imported}));

  press("play_button");
  EXPECT_TRUE(wait_until([&] { return qml(*main).get("playing_playlist_id").toInt() == imported.id; }))
      << qml(*main).get("playing_playlist_id").toInt();
  EXPECT_EQ(qml(*main).get("playing_playlist_name").toString().toStdString(), imported.name);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A rename made while songs are being picked for the playlist holds: the
// picker names the new name, its "Cancelar" goes back to the page under
// it, and the next edit form starts with it, so saving only a description
// keeps it. Return in the description field saves nothing; the confirm
// button saves.
TEST_F(PlaylistPage, RenameWhilePickingSongsHoldsInThePickerAndTheNextEdit) {
  StoredPlaylist list = make_playlist("Lista", "", {"Alba", "Brisa"});
  const auto stored_list = [&] {
    for (const StoredPlaylist& p : stored())
      if (p.id == list.id) return p;
    return StoredPlaylist{};
  };
  open_view(catalog::ViewKey::Playlists);
  open_playlist(list);
  QObject* picker = open_picker(list);
  ASSERT_NE(picker, nullptr);

  // The playlist again, the picker left open, and "Editar PlayList".
  open_view(catalog::ViewKey::Playlists);
  open_playlist(list);
  press("edit_button");
  ASSERT_TRUE(wait_until([&] { return dialog_item("name_field") != nullptr; }));
  QTest::keyClick(window(), Qt::Key_End);
  for (const char c : std::string(" X")) QTest::keyClick(window(), c);
  click_centre(dialog_item("confirm_button"));
  ASSERT_TRUE(wait_until([&] { return dialog_item("confirm_button") == nullptr; }));
  list.name = "Lista X";
  ASSERT_TRUE(shows(list));
  ASSERT_EQ(stored_list(), list);

  // Back in the picker, which names the new name, then its "Cancelar".
  open_view(catalog::ViewKey::Songs);
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* title = item_named(content_host(), QStringLiteral("title_label"));
    return title != nullptr && title->property("text").toString() == QStringLiteral("Añadir canciones a Lista X");
  }));
  QQuickItem* cancel = item_named(content_host(), QStringLiteral("cancel_button"));
  ASSERT_NE(cancel, nullptr);
  click_centre(cancel);
  EXPECT_TRUE(shows(list));
  EXPECT_EQ(picker->property("picker_playlist_id").toInt(), -1);

  // The edit form starts with the new name. A description and Return in
  // its field: the form stays and nothing is written.
  press("edit_button");
  ASSERT_TRUE(wait_until([&] { return dialog_item("description_field") != nullptr; }));
  EXPECT_EQ(dialog_item("name_field")->property("text").toString(), QStringLiteral("Lista X"));
  QQuickItem* description = item_named(dialog_item("description_field"), QStringLiteral("input"));
  ASSERT_NE(description, nullptr);
  // Clicked again until it has the keyboard: a press that comes while
  // the form is still being laid out may miss the field.
  ASSERT_TRUE(wait_until([&] {
    if (!description->hasActiveFocus()) click_centre(description);
    return description->hasActiveFocus();
  }));
  for (const char c : std::string("Notas")) QTest::keyClick(window(), c);
  QTest::keyClick(window(), Qt::Key_Return);
  EXPECT_NE(dialog_item("confirm_button"), nullptr) << "Return in the description closed the form";
  EXPECT_EQ(stored_list(), list);
  click_centre(dialog_item("confirm_button"));
  ASSERT_TRUE(wait_until([&] { return dialog_item("confirm_button") == nullptr; }));
  list.description = "Notas";
  EXPECT_TRUE(shows(list));
  EXPECT_EQ(stored_list(), list);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A song dragged by its grip in the window lands next to the row it is
// dropped on, in the library: after it on its lower half, before it on its
// upper half, the last and the first row included.
TEST_F(PlaylistPage, DraggedSongLandsBesideTheRowItIsDroppedOn) {
  StoredPlaylist list = make_playlist("Orden", "", {"Alba", "Brisa", "Cierzo", "Duna"});
  open_view(catalog::ViewKey::Playlists);
  open_playlist(list);
  struct Case {
    int from, onto;
    double at;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {0, 2, 0.75, {"Brisa", "Cierzo", "Alba", "Duna"}},
      {0, 3, 0.8, {"Cierzo", "Alba", "Duna", "Brisa"}},
      {3, 0, 0.2, {"Brisa", "Cierzo", "Alba", "Duna"}},
      {2, 1, 0.3, {"Brisa", "Alba", "Cierzo", "Duna"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.onto));
    // Dragged only once the page has settled on the list as it stands: a
    // drop on rows whose page has not arrived yet is ignored by design.
    ASSERT_TRUE(shows(list));
    drag_row(c.from, c.onto, c.at);
    list.titles = c.order;
    ASSERT_TRUE(shows(list));
    EXPECT_EQ(stored().back(), list);
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Song ids are whole 64-bit numbers from the library to the window and
// back. Duna's id is 5e9 (as a double in text, "5e+09") and Cierzo's 2^32
// more than Alba's (narrowed to 32 bits, Alba's); each action on them,
// through the pointer, must reach that very song.
TEST_F(PlaylistPage, SongIdsPast32BitsArriveWholeThroughDragQueuePlayAndReveal) {
  constexpr std::int64_t kDuna = 5'000'000'000;
  const std::int64_t kCierzo = (std::int64_t{1} << 32) + std::stoll(track_id("Alba"));
  {
    auto db = library_connection();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("PRAGMA foreign_keys = OFF"));
    for (const auto& [title, id] : {std::pair{"Duna", kDuna}, std::pair{"Cierzo", kCierzo}}) {
      const std::string old_id = track_id(title);
      ASSERT_FALSE(old_id.empty()) << title;
      const std::string now = std::to_string(id);
      ASSERT_TRUE(db->exec("BEGIN; UPDATE source_tracks SET track_id = " + now + " WHERE track_id = " + old_id +
                           "; UPDATE tracks SET id = " + now + " WHERE id = " + old_id + "; COMMIT"))
          << title;
    }
  }
  ASSERT_EQ(track_id("Duna"), "5000000000");
  ASSERT_EQ(track_id("Cierzo"), std::to_string(kCierzo));
  const fs::path music = dirs().work / "musica";
  const auto queued = [&] {
    std::vector<std::string> paths;
    auto db = library_connection();
    auto rows = db ? db->prepare("SELECT path FROM queue ORDER BY position") : Result<library::Statement>::failure("");
    if (rows) {
      if (auto texts = rows->read_texts()) paths = *texts;
    }
    return paths;
  };

  // The drag: Duna's grip onto the lower half of Cierzo's row.
  StoredPlaylist list = make_playlist("Grandes", "", {"Duna", "Alba", "Cierzo"});
  open_view(catalog::ViewKey::Playlists);
  open_playlist(list);
  drag_row(0, 2, 0.75);
  list.titles = {"Alba", "Cierzo", "Duna"};
  ASSERT_TRUE(shows(list));
  EXPECT_EQ(stored().back(), list);

  // The queue button of Cierzo's row.
  std::vector<std::string> queue = queued();
  QQuickItem* cierzo = rows_of(catalog::RowKind::Track).at(1);
  QQuickItem* queue_button = item_named(cierzo, QStringLiteral("queue_button"));
  ASSERT_NE(queue_button, nullptr);
  click_centre(queue_button);
  queue.push_back((music / "cierzo.wav").string());
  EXPECT_TRUE(wait_until([&] { return queued() == queue; })) << queued().size();

  // A double click on Duna's row plays Duna. Clicked once the page has
  // settled again (a click on a row whose page is on its way is dropped by
  // design), and again if it has not played after a while: on a loaded
  // machine a row can still be replaced between the two clicks.
  const auto plays_duna = [&](int timeout_ms) {
    return wait_until(
        [&] {
          return qml(*main).get("now_playing_title").toString() == QLatin1String("Duna") &&
                 qml(*main).get("track_loaded").toBool();
        },
        timeout_ms);
  };
  bool played = false;
  for (int attempt = 0; attempt < 3 && !played; ++attempt) {
    ASSERT_TRUE(shows(list));
    double_click(rows_of(catalog::RowKind::Track).at(2));
    played = plays_duna(5000);
  }
  EXPECT_TRUE(played) << qml(*main).get("now_playing_title").toString().toStdString();

  // "Abrir ubicación" of Duna's menu in the song list opens Duna's own
  // folder (musica/extra, where no other song lies); without a file
  // manager on the bus it goes to xdg-open, here a stand-in that writes
  // down what it was given.
  const fs::path bin = dirs().work / "bin";
  const fs::path opened = dirs().work / "opened.txt";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path_before = qEnvironmentVariable("PATH").toStdString();
  const QByteArray bus_before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("PATH", QByteArray::fromStdString(bin.string() + ":" + path_before));
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return track_row_titled(QStringLiteral("Duna")) != nullptr; }));
  QQuickItem* duna = track_row_titled(QStringLiteral("Duna"));
  EXPECT_EQ(item_named(duna, QStringLiteral("track_row"))->property("song_key").toLongLong(), kDuna);
  click(duna, Qt::RightButton);
  ASSERT_TRUE(wait_until([&] { return song_menu() != nullptr && song_menu()->property("visible").toBool(); }));
  EXPECT_EQ(song_menu()->property("song_key").toLongLong(), kDuna);
  QQuickItem* menu_content = song_menu()->property("contentItem").value<QQuickItem*>();
  QQuickItem* folder_entry = item_named(menu_content, QStringLiteral("folder_entry"));
  ASSERT_NE(folder_entry, nullptr);
  // Read from the record of what the notice line said: Duna plays on
  // meanwhile, and its end may already have replaced the line.
  NoticeLog notices(*main);
  click_centre(folder_entry);
  const bool revealed = wait_until([&] { return notices.said("Ubicación abierta en el gestor de archivos"); });
  EXPECT_TRUE(wait_until([&] { return fs::exists(opened) && !test::read_file(opened).empty(); }));
  qputenv("PATH", QByteArray::fromStdString(path_before));
  if (!bus_before.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus_before);
  EXPECT_TRUE(revealed) << testing::PrintToString(notices.texts);
  EXPECT_EQ(test::read_file(opened), "file://" + (music / "extra").string() + "\n");
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The "Mis PlayList" panel starts on the first page whenever it comes back:
// on the second page, a walk to another view and back to the playlists
// shows the first page again, its rows and its page buttons.
TEST_F(PlaylistPage, ThePlaylistsPanelComesBackOnItsFirstPageFromEveryOtherView) {
  // Wide enough for the panel beside the queue's side panel.
  window()->resize(1500, window()->height());
  for (int i = 1; i <= 14; ++i) ASSERT_NE(playlist_of("Lista " + std::to_string(100 + i), "title = 'Alba'"), 0);
  QQuickItem* sidebar_playlists = item_named(window()->contentItem(), QStringLiteral("entry_5"));
  ASSERT_NE(sidebar_playlists, nullptr);
  // The panel, null while its slot holds none.
  const auto panel = [&]() -> QQuickItem* {
    QQuickItem* slot = item_named(content_host(), QStringLiteral("side_panel"));
    return slot != nullptr ? slot->property("item").value<QQuickItem*>() : nullptr;
  };
  // The text of the panel's first row, empty while there is none.
  const auto first_row = [&]() -> QString {
    QQuickItem* slot = panel();
    QQuickItem* row = slot != nullptr ? item_named(slot, QStringLiteral("playlist_row_0")) : nullptr;
    return row != nullptr ? row->property("label").toString() : QString();
  };
  const auto button = [&](const char* name) { return panel() ? item_named(panel(), QLatin1String(name)) : nullptr; };
  const auto open_playlists = [&] {
    click_centre(sidebar_playlists);
    return wait_until([&] {
      return qml(*main).get("current_view").toInt() == catalog::ViewKey::Playlists && !first_row().isEmpty();
    });
  };
  ASSERT_TRUE(open_playlists());
  const QString first_page = first_row();

  const auto click_entry = [&](const char* entry) {
    return [&, entry] { click_centre(item_named(window()->contentItem(), QLatin1String(entry))); };
  };
  const auto width_of = [&](int width) { return [&, width] { window()->resize(width, window()->height()); }; };
  const auto again = [&] { ASSERT_TRUE(open_playlists()); };
  const struct {
    const char* what;
    std::function<void()> leave;
    std::function<void()> come_back;
  } walks[] = {
      {"Mi música", click_entry("entry_0"), again},
      {"Canciones", click_entry("entry_1"), again},
      {"Recientes", click_entry("entry_2"), again},
      {"Archivos", click_entry("entry_4"), again},
      // Too narrow for the panel beside the queue's, then wide again.
      {"a narrower window", width_of(1100), width_of(1500)},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.what);
    ASSERT_TRUE(wait_until([&] { return button("next_page") != nullptr; })) << "no page after the first";
    click_centre(button("next_page"));
    ASSERT_TRUE(wait_until([&] { return button("previous_page") != nullptr && first_row() != first_page; }));
    walk.leave();
    ASSERT_TRUE(wait_until([&] { return panel() == nullptr; }));
    walk.come_back();
    EXPECT_TRUE(wait_until([&] { return first_row() == first_page && button("previous_page") == nullptr; }))
        << "the panel shows " << first_row().toStdString() << " first, offset "
        << content_host()->property("playlist_page_offset").toInt();
    EXPECT_NE(button("next_page"), nullptr);
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
