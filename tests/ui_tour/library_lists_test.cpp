// The song lists of the library as a user sees them in the whole program:
// an empty list's page, the columns the "Columnas" dialog switches off, the
// full-details table at every window width, and the add-songs picker's
// title and folder groups, in both languages at 100 % and 150 %.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include <QFontMetricsF>
#include <QGuiApplication>

#include "app/settings/preferences.h"
#include "ui_tour/tour_fixture.h"
#include "vocab/song_columns.h"

namespace melvo::test {
namespace {

QRectF scene_rect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

std::string rect_text(const QRectF& r) {
  std::ostringstream out;
  out << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
  return out.str();
}

// A shown text of the item's tree that reads `text`.
QQuickItem* text_reading(QQuickItem* root, const QString& text) {
  std::vector<QQuickItem*> found;
  collect(
      root,
      [&](QQuickItem* i) {
        return i->isVisible() && i->inherits("QQuickText") && i->property("text").toString() == text;
      },
      found);
  return found.empty() ? nullptr : found.front();
}

struct Case {
  int language;  // 1 Spanish, 2 English
  int interface_size;
};
const std::vector<Case> kLooks = {{1, 100}, {1, 150}, {2, 100}, {2, 150}};

std::string look_name(const Case& look) {
  return std::string(look.language == 1 ? "es " : "en ") + std::to_string(look.interface_size) + " %";
}

// A folder whose name fills its group's heading, three songs in it (one
// lossless), and a second folder of one song.
class LibraryLists : public UiTour {
 protected:
  void SetUp() override {
    const fs::path music = dirs().work / "musica";
    const fs::path folder = music / "1998 - Canciones de Señales del Norte";
    struct Entry {
      fs::path file;
      FixtureTags tags;
      AudioFormat format;
    };
    const std::vector<Entry> songs = {
        {folder / "corazon.flac",
         {"Corazón de Ñandú", "Los Niños Índigo", "Señales", "", "Rock", "1", 1998},
         AudioFormat::Flac},
        {folder / "manana.wav", {"Mañana", "Los Niños Índigo", "Señales", "", "Rock", "2", 1998}, AudioFormat::Wav},
        {folder / "ultimo.wav",
         {"Último Tren", "Los Niños Índigo", "Señales", "", "Rock", "3", 1998},
         AudioFormat::Wav},
        {music / "sueltas" / "eco.wav", {"Eco", "Trío Este", "Ecos", "", "Pop", "1", 2010}, AudioFormat::Wav},
    };
    for (const Entry& song : songs) {
      AudioFixture fixture;
      fixture.format = song.format;
      fixture.seconds = 1.0;
      fixture.tags = song.tags;
      fs::create_directories(song.file.parent_path());
      ASSERT_FALSE(write_audio_fixture(song.file, fixture).empty());
    }
    start_program({music.string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM tracks") == 4; }))
        << count("SELECT COUNT(*) FROM tracks");
  }

  void choose_look(const Case& look) {
    ASSERT_TRUE(main->raise(mw::select_language, look.language));
    ASSERT_TRUE(main->raise(mw::set_interface_size, look.interface_size));
    const double scale = look.interface_size / 100.0;
    ASSERT_TRUE(wait_until([&] { return std::abs(qml(*main).get("ui_scale").toDouble() - scale) < 1e-9; }))
        << "interface scale " << qml(*main).get("ui_scale").toDouble();
    QTest::qWait(100);
  }

  void resize_to(int width, int height) {
    window()->resize(width, height);
    ASSERT_TRUE(wait_until([&] { return window()->width() == width && window()->height() == height; }))
        << window()->width() << "x" << window()->height();
    QTest::qWait(80);
  }

  // The window widths a layout rule is checked at, for the chosen look:
  // the least, the preferred, a few between and a maximised window's.
  std::vector<int> widths(const Case& look) const {
    const double s = look.interface_size / 100.0;
    std::vector<int> out = {window()->minimumWidth()};
    for (const double w : {1100 * s, 1250 * s, 1400 * s, 1550 * s, 1920.0 * std::max(1.0, s)}) {
      out.push_back(std::max(window()->minimumWidth(), static_cast<int>(std::lround(w))));
    }
    return out;
  }
  int height_for(const Case& look) const {
    return std::max(window()->minimumHeight(), static_cast<int>(std::lround(720 * look.interface_size / 100.0)));
  }

  // Opens the "Columnas" dialog with a click and switches the column of
  // that title (in the table's Spanish) with a click on its box.
  void switch_column(const QString& title) {
    QQuickItem* button = item_named(window()->contentItem(), QStringLiteral("columns_button"));
    ASSERT_NE(button, nullptr);
    click_centre(button);
    QObject* dialog = nullptr;
    ASSERT_TRUE(wait_until([&] {
      dialog = button->property("open_dialog").value<QObject*>();
      return dialog != nullptr && dialog->property("opened").toBool();
    }));
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    std::vector<QQuickItem*> rows;
    collect(
        content,
        [&](QQuickItem* i) {
          return i->property("can_move_up").isValid() &&
                 i->property("column").toMap().value(QStringLiteral("title")).toString() == title;
        },
        rows);
    ASSERT_EQ(rows.size(), 1u) << title.toStdString();
    QQuickItem* box = item_named(rows.front(), QStringLiteral("toggle_box"));
    ASSERT_NE(box, nullptr);
    click_centre(box);
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "close"));
    ASSERT_TRUE(wait_until([&] { return button->property("open_dialog").value<QObject*>() == nullptr; }));
  }

  // Every song into the favourites and the recent songs, and the songs
  // the condition `which` selects into a new playlist "Viaje", whose id it
  // returns (0 when a write failed).
  std::int64_t list_everywhere(const std::string& which) {
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadWrite);
    if (!db) return 0;
    (void)db->set_busy_timeout(10000);
    for (const char* sql : {"INSERT INTO favorites(track_id, added_order) SELECT id, id FROM tracks",
                            "INSERT INTO recent_tracks(track_id, played_order, played_at) SELECT id, id, 1 FROM tracks",
                            "INSERT INTO playlists(name, description) VALUES ('Viaje', '')"}) {
      auto stmt = db->prepare(sql);
      if (!stmt || !stmt->run()) return 0;
    }
    const std::int64_t id = db->last_insert_rowid();
    auto add = db->prepare(
        "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, id FROM tracks WHERE " + which);
    return add && add->bind(1, id).run() ? id : 0;
  }

  // Leaves the picker as its "Cancelar" button does.
  void close_picker() {
    QObject* picker = main->global(mw::PlaylistPickerState);
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "add_picked", Q_ARG(bool, false)));
    ASSERT_TRUE(wait_until([&] { return picker->property("picker_playlist_id").toInt() < 0; }));
  }

  // What the song rows in view say, one line per row.
  std::vector<QString> spoken_rows() const {
    std::vector<QString> out;
    for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
      QQuickItem* texts = item_named(row, QStringLiteral("cell_texts"));
      if (texts != nullptr) out.push_back(texts->property("spoken_text").toString());
    }
    return out;
  }
};

// An empty favourites or recent list shows its empty state in the list's
// place: no column captions and no "Columnas" button above it.
TEST_F(LibraryLists, AnEmptyFavouritesOrRecentListShowsOnlyItsEmptyState) {
  struct View {
    const char* name;
    const char* title_es;
    const char* title_en;
  };
  const std::vector<View> views = {
      {"Favoritos", "Aún no tienes canciones favoritas", "You have no favorite songs yet"},
      {"Recientes", "Aún no hay músicas recientes", "No recently played songs yet"},
  };
  for (const int language : {1, 2}) {
    choose_look({language, 100});
    if (HasFatalFailure()) return;
    for (const View& view : views) {
      SCOPED_TRACE(std::string(view.name) + (language == 1 ? " es" : " en"));
      open_view(view.name);
      if (HasFatalFailure()) return;
      QQuickItem* empty = nullptr;
      ASSERT_TRUE(wait_until([&] { return (empty = item_named(content_host(), QStringLiteral("empty_state"))); }));
      const QString title = QString::fromUtf8(language == 1 ? view.title_es : view.title_en);
      QQuickItem* shown_title = text_reading(empty, title);
      EXPECT_NE(shown_title, nullptr) << "the empty state's title " << title.toStdString();
      for (const char* caption : {"Título", "Title", "Artista", "Artist", "Columnas", "Columns"}) {
        EXPECT_EQ(text_reading(content_host(), QString::fromUtf8(caption)), nullptr) << caption;
      }
      EXPECT_EQ(item_named(content_host(), QStringLiteral("column_header")), nullptr);
      EXPECT_EQ(item_named(content_host(), QStringLiteral("columns_button")), nullptr);
      // The panel starts where the list would: nothing is left above it.
      QQuickItem* results = item_named(content_host(), QStringLiteral("results_page"));
      ASSERT_NE(results, nullptr);
      EXPECT_NEAR(scene_rect(empty).top(), scene_rect(results).top(), 0.5);
    }
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// In the default title-and-artist display of "Canciones", a column switched
// off in the "Columnas" dialog leaves the rows and the captions.
TEST_F(LibraryLists, AnArtistColumnSwitchedOffLeavesTheTitleAndArtistRows) {
  // Wide enough for the artist column beside the title.
  resize_to(1400, 800);
  if (HasFatalFailure()) return;
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return spoken_rows().size() == 4; }));
  const auto says_artist = [&] {
    int rows = 0;
    for (const QString& line : spoken_rows()) {
      rows += line.contains(QStringLiteral("Los Niños Índigo")) || line.contains(QStringLiteral("Trío Este"));
    }
    return rows;
  };
  ASSERT_EQ(says_artist(), 4);
  ASSERT_NE(item_named(content_host(), QStringLiteral("caption_3")), nullptr);

  switch_column(QStringLiteral("Artista"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(wait_until([&] { return says_artist() == 0; })) << spoken_rows().front().toStdString();
  EXPECT_EQ(item_named(content_host(), QStringLiteral("caption_3")), nullptr);
  EXPECT_EQ(spoken_rows().size(), 4u);

  switch_column(QStringLiteral("Artista"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(wait_until([&] { return says_artist() == 4; }));
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// In every song list and every display the "Columnas" dialog lists the set
// of columns the rows and captions show: a column switched off there leaves
// them and the saved choice of that set, switched on again it comes back,
// and the other set is left as it was. Lists without the button (the
// recent songs) show the set their display shares with the favourites.
TEST_F(LibraryLists, TheColumnsDialogSwitchesTheColumnsEveryListShowsInEveryDisplay) {
  const fs::path music = dirs().work / "musica";
  const fs::path folder = music / "1998 - Canciones de Señales del Norte";
  std::int64_t playlist_id = 0;
  playlist_id = list_everywhere("album = 'Ecos' OR title = 'Mañana'");
  ASSERT_GT(playlist_id, 0);
  const auto open_collection = [&](catalog::FilterKind::Kind kind, const char* title, const std::string& key) {
    ASSERT_TRUE(main->raise(mw::open_collection, kind, QString::fromUtf8(title), QString::fromStdString(key)));
    ASSERT_TRUE(wait_until([&] {
      return !qml(*main).get("catalog_busy").toBool() &&
             qml(*main).get("catalog_filter_label").toString() == QString::fromUtf8(title);
    })) << title;
    QTest::qWait(250);
  };
  struct View {
    const char* name;
    std::size_t songs;
    std::function<void()> open;
    bool songs_view;  // the songs view: the full set in every display
    const char* via;  // no "Columnas" button here: switched from this view
  };
  const std::vector<View> views = {
      {"Canciones", 4, [&] { open_view("Canciones"); }, true, nullptr},
      {"Favoritos", 4, [&] { open_view("Favoritos"); }, false, nullptr},
      {"Recientes", 4, [&] { open_view("Recientes"); }, false, "Favoritos"},
      {"album Señales", 3,
       [&] {
         open_view("Álbumes");
         open_collection(catalog::FilterKind::Albums, "Señales", "Los Niños Índigo");
       },
       false, nullptr},
      {"playlist Viaje", 2,
       [&] {
         open_view("Canciones");
         open_collection(catalog::FilterKind::Playlist, "Viaje", std::to_string(playlist_id));
       },
       true, nullptr},
      {"folder", 3,
       [&] {
         open_view("Carpetas");
         open_collection(catalog::FilterKind::Directory, music.c_str(), folder.filename().string());
       },
       false, nullptr},
  };
  const auto& view_named = [&](const char* name) -> const View& {
    return *std::find_if(views.begin(), views.end(), [&](const View& v) { return std::string(v.name) == name; });
  };
  // How many song rows show the artist column, and whether its caption shows.
  const auto artist_rows = [&] {
    int shown = 0;
    for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
      QQuickItem* track = item_named(row, QStringLiteral("track_row"));
      if (track == nullptr) continue;
      for (const QVariant& entry : track->property("text_runs").toList()) {
        const QVariantMap run = entry.toMap();
        shown += run.value("column_id").toInt() == catalog::ColumnKind::Artist && run.value("shown").toBool();
      }
    }
    return shown;
  };
  const auto artist_caption = [&] { return item_named(content_host(), QStringLiteral("caption_3")) != nullptr; };
  // Wide enough for the artist column beside the title in every display.
  resize_to(1400, 800);
  if (HasFatalFailure()) return;

  for (const char* display : {"title-artist", "filename", "details"}) {
    ASSERT_TRUE(main->raise(mw::set_catalog_options, QString::fromLatin1(display), QStringLiteral("title-asc")));
    for (const View& view : views) {
      SCOPED_TRACE(std::string(display) + " display, " + view.name);
      const bool full = view.songs_view || std::string(display) == "details";
      // The column choices as stored, read back as the next start reads them.
      const auto stored = [] { return settings::load_preferences_at_startup(); };
      const std::string full_before = stored().catalog_columns;
      const std::string compact_before = stored().catalog_compact_columns;
      // Switches the artist column where the user can: here, or in the
      // view that shares this list's set; then comes back here.
      const auto switch_artist = [&] {
        if (view.via != nullptr) {
          EXPECT_EQ(item_named(content_host(), QStringLiteral("columns_button")), nullptr);
          view_named(view.via).open();
        }
        switch_column(QStringLiteral("Artista"));
        if (view.via != nullptr) view.open();
      };
      view.open();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == view.songs; }))
          << rows_of(catalog::RowKind::Track).size();
      ASSERT_TRUE(wait_until([&] { return artist_rows() == static_cast<int>(view.songs) && artist_caption(); }))
          << "artist in " << artist_rows() << " rows";

      switch_artist();
      if (HasFatalFailure()) return;
      EXPECT_TRUE(wait_until([&] { return artist_rows() == 0 && !artist_caption(); }))
          << "artist still in " << artist_rows() << " rows, caption " << artist_caption();
      EXPECT_EQ(rows_of(catalog::RowKind::Track).size(), view.songs);
      EXPECT_EQ(stored().catalog_columns, full ? "0,1,2,15,4,5,6,7,8,9,22,23" : full_before);
      EXPECT_EQ(stored().catalog_compact_columns, full ? compact_before : "0,1,2,8,4");

      switch_artist();
      if (HasFatalFailure()) return;
      EXPECT_TRUE(wait_until([&] { return artist_rows() == static_cast<int>(view.songs) && artist_caption(); }))
          << "artist back in " << artist_rows() << " rows, caption " << artist_caption();
      EXPECT_EQ(stored().catalog_columns, full ? "0,1,2,3,4,5,6,7,8,9,22,23" : full_before);
      EXPECT_EQ(stored().catalog_compact_columns, full ? compact_before : "0,1,2,3,4");
    }
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Full details with the quality column on: at every width every row's
// buttons lie whole inside the row, and every caption ends left of the
// "Columnas" button; the columns give way, not the buttons.
TEST_F(LibraryLists, FullDetailsRowsKeepTheirButtonsAndCaptionsInsideAtEveryWidth) {
  ASSERT_TRUE(main->raise(mw::set_catalog_options, QStringLiteral("details"), QStringLiteral("title-asc")));
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 4; }));
  switch_column(QStringLiteral("Calidad"));
  if (HasFatalFailure()) return;

  std::vector<std::string> faults;
  bool quality_seen = false;
  for (const Case& look : kLooks) {
    choose_look(look);
    if (HasFatalFailure()) return;
    for (const int width : widths(look)) {
      resize_to(width, height_for(look));
      if (HasFatalFailure()) return;
      const std::string where = look_name(look) + " " + std::to_string(width) + " px: ";
      const std::vector<QQuickItem*> songs = rows_of(catalog::RowKind::Track);
      if (songs.empty()) faults.push_back(where + "no song rows");
      for (QQuickItem* row : songs) {
        QQuickItem* track = item_named(row, QStringLiteral("track_row"));
        if (track == nullptr) continue;
        const QRectF inside = scene_rect(track).adjusted(-0.5, -0.5, 0.5, 0.5);
        // A shown quality column holds its word whole.
        if (track->property("format").toString() == QLatin1String("FLAC")) {
          QFont font = QGuiApplication::font();
          font.setPixelSize(qRound(13 * look.interface_size / 100.0));
          const qreal word = QFontMetricsF(font).horizontalAdvance(look.language == 1 ? QStringLiteral("Sin pérdida")
                                                                                      : QStringLiteral("Lossless"));
          for (const QVariant& entry : track->property("text_runs").toList()) {
            const QVariantMap run = entry.toMap();
            if (run.value("column_id").toInt() != catalog::ColumnKind::Quality || !run.value("shown").toBool())
              continue;
            const qreal room = run.value("width").toReal() - run.value("padding").toReal();
            if (room + 0.5 < word) {
              faults.push_back(where + "quality column " + std::to_string(room) + " px for its word of " +
                               std::to_string(word));
            }
          }
        }
        for (const char* name : {"favorite_button", "queue_button", "more_button"}) {
          QQuickItem* button = item_named(track, QString::fromLatin1(name));
          if (button == nullptr || !inside.contains(scene_rect(button))) {
            faults.push_back(where + name + " of \"" + track->property("title").toString().toStdString() +
                             "\" not inside its row " + rect_text(inside) +
                             (button ? " but at " + rect_text(scene_rect(button)) : ""));
          }
        }
      }
      QQuickItem* columns = item_named(content_host(), QStringLiteral("columns_button"));
      QQuickItem* header = item_named(content_host(), QStringLiteral("column_header"));
      if (columns == nullptr || header == nullptr) {
        faults.push_back(where + "no column captions or no Columnas button");
        continue;
      }
      for (QQuickItem* caption : header->childItems()) {
        if (!caption->isVisible() || !caption->objectName().startsWith(QLatin1String("caption_"))) continue;
        const QRectF painted = caption->mapRectToScene(
            QRectF(0, 0, std::min(caption->width(), caption->property("contentWidth").toReal()), caption->height()));
        if (painted.right() > scene_rect(columns).left() + 0.5) {
          faults.push_back(where + "caption \"" + caption->property("text").toString().toStdString() +
                           "\" runs under Columnas: ends at " + std::to_string(painted.right()) + ", button from " +
                           std::to_string(scene_rect(columns).left()));
        }
        if (caption->objectName() == QLatin1String("caption_10")) quality_seen = true;
      }
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_TRUE(quality_seen) << "the quality column shows where the row has room for it";
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Full details: the bitrate and size cells hold their values whole, at
// both interface sizes and in a serif font, at the window's first width and
// maximised, in either language.
TEST_F(LibraryLists, FullDetailsBitratesAndSizesAreWhole) {
  ASSERT_TRUE(main->raise(mw::set_catalog_options, QStringLiteral("details"), QStringLiteral("title-asc")));
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 4; }));
  const QSize first_size = window()->size();
  std::vector<std::string> faults;
  int cells_seen = 0;
  for (const char* family : {"", "DejaVu Serif"}) {
    if (*family != '\0') {
      ASSERT_TRUE(main->raise(mw::select_font_family, QString::fromLatin1(family)));
      ASSERT_TRUE(wait_until([&] { return QGuiApplication::font().family() == QLatin1String(family); }));
    }
    for (const Case& look : kLooks) {
      choose_look(look);
      if (HasFatalFailure()) return;
      QFont font = QGuiApplication::font();
      font.setPixelSize(qRound(13 * look.interface_size / 100.0));
      const QFontMetricsF metrics(font);
      for (const int width : {first_size.width(), static_cast<int>(1920 * look.interface_size / 100.0)}) {
        resize_to(std::max(width, window()->minimumWidth()), height_for(look));
        if (HasFatalFailure()) return;
        const std::string where = std::string(*family ? family : "default font") + ", " + look_name(look) + ", " +
                                  std::to_string(window()->width()) + " px: ";
        for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
          QQuickItem* track = item_named(row, QStringLiteral("track_row"));
          if (track == nullptr) continue;
          for (const QVariant& entry : track->property("text_runs").toList()) {
            const QVariantMap run = entry.toMap();
            const int id = run.value("column_id").toInt();
            if ((id != catalog::ColumnKind::Bitrate && id != catalog::ColumnKind::Size) || !run.value("shown").toBool())
              continue;
            const QString value = track->property(id == catalog::ColumnKind::Bitrate ? "bitrate" : "size").toString();
            const qreal room = run.value("width").toReal() - run.value("padding").toReal();
            ++cells_seen;
            if (room + 0.01 < metrics.horizontalAdvance(value)) {
              faults.push_back(where + "\"" + value.toStdString() + "\" needs " +
                               std::to_string(metrics.horizontalAdvance(value)) + " px, its cell holds " +
                               std::to_string(room));
            }
          }
        }
      }
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_GT(cells_seen, 0) << "the bitrate and size columns show where the row has room for them";
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Canciones, a playlist's page and the add-songs picker, in each display,
// at every window width from the least to a maximised one in 50 px steps,
// in Spanish at 100 % and in English at 150 %: every column of stretch 0 is
// exactly as wide as its own width, its caption or the widest value it
// holds (a five-digit bitrate, a 16 GB file's size, a 75-minute length),
// every other pixel of the row goes to the title, artist and album in
// 5 : 3 : 3, and those three, like a playlist page's song labels, are never
// narrower than at the window's default width; a cut title shows whole in
// the tooltip the pointer resting on it opens.
TEST_F(LibraryLists, TitlesKeepTheirWidthAndWrittenValuesStayWholeAtEveryWidth) {
  namespace ColumnKind = catalog::ColumnKind;
  const QString long_title = QStringLiteral("Canción de treinta letras, sí.");
  ASSERT_EQ(long_title.size(), 30);
  {
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadWrite);
    ASSERT_TRUE(db);
    (void)db->set_busy_timeout(10000);
    auto title = db->prepare("UPDATE tracks SET title = ?1 WHERE title = 'Corazón de Ñandú'");
    ASSERT_TRUE(title && title->bind(1, long_title.toStdString()).run());
    // A 16 GB recording of 75 minutes (29491 kbps, "16588.8 MB"), and a
    // short file of the same length.
    for (const char* sql : {"UPDATE tracks SET file_size = 16588800000, duration_seconds = 4500 WHERE title = 'Mañana'",
                            "UPDATE tracks SET duration_seconds = 4500 WHERE title = 'Último Tren'"}) {
      auto update = db->prepare(sql);
      ASSERT_TRUE(update && update->run()) << sql;
    }
  }
  const std::int64_t playlist = list_everywhere("1");
  ASSERT_GT(playlist, 0);
  const auto open_playlist = [&] {
    open_view("Listas");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "open_collection", Q_ARG(int, catalog::FilterKind::Playlist),
                                          Q_ARG(QString, QStringLiteral("Viaje")),
                                          Q_ARG(QString, QString::number(playlist))));
  };
  struct List {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  };
  const std::vector<List> lists = {
      {"Canciones", [&] { open_view("Canciones"); }, [] {}},
      {"playlist", open_playlist, [] {}},
      {"picker", [&] { open_picker(QStringLiteral("Viaje")); }, [&] { close_picker(); }},
  };
  // The song table's own column widths (px at 100 %) and the stretch of
  // the text columns.
  const qreal kBase[] = {34, 42, 74, 58, 58, 66, 66, 66, 66, 48, 66, 66};
  const std::map<int, int> kShare = {{ColumnKind::Title, 5}, {ColumnKind::Artist, 3}, {ColumnKind::Album, 3}};
  const auto value_column = [](int id) {
    return id == ColumnKind::Number || id == ColumnKind::Duration || id == ColumnKind::Bitrate ||
           id == ColumnKind::Size || id == ColumnKind::Year;
  };
  std::vector<std::string> faults;
  int long_titles_rested = 0;
  int lengths_seen = 0;
  int big_values_seen = 0;
  // Rests the pointer on `point` of the window and waits for the tooltip
  // of `area_of` (found once the pointer came) to show `text`.
  const auto rest_on = [&](QPoint point, const std::function<QQuickItem*()>& area_of, const QString& text) {
    QTest::mouseMove(window(), point - QPoint(4, 0));
    QTest::mouseMove(window(), point);
    QQuickItem* area = nullptr;
    const bool shown = wait_until([&] {
      area = area_of();
      auto* popup = area ? area->property("popup_item").value<QObject*>() : nullptr;
      return popup != nullptr && popup->property("visible").toBool() && area->property("text").toString() == text;
    });
    QTest::mouseMove(window(), QPoint(2, window()->height() - 2));
    return shown;
  };
  const auto text_in = [](QQuickItem* texts, int id) {
    QString text;
    QMetaObject::invokeMethod(texts, "text_of", Q_RETURN_ARG(QString, text), Q_ARG(int, id));
    return text;
  };
  for (const Case& look : {Case{1, 100}, Case{2, 150}}) {
    // The rows' texts are made in the language the list is opened in.
    choose_look(look);
    if (HasFatalFailure()) return;
    const double s = look.interface_size / 100.0;
    // The rows' values are drawn at 13 px at the window's interface size.
    QFont font = QGuiApplication::font();
    font.setPixelSize(qRound(13 * s));
    const QFontMetricsF metrics(font);
    const int default_width = static_cast<int>(std::lround(1100 * s));
    std::vector<int> widths = {window()->minimumWidth(), default_width, 1920};
    for (int w = 1100; w < 1920; w += 50) widths.push_back(w);
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    std::erase_if(widths, [&](int w) { return w < window()->minimumWidth(); });
    for (const char* display : {"title-artist", "filename", "details"}) {
      ASSERT_TRUE(main->raise(mw::set_catalog_options, QString::fromLatin1(display), QStringLiteral("title-asc")));
      for (const List& list : lists) {
        list.open();
        if (HasFatalFailure()) return;
        const std::string which = look_name(look) + ", " + display + ", " + list.name;
        if (!wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 4; })) {
          faults.push_back(which + ": not 4 song rows");
          list.close();
          continue;
        }
        // Each song's title, artist and album widths and label width at
        // the default width.
        std::map<std::pair<QString, int>, qreal> first;
        for (const int width : widths) {
          resize_to(width, height_for(look));
          if (HasFatalFailure()) return;
          const std::string where = which + ", " + std::to_string(width) + " px: ";
          const bool past_default = width >= default_width;
          const std::vector<QQuickItem*> rows = rows_of(catalog::RowKind::Track);
          // The widest value of each value column among the list's songs.
          std::map<int, qreal> widest;
          for (QQuickItem* row : rows) {
            QQuickItem* texts = item_named(row, QStringLiteral("cell_texts"));
            if (texts == nullptr || !texts->isVisible()) continue;
            for (int id = 0; id < 12; ++id) {
              if (value_column(id)) widest[id] = std::max(widest[id], metrics.horizontalAdvance(text_in(texts, id)));
            }
          }
          QQuickItem* header = item_named(content_host(), QStringLiteral("column_header"));
          const auto caption_width = [&](int id) {
            QQuickItem* caption = header ? item_named(header, QStringLiteral("caption_%1").arg(id)) : nullptr;
            return caption != nullptr && id != ColumnKind::Cover ? caption->property("implicitWidth").toReal() : 0.0;
          };
          for (QQuickItem* row : rows) {
            QQuickItem* track = item_named(row, QStringLiteral("track_row"));
            QQuickItem* texts = track ? item_named(track, QStringLiteral("cell_texts")) : nullptr;
            if (texts != nullptr && track->isVisible()) {
              const QString title = track->property("title").toString();
              const std::string song = "\"" + title.toStdString() + "\" ";
              qreal used = (112 + 12) * s;
              qreal over = track->width() - used;
              int stretch = 0;
              std::map<int, qreal> text_widths;
              for (const QVariant& entry : track->property("text_runs").toList()) {
                const QVariantMap run = entry.toMap();
                const int id = run.value("column_id").toInt();
                if (!run.value("shown").toBool() || id < 0 || id > 11) continue;
                const qreal w = run.value("width").toReal();
                const qreal padding = run.value("padding").toReal();
                const qreal room = w - padding;
                const qreal least =
                    std::max(kBase[id] * s,
                             std::ceil(std::max(caption_width(id), value_column(id) ? widest[id] : 0.0)) + padding);
                used += w;
                over -= least;
                const QString text = text_in(texts, id);
                if (kShare.count(id) == 0) {
                  if (std::abs(w - least) > 0.01) {
                    faults.push_back(where + song + "column " + std::to_string(id) + " " + std::to_string(w) +
                                     " px wide, its own width " + std::to_string(least));
                  }
                } else {
                  stretch += kShare.at(id);
                  text_widths[id] = w - least;
                  const auto key = std::make_pair(title, id);
                  if (width == default_width) first[key] = room;
                  if (past_default && first.count(key) != 0 && room + 0.01 < first[key]) {
                    faults.push_back(where + song + "column " + std::to_string(id) + " " + std::to_string(room) +
                                     " px, at the default width " + std::to_string(first[key]));
                  }
                }
                if (value_column(id)) {
                  if (id == ColumnKind::Duration && text == QLatin1String("75:00")) ++lengths_seen;
                  if (text == QLatin1String("29491 kbps") || text == QLatin1String("16588.8 MB")) ++big_values_seen;
                  if (room + 0.01 < metrics.horizontalAdvance(text)) {
                    faults.push_back(where + "\"" + text.toStdString() + "\" needs " +
                                     std::to_string(metrics.horizontalAdvance(text)) + " px, its cell holds " +
                                     std::to_string(room));
                  }
                }
              }
              if (std::abs(used - track->width()) > 0.01) {
                faults.push_back(where + song + "columns and buttons take " + std::to_string(used) + " px of " +
                                 std::to_string(track->width()));
              }
              for (const auto& [id, extra] : text_widths) {
                const qreal due = std::max(0.0, over) * kShare.at(id) / stretch;
                if (std::abs(extra - due) > 0.01) {
                  faults.push_back(where + song + "column " + std::to_string(id) + " has " + std::to_string(extra) +
                                   " px over its least width, its share is " + std::to_string(due));
                }
              }
              // The cut long title, rested on at the default width.
              if (title != long_title || width != default_width) continue;
              const QVariantMap title_run = [&] {
                for (const QVariant& entry : track->property("text_runs").toList()) {
                  if (entry.toMap().value("column_id").toInt() == ColumnKind::Title) return entry.toMap();
                }
                return QVariantMap();
              }();
              const qreal at = title_run.value("x").toReal() + 10;
              QString cut;
              QMetaObject::invokeMethod(texts, "cut_text_at", Q_RETURN_ARG(QString, cut), Q_ARG(qreal, at));
              if (cut.isEmpty()) continue;
              ++long_titles_rested;
              const QPoint point = track->mapToScene(QPointF(at, track->height() / 2)).toPoint();
              QQuickItem* touch = item_named(row, QStringLiteral("row_touch"));
              if (!rest_on(
                      point, [&] { return touch ? item_named(touch, QStringLiteral("tooltip_area")) : nullptr; },
                      long_title)) {
                faults.push_back(where + "no tooltip with the whole title on the cut title");
              }
              continue;
            }
            QQuickItem* loader = item_named(row, QStringLiteral("action_bar"));
            auto* bar = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            QQuickItem* label = bar ? item_named(bar, QStringLiteral("label")) : nullptr;
            if (label == nullptr || !label->isVisible()) {
              faults.push_back(where + "a song row without its columns or its label");
              continue;
            }
            QQuickItem* length = item_named(bar, QStringLiteral("label_length"));
            const QString whole = row->property("label").toString();
            const QString duration = row->property("duration").toString();
            // The label's room, as the title's, is never less than at the
            // default width.
            const auto key = std::make_pair(whole, -1);
            const qreal label_room = bar->property("label_width").toReal();
            if (width == default_width) first[key] = label_room;
            if (past_default && first.count(key) != 0 && label_room + 0.01 < first[key]) {
              faults.push_back(where + "label \"" + whole.toStdString() + "\" " + std::to_string(label_room) +
                               " px, at the default width " + std::to_string(first[key]));
            }
            if (std::string_view(display) == "details" && !duration.isEmpty()) {
              // The label's length is whole and inside the label's room.
              const qreal room_end = 8 + label_room;
              if (length == nullptr || !length->isVisible() ||
                  length->property("text").toString() != QStringLiteral(" · ") + duration ||
                  length->x() + length->property("implicitWidth").toReal() > room_end + 0.5) {
                faults.push_back(where + "label \"" + whole.toStdString() + "\" without its whole length");
              } else if (duration == QLatin1String("75:00")) {
                ++lengths_seen;
              }
            }
            if (label->property("truncated").toBool()) {
              QString cut;
              if (!QMetaObject::invokeMethod(bar, "cut_label_at", Q_RETURN_ARG(QString, cut), Q_ARG(double, 10.0)) ||
                  cut != whole) {
                faults.push_back(where + "label \"" + whole.toStdString() +
                                 "\" cut without its whole text for a tooltip");
              }
            }
            if (label->property("truncated").toBool() && width == default_width &&
                row->property("title").toString() == long_title) {
              ++long_titles_rested;
              const QPoint point = label->mapToScene(QPointF(10, label->height() / 2)).toPoint();
              QQuickItem* touch = item_named(row, QStringLiteral("row_touch"));
              if (!rest_on(
                      point, [&] { return touch ? item_named(touch, QStringLiteral("tooltip_area")) : nullptr; },
                      whole)) {
                faults.push_back(where + "no tooltip with the whole label on the cut label");
              }
            }
          }
        }
        list.close();
        if (HasFatalFailure()) return;
      }
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_GT(lengths_seen, 0) << "the 75-minute song's length shows";
  EXPECT_GT(big_values_seen, 0) << "the five-digit bitrate and the 16 GB size show";
  EXPECT_GT(long_titles_rested, 0) << "the long title is cut somewhere";
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The picker's folder groups keep their count and length whole beside the
// group button at every width; the title (at most 30 % of the row) and the
// button give way, and a cut label shows whole in its tooltip.
TEST_F(LibraryLists, PickerFolderGroupsKeepTheirDetailWholeAtEveryWidth) {
  ASSERT_TRUE(save_playlist(QStringLiteral("Viaje")));
  std::vector<std::string> faults;
  int groups_seen = 0;
  for (const Case& look : kLooks) {
    // The rows' texts are made in the language the list is opened in.
    choose_look(look);
    if (HasFatalFailure()) return;
    open_picker(QStringLiteral("Viaje"));
    if (HasFatalFailure()) return;
    for (const int width : widths(look)) {
      resize_to(width, height_for(look));
      if (HasFatalFailure()) return;
      const std::string where = look_name(look) + " " + std::to_string(width) + " px: ";
      for (QQuickItem* row : rows_of(catalog::RowKind::FolderGroup)) {
        QQuickItem* title = item_named(row, QStringLiteral("title_text"));
        QQuickItem* detail = item_named(row, QStringLiteral("detail_text"));
        QQuickItem* pick = item_named(row, QStringLiteral("group_pick"));
        QQuickItem* chevron = item_named(row, QStringLiteral("chevron"));
        QQuickItem* strip = item_named(row, QStringLiteral("strip"));
        if (!title || !detail || !pick || !chevron || !strip) {
          faults.push_back(where + "a folder group without its title, detail, button or chevron");
          continue;
        }
        ++groups_seen;
        const std::string name = " of \"" + title->property("text").toString().toStdString() + "\"";
        const qreal natural = detail->property("implicitWidth").toReal();
        const qreal painted = std::min(detail->width(), detail->property("contentWidth").toReal());
        if (detail->property("truncated").toBool() || painted < natural - 0.5) {
          faults.push_back(where + "detail \"" + detail->property("text").toString().toStdString() + "\"" + name +
                           " painted " + std::to_string(painted) + " px of its " + std::to_string(natural));
        }
        const QRectF t = scene_rect(title), d = scene_rect(detail), p = scene_rect(pick), c = scene_rect(chevron);
        if (t.right() > d.left() + 0.5 || d.right() > p.left() + 0.5 || p.right() > c.left() + 0.5 ||
            c.right() > scene_rect(strip).right() + 0.5) {
          faults.push_back(where + "title, detail, button and chevron" + name + " overlap or leave the row: " +
                           rect_text(t) + " " + rect_text(d) + " " + rect_text(p) + " " + rect_text(c));
        }
        if (title->width() > 0.3 * strip->width() + 0.5) {
          faults.push_back(where + "title" + name + " wider than 30 % of the row");
        }
        QQuickItem* label = text_reading(pick, pick->property("label").toString());
        if (label != nullptr && label->property("truncated").toBool() &&
            pick->property("tooltip").toString() != label->property("text").toString()) {
          faults.push_back(where + "group button" + name + " cut without its whole label in the tooltip");
        }
        if (title->property("truncated").toBool() && item_named(title, QStringLiteral("title_tooltip")) == nullptr) {
          faults.push_back(where + "title" + name + " cut without a tooltip");
        }
      }
    }
    close_picker();
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_GT(groups_seen, 0);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A long playlist name in the picker's title is cut at the page's right
// edge with "…", and the pointer resting on it shows the whole title.
TEST_F(LibraryLists, PickerTitleIsCutAtThePageEdgeAndShownWholeInItsTooltip) {
  const QString long_name = QStringLiteral("Canciones para un viaje largo por la costa norte en verano 2026");
  const QString longest =
      QStringLiteral("Lista con el nombre más largo que una PlayList puede tener en Melvo, ochenta car");
  ASSERT_EQ(long_name.size(), 63);
  ASSERT_EQ(longest.size(), 80);
  std::vector<std::string> faults;
  for (const QString& name : {long_name, longest}) {
    ASSERT_TRUE(save_playlist(name));
    for (const Case& look : kLooks) {
      choose_look(look);
      if (HasFatalFailure()) return;
      open_picker(name);
      if (HasFatalFailure()) return;
      for (const int width : widths(look)) {
        resize_to(width, height_for(look));
        if (HasFatalFailure()) return;
        const std::string where =
            look_name(look) + " " + std::to_string(width) + " px, " + std::to_string(name.size()) + " characters: ";
        QQuickItem* header = item_named(content_host(), QStringLiteral("picker_header"));
        QQuickItem* title = header ? item_named(header, QStringLiteral("title_label")) : nullptr;
        if (title == nullptr) {
          faults.push_back(where + "no picker title");
          continue;
        }
        const QString whole =
            (look.language == 1 ? QStringLiteral("Añadir canciones a ") : QStringLiteral("Add songs to ")) + name;
        if (title->property("text").toString() != whole) {
          faults.push_back(where + "title reads \"" + title->property("text").toString().toStdString() + "\"");
        }
        const qreal painted = std::min(title->width(), title->property("contentWidth").toReal());
        const qreal right = title->mapToScene(QPointF(painted, 0)).x();
        if (right > scene_rect(header).right() + 0.5) {
          faults.push_back(where + "title painted to " + std::to_string(right) + ", past the page's edge at " +
                           std::to_string(scene_rect(header).right()));
        }
        const bool cut = title->property("truncated").toBool();
        if (!cut && title->property("implicitWidth").toReal() > title->width() + 0.5) {
          faults.push_back(where + "title wider than the page and not cut");
        }
        QQuickItem* area = item_named(title, QStringLiteral("title_tooltip"));
        if (cut && (area == nullptr || area->property("text").toString() != whole)) {
          faults.push_back(where + "title cut without its whole text in a tooltip");
        }
        // The pointer resting on the cut title opens its tooltip with the
        // whole text, at the widest window as at the least.
        if (width != widths(look).front() && width != widths(look).back()) continue;
        if (area == nullptr) continue;
        const QPoint on_title = title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint();
        QTest::mouseMove(window(), on_title - QPoint(4, 0));
        QTest::mouseMove(window(), on_title);
        if (!wait_until([&] {
              auto* popup = area->property("popup_item").value<QObject*>();
              return popup != nullptr && popup->property("visible").toBool();
            })) {
          faults.push_back(where + "no tooltip opens on the cut title");
        }
        QTest::mouseMove(window(), QPoint(2, window()->height() - 2));
      }
      close_picker();
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// "Canciones" shows the full column set in every display, as its
// "Columnas" dialog lists it: at the window's first size and maximised on
// a 1920 × 1080 screen the captions shown are the ticked columns whose
// width the header reaches, and a tick in the dialog takes its column out
// of the captions and the rows or brings it back.
TEST_F(LibraryLists, SongsShowTheTickedColumnsThatFitInEveryDisplay) {
  namespace ColumnKind = catalog::ColumnKind;
  // The header's width each column waits for, as a factor of the scale.
  const auto reach = [](int id) {
    switch (id) {
      case ColumnKind::Artist:
      case ColumnKind::Album:
      case ColumnKind::Year:
      case ColumnKind::Genre:
        return 530;
      case ColumnKind::Duration:
        return 310;
      case ColumnKind::Bitrate:
      case ColumnKind::Format:
      case ColumnKind::Size:
      case ColumnKind::Quality:
        return 710;
      default:
        return 0;
    }
  };
  QQuickItem* header = nullptr;
  // Caption ids shown, and the ids whose cells the first row shows.
  const auto shown_captions = [&] {
    std::vector<int> out;
    for (QQuickItem* caption : header->childItems()) {
      if (caption->isVisible() && caption->objectName().startsWith(QLatin1String("caption_")))
        out.push_back(caption->objectName().mid(8).toInt());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto shown_cells = [&] {
    std::vector<int> out;
    const std::vector<QQuickItem*> songs = rows_of(catalog::RowKind::Track);
    QQuickItem* track = songs.empty() ? nullptr : item_named(songs.front(), QStringLiteral("track_row"));
    if (track == nullptr) return out;
    for (const QVariant& entry : track->property("text_runs").toList()) {
      const QVariantMap run = entry.toMap();
      const int id = run.value("column_id").toInt();
      if (run.value("shown").toBool() && id != ColumnKind::Cover) out.push_back(id);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  // The ticked columns (all but the quality and genre ones at first) that
  // the header's width reaches; the cover has no caption. Outside the
  // details display the title-and-artist set (number, title, artist,
  // duration) shows at every width.
  std::vector<bool> ticked(catalog::kDefaultColumns.size());
  for (std::size_t id = 0; id < ticked.size(); ++id) ticked[id] = catalog::kDefaultColumns[id].visible;
  bool details = false;
  const auto steady = [&](std::size_t id) {
    return !details && (id == ColumnKind::Number || id == ColumnKind::Title || id == ColumnKind::Artist ||
                        id == ColumnKind::Duration);
  };
  const auto expected = [&] {
    std::vector<int> out;
    for (std::size_t id = 0; id < ticked.size(); ++id) {
      if (ticked[id] && id != ColumnKind::Cover && (steady(id) || header->width() >= reach(static_cast<int>(id)) * 1.0))
        out.push_back(static_cast<int>(id));
    }
    return out;
  };
  const auto ids_text = [](const std::vector<int>& ids) {
    std::string out;
    for (const int id : ids) out += std::string(catalog::kDefaultColumns[static_cast<std::size_t>(id)].title) + " ";
    return out;
  };
  const auto agree = [&] { return shown_captions() == expected() && shown_cells() == expected(); };

  open_view("Canciones");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 4; }));
  const QSize first_size = window()->size();
  for (const char* display : {"title-artist", "filename", "details"}) {
    ASSERT_TRUE(main->raise(mw::set_catalog_options, QString::fromLatin1(display), QStringLiteral("title-asc")));
    details = std::string_view(display) == "details";
    for (const QSize size : {first_size, QSize(1920, 1080)}) {
      SCOPED_TRACE(std::string(display) + " display, " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      resize_to(size.width(), size.height());
      if (HasFatalFailure()) return;
      ASSERT_TRUE(wait_until([&] {
        header = item_named(content_host(), QStringLiteral("column_header"));
        return header != nullptr && rows_of(catalog::RowKind::Track).size() == 4;
      }));
      EXPECT_TRUE(wait_until(agree)) << "captions " << ids_text(shown_captions()) << "| cells "
                                     << ids_text(shown_cells()) << "| ticked and in reach " << ids_text(expected());
      // Each tick switches its column, and switches it back.
      for (const char* title : {"Duración", "Álbum", "Bitrate", "Año", "Género"}) {
        const auto at = std::find_if(catalog::kDefaultColumns.begin(), catalog::kDefaultColumns.end(),
                                     [&](const auto& c) { return c.title == std::string_view(title); });
        const auto id = static_cast<std::size_t>(at - catalog::kDefaultColumns.begin());
        for (int pass = 0; pass < 2; ++pass) {
          switch_column(QString::fromUtf8(title));
          if (HasFatalFailure()) return;
          ticked[id] = !ticked[id];
          EXPECT_TRUE(wait_until(agree)) << title << " ticked " << ticked[id] << ": captions "
                                         << ids_text(shown_captions()) << "| cells " << ids_text(shown_cells());
        }
      }
    }
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Eight songs of one album, artist and folder, each of a length of the
// table below (one without a known length), in the favourites, the recent
// songs and a playlist.
class SongLengths : public LibraryLists {
 protected:
  struct Length {
    const char* title;
    std::optional<std::int64_t> seconds;
    const char* text;
  };
  const std::vector<Length> lengths = {
      {"Pista A", 0, "0:00"},     {"Pista B", 2, "0:02"},     {"Pista C", 59, "0:59"},    {"Pista D", 250, "4:10"},
      {"Pista E", 3599, "59:59"}, {"Pista F", 3600, "60:00"}, {"Pista G", 4503, "75:03"}, {"Pista H", std::nullopt, ""},
  };
  fs::path folder;
  std::int64_t playlist_id = 0;

  void SetUp() override {
    const fs::path music = dirs().work / "musica";
    folder = music / "largas";
    fs::create_directories(folder);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      AudioFixture fixture;
      fixture.seconds = 0.2;
      fixture.tags = {lengths[i].title, "Coro Norte", "Mareas", "", "Folk", std::to_string(i + 1), 2001};
      ASSERT_FALSE(write_audio_fixture(folder / ("p" + std::to_string(i) + ".wav"), fixture).empty());
    }
    start_program({music.string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM tracks") == 8; }));
    // The lengths the library holds, written as a scan of longer files
    // would have written them.
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadWrite);
    ASSERT_TRUE(db);
    (void)db->set_busy_timeout(10000);
    for (const Length& length : lengths) {
      auto update = db->prepare("UPDATE tracks SET duration_seconds = ?1 WHERE title = ?2");
      ASSERT_TRUE(update && update->bind(1, length.seconds).bind(2, std::string(length.title)).run());
    }
    playlist_id = list_everywhere("1");
    ASSERT_GT(playlist_id, 0);
  }

  const Length* length_of(const QString& title) const {
    for (const Length& length : lengths) {
      if (title == QString::fromUtf8(length.title)) return &length;
    }
    return nullptr;
  }
};

// Every list writes a song's length in one form, whole minutes and two
// digits of seconds: the library's lists, the home page's table, the queue
// view and the queue panel, and the details display's row labels, which end
// in the same text; a song of no known length shows none.
TEST_F(SongLengths, EveryListWritesALengthInOneForm) {
  // Tall enough for every song of the folder below its heading.
  resize_to(1400, 1100);
  if (HasFatalFailure()) return;
  const auto open_collection = [&](catalog::FilterKind::Kind kind, const QString& title, const QString& key) {
    ASSERT_TRUE(main->raise(mw::open_collection, kind, title, key));
    ASSERT_TRUE(wait_until([&] {
      return !qml(*main).get("catalog_busy").toBool() && qml(*main).get("catalog_filter_label").toString() == title;
    })) << title.toStdString();
    QTest::qWait(250);
  };
  struct View {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<View> views = {
      {"Canciones", [&] { open_view("Canciones"); }},
      {"Favoritos", [&] { open_view("Favoritos"); }},
      {"Recientes", [&] { open_view("Recientes"); }},
      {"album",
       [&] {
         open_view("Álbumes");
         open_collection(catalog::FilterKind::Albums, QStringLiteral("Mareas"), QStringLiteral("Coro Norte"));
       }},
      {"playlist",
       [&] {
         open_view("Canciones");
         open_collection(catalog::FilterKind::Playlist, QStringLiteral("Viaje"), QString::number(playlist_id));
       }},
      {"folder",
       [&] {
         open_view("Carpetas");
         open_collection(catalog::FilterKind::Directory, QString::fromStdString((dirs().work / "musica").string()),
                         QStringLiteral("largas"));
       }},
  };
  std::vector<std::string> faults;
  for (const char* display : {"title-artist", "details"}) {
    const bool details = std::string(display) == "details";
    ASSERT_TRUE(main->raise(mw::set_catalog_options, QString::fromLatin1(display), QStringLiteral("title-asc")));
    for (const View& view : views) {
      const std::string where = std::string(display) + ", " + view.name + ": ";
      view.open();
      if (HasFatalFailure()) return;
      if (!wait_until([&] { return rows_of(catalog::RowKind::Track).size() == lengths.size(); })) {
        faults.push_back(where + std::to_string(rows_of(catalog::RowKind::Track).size()) + " song rows");
        continue;
      }
      for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
        QQuickItem* track = item_named(row, QStringLiteral("track_row"));
        const QString title = title_of(row);
        const Length* length = length_of(title);
        if (track == nullptr || length == nullptr) {
          faults.push_back(where + "a row of \"" + title.toStdString() + "\"");
          continue;
        }
        QString cell;
        QMetaObject::invokeMethod(track, "cell_text", Q_RETURN_ARG(QString, cell),
                                  Q_ARG(int, catalog::ColumnKind::Duration));
        bool cell_shown = false;
        for (const QVariant& entry : track->property("text_runs").toList()) {
          const QVariantMap run = entry.toMap();
          cell_shown |= run.value("column_id").toInt() == catalog::ColumnKind::Duration && run.value("shown").toBool();
        }
        if (!cell_shown || cell != QString::fromUtf8(length->text)) {
          faults.push_back(where + length->title + " reads \"" + cell.toStdString() + "\"" +
                           (cell_shown ? "" : " in no shown cell") + ", not \"" + length->text + "\"");
        }
        if (!details) continue;
        const QString label = row->property("label").toString();
        const QString whole = title + QStringLiteral(" · Coro Norte — Mareas · Folk") +
                              (length->seconds ? QStringLiteral(" · ") + QString::fromUtf8(length->text) : QString());
        if (label != whole) {
          faults.push_back(where + "label \"" + label.toStdString() + "\", not \"" + whole.toStdString() + "\"");
        }
      }
    }
  }

  // The home page's table of recent songs.
  open_view("Mi música");
  if (HasFatalFailure()) return;
  const auto home_rows = [&] {
    std::vector<QQuickItem*> out;
    collect(
        content_host(), [](QQuickItem* i) { return is_a(i, "HomeShelfTrackRow") && i->isVisible(); }, out);
    return out;
  };
  if (!wait_until([&] { return !home_rows().empty(); })) faults.push_back("no song rows on the home page");
  for (QQuickItem* row : home_rows()) {
    const Length* length = length_of(row->property("title").toString());
    const QString text = row->property("duration_text").toString();
    if (length == nullptr || text != QString::fromUtf8(length->text)) {
      faults.push_back("home page: \"" + row->property("title").toString().toStdString() + "\" reads \"" +
                       text.toStdString() + "\"");
    }
  }

  // The queue, in its panel and its view.
  for (const Length& length : lengths) {
    const int id = count(std::string("SELECT id FROM tracks WHERE title = '") + length.title + "'");
    ASSERT_GT(id, 0) << length.title;
    ASSERT_TRUE(main->raise(mw::enqueue_song, qint64{id}));
  }
  const auto queue_items = [&](const char* type) {
    std::vector<QQuickItem*> out;
    collect(
        window()->contentItem(), [&](QQuickItem* i) { return is_a(i, type) && i->isVisible(); }, out);
    return out;
  };
  if (!wait_until([&] { return queue_items("QueuePanelRow").size() == lengths.size(); })) {
    faults.push_back(std::to_string(queue_items("QueuePanelRow").size()) + " rows in the queue panel");
  }
  for (QQuickItem* row : queue_items("QueuePanelRow")) {
    const Length* length = length_of(row->property("title").toString());
    const QString text = row->property("duration").toString();
    if (length == nullptr || text != QString::fromUtf8(length->text)) {
      faults.push_back("queue panel: \"" + row->property("title").toString().toStdString() + "\" reads \"" +
                       text.toStdString() + "\"");
    }
  }
  ASSERT_TRUE(QMetaObject::invokeMethod(window(), "open_queue_view"));
  if (!wait_until([&] { return queue_items("QueueViewRow").size() == lengths.size(); })) {
    faults.push_back(std::to_string(queue_items("QueueViewRow").size()) + " rows in the queue view");
  }
  for (QQuickItem* row : queue_items("QueueViewRow")) {
    QQuickItem* title = item_named(row, QStringLiteral("title_text"));
    QQuickItem* text = item_named(row, QStringLiteral("duration_text"));
    const Length* length = title ? length_of(title->property("text").toString()) : nullptr;
    if (length == nullptr || text == nullptr || text->property("text").toString() != QString::fromUtf8(length->text)) {
      faults.push_back("queue view: \"" + (title ? title->property("text").toString().toStdString() : "") +
                       "\" reads \"" + (text ? text->property("text").toString().toStdString() : "") + "\"");
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
