// Every library view walked with the pointer through the whole program.
#include <algorithm>

#include "app/playback/state.h"
#include "app/playlists/queue_writer.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

TEST_F(UiTour, EveryViewShowsItsRowsAndTakesClicksWithoutQmlWarnings) {
  ASSERT_TRUE(save_playlist(QStringLiteral("Viaje")));

  namespace RowKind = catalog::RowKind;
  struct Stop {
    const char* view;
    RowKind::Kind kind;  // of the rows it lists; Empty: none, or not looked at
    bool song_table;
    bool cards = false;  // the grid's cards instead of rows
  };
  const std::vector<Stop> tour = {
      {"Mi música", RowKind::Empty, false},     {"Canciones", RowKind::Track, true},
      {"Recientes", RowKind::Empty, true},      {"Favoritos", RowKind::Empty, true},
      {"Álbumes", RowKind::Empty, false, true}, {"Artistas", RowKind::Empty, false, true},
      {"Géneros", RowKind::Empty, false, true}, {"Carpetas", RowKind::Empty, false},
      {"Archivos", RowKind::Track, false},      {"Listas", RowKind::Playlist, false},
  };
  for (const Stop& stop : tour) {
    SCOPED_TRACE(stop.view);
    open_view(stop.view);
    const RowKind::Kind kind = stop.kind;
    if (stop.cards) {
      // A card opens its collection.
      ASSERT_TRUE(wait_until([&] { return !cards().empty(); })) << "no cards";
      click(cards().front());
      EXPECT_TRUE(
          wait_until([&] { return qml(*main).get("catalog_filter_kind").toInt() != catalog::FilterKind::Unfiltered; }));
      QTest::qWait(150);
      EXPECT_EQ(warnings.take(), std::vector<std::string>{});
      continue;
    }
    if (kind != RowKind::Empty) {
      ASSERT_TRUE(wait_until([&] { return !rows_of(kind).empty(); })) << "no rows of kind " << kind;
    }
    const std::vector<QQuickItem*> shown = kind == RowKind::Empty ? rows() : rows_of(kind);
    if (!shown.empty()) {
      // A page that arrives late replaces the rows.
      QPointer<QQuickItem> row = shown.front();
      if (kind == RowKind::Track) {
        click(row);
        // The clicked song is the window's current row and draws the highlight.
        EXPECT_TRUE(wait_until([&] { return row && row->property("selected").toBool(); }));
        if (row) {
          EXPECT_EQ(row->property("color").value<QColor>(), theme_color("selected_song_fill"));
        }
        EXPECT_GE(qml(*main).get("current_row").toInt(), 0);
        EXPECT_TRUE(qml(*main).get("list_keyboard_active").toBool());
      } else if (kind == RowKind::Group || kind == RowKind::Empty) {
        click(row);
      }
      if (stop.song_table && row && row->property("kind").toInt() == RowKind::Track) {
        click(row, Qt::RightButton);
        ASSERT_TRUE(wait_until([&] { return song_menu() != nullptr && song_menu()->property("visible").toBool(); }));
        QTest::keyClick(window(), Qt::Key_Escape);
        EXPECT_TRUE(wait_until([&] { return song_menu() == nullptr; }));
      }
    }
    QTest::qWait(150);
    EXPECT_EQ(warnings.take(), std::vector<std::string>{});
  }
}

// A click selects a row in the list itself; Return then plays that row,
// and a step of the arrow keys moves on from it.
TEST_F(UiTour, TheKeysActOnTheRowTheUserClicked) {
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 5; }));
  ASSERT_TRUE(wait_until([&] { return !qml(*main).get("catalog_busy").toBool(); }));
  // The row shows as selected and no page is on its way: a key pressed
  // while the start-up scan's new page loads is dropped, as a click is.
  // Nothing runs between this wait and the key press that follows it.
  const auto selected_and_ready = [&](const char* title) {
    return wait_until([&] {
      QQuickItem* shown = track_row_titled(QString::fromUtf8(title));
      return shown != nullptr && shown->property("selected").toBool() && !qml(*main).get("catalog_busy").toBool();
    });
  };
  const auto select = [&](const char* title) {
    QQuickItem* row = track_row_titled(QString::fromUtf8(title));
    if (row == nullptr) return false;
    click(row);
    return selected_and_ready(title);
  };
  const auto playing = [&](const char* title) {
    return wait_until([&] { return qml(*main).get("now_playing_title").toString() == QString::fromUtf8(title); });
  };
  ASSERT_TRUE(select("Cierzo"));
  QTest::keyClick(window(), Qt::Key_Return);
  EXPECT_TRUE(playing("Cierzo")) << qml(*main).get("now_playing_title").toString().toStdString();
  ASSERT_TRUE(select("Alba"));
  QTest::keyClick(window(), Qt::Key_Down);
  ASSERT_TRUE(selected_and_ready("Brisa"));
  QTest::keyClick(window(), Qt::Key_Return);
  EXPECT_TRUE(playing("Brisa")) << qml(*main).get("now_playing_title").toString().toStdString();
}

TEST_F(UiTour, SongRowsSelectOpenTheirMenuKeepFavouritesAndPlay) {
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 5; }))
      << rows_of(catalog::RowKind::Track).size();

  // The cover of a song with one arrives as its thumbnail.
  QQuickItem* alba = track_row_titled(QStringLiteral("Alba"));
  ASSERT_NE(alba, nullptr);
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* cover = item_named(track_row_titled(QStringLiteral("Alba")), QStringLiteral("cover_image"));
    return cover != nullptr && cover->property("has_image").toBool();
  }));

  // A favourite from the song's menu.
  QQuickItem* brisa = track_row_titled(QStringLiteral("Brisa"));
  ASSERT_NE(brisa, nullptr);
  const qint64 brisa_id = item_named(brisa, QStringLiteral("track_row"))->property("song_key").toLongLong();
  click(brisa, Qt::RightButton);
  ASSERT_TRUE(wait_until([&] { return song_menu() != nullptr && song_menu()->property("visible").toBool(); }));
  EXPECT_EQ(song_menu()->property("song_key").toLongLong(), brisa_id);
  EXPECT_TRUE(brisa->property("selected").toBool());
  QQuickItem* menu_content = song_menu()->property("contentItem").value<QQuickItem*>();
  QQuickItem* favorite_entry = item_named(menu_content, QStringLiteral("favorite_entry"));
  ASSERT_NE(favorite_entry, nullptr);
  click_centre(favorite_entry);
  EXPECT_TRUE(wait_until(
      [&] { return count("SELECT COUNT(*) FROM favorites WHERE track_id = " + std::to_string(brisa_id)) == 1; }));
  EXPECT_TRUE(wait_until([&] { return song_menu() == nullptr; }));
  // The row follows the stored state.
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* row = track_row_titled(QStringLiteral("Brisa"));
    return row != nullptr && item_named(row, QStringLiteral("track_row"))->property("favorite").toBool();
  }));

  // A favourite from the row's own heart.
  QQuickItem* cierzo = track_row_titled(QStringLiteral("Cierzo"));
  ASSERT_NE(cierzo, nullptr);
  const qint64 cierzo_id = item_named(cierzo, QStringLiteral("track_row"))->property("song_key").toLongLong();
  QQuickItem* heart = item_named(cierzo, QStringLiteral("favorite_button"));
  ASSERT_NE(heart, nullptr);
  click_centre(heart);
  EXPECT_TRUE(wait_until(
      [&] { return count("SELECT COUNT(*) FROM favorites WHERE track_id = " + std::to_string(cierzo_id)) == 1; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM favorites"), 2);

  // A double click plays the song and the engine sends it out. A click
  // while the favourites' new page is on its way is dropped.
  ASSERT_TRUE(wait_until([&] { return !qml(*main).get("catalog_busy").toBool(); }));
  alba = track_row_titled(QStringLiteral("Alba"));
  ASSERT_NE(alba, nullptr);
  double_click(alba);
  EXPECT_TRUE(wait_until([&] {
    return qml(*main).get("now_playing_title").toString() == QLatin1String("Alba") &&
           qml(*main).get("track_loaded").toBool();
  })) << qml(*main).get("playback_failure").toString().toStdString();
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* row = track_row_titled(QStringLiteral("Alba"));
    return row != nullptr && row->property("selected").toBool();
  }));
  EXPECT_TRUE(wait_until([&] { return capture.peak() > 0; }));

  // The other views list what was just done.
  open_view(catalog::ViewKey::Favorites);
  EXPECT_TRUE(wait_until([&] {
    return rows_of(catalog::RowKind::Track).size() == 2 && track_row_titled(QStringLiteral("Brisa")) != nullptr &&
           track_row_titled(QStringLiteral("Cierzo")) != nullptr;
  }));
  open_view(catalog::ViewKey::Recent);
  EXPECT_TRUE(wait_until([&] { return track_row_titled(QStringLiteral("Alba")) != nullptr; }));
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

TEST_F(UiTour, GroupAndPlaylistRowsOpenTheirCollection) {
  ASSERT_TRUE(save_playlist(QStringLiteral("Viaje")));

  // As a card, a click opens the album.
  const auto album_open = [&] {
    return qml(*main).get("current_view").toInt() == catalog::ViewKey::Songs &&
           qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Albums &&
           qml(*main).get("catalog_filter_label").toString() == QLatin1String("Mareas") &&
           qml(*main).get("catalog_filter_value").toString() == QLatin1String("Coro Norte") &&
           rows_of(catalog::RowKind::Track).size() == 2;
  };
  open_view(catalog::ViewKey::Albums);
  ASSERT_TRUE(wait_until([&] { return card_titled(QStringLiteral("Mareas")) != nullptr; }));
  click(card_titled(QStringLiteral("Mareas")));
  EXPECT_TRUE(wait_until(album_open)) << qml(*main).get("catalog_filter_label").toString().toStdString();

  // In the list view, a double click on its row does.
  open_view(catalog::ViewKey::Albums);
  ASSERT_TRUE(wait_until([&] { return !cards().empty(); }));
  QQuickItem* toggle = item_named(window()->contentItem(), QStringLiteral("slot_8"));
  ASSERT_NE(toggle, nullptr);
  click(toggle);
  ASSERT_TRUE(wait_until([&] { return cards().empty(); })) << "the grid stays after the list is chosen";
  QQuickItem* mareas = nullptr;
  ASSERT_TRUE(wait_until([&] {
    for (QQuickItem* row : rows_of(catalog::RowKind::Group)) {
      if (row->property("value").toString() == QLatin1String("Mareas")) mareas = row;
    }
    return mareas != nullptr;
  }));
  double_click(mareas);
  EXPECT_TRUE(wait_until(album_open)) << qml(*main).get("catalog_filter_label").toString().toStdString() << " "
                                      << rows_of(catalog::RowKind::Track).size();

  open_view(catalog::ViewKey::Playlists);
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Playlist).size() == 1; }));
  QQuickItem* button = item_named(rows_of(catalog::RowKind::Playlist).front(), QStringLiteral("playlist_row_button"));
  ASSERT_NE(button, nullptr);
  click(button);
  EXPECT_TRUE(wait_until([&] {
    return qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Playlist &&
           qml(*main).get("open_playlist_name").toString() == QLatin1String("Viaje");
  })) << qml(*main).get("catalog_filter_kind").toInt();
  QTest::qWait(250);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A music folder opened from the folders view lists its songs; its back
// link returns to the folders view, which is the view saved for the next
// start, with the folder list as with the tree.
TEST_F(UiTour, AMusicFolderOpenedFromTheFoldersViewGoesBackToIt) {
  for (const bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "folder tree" : "folder list");
    ASSERT_TRUE(main->raise(mw::set_catalog_folder_tree, tree));
    open_view(catalog::ViewKey::Folders);
    // The music folder's row, clicked on its name.
    QQuickItem* source = nullptr;
    ASSERT_TRUE(wait_until([&] {
      std::vector<QQuickItem*> names;
      collect(
          content_host(),
          [](QQuickItem* i) {
            return i->objectName() == QLatin1String("name") && i->isVisible() &&
                   i->property("text").toString() == QString::fromStdString((dirs().work / "musica").string());
          },
          names);
      source = names.empty() ? nullptr : names.front();
      return source != nullptr;
    }));
    click_centre(source);
    ASSERT_TRUE(wait_until([&] {
      return qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Source &&
             !qml(*main).get("catalog_busy").toBool();
    })) << qml(*main).get("catalog_filter_kind").toInt();
    QQuickItem* back = nullptr;
    ASSERT_TRUE(wait_until([&] { return (back = item_named(content_host(), QStringLiteral("back_button"))); }));
    click_centre(back);
    EXPECT_TRUE(wait_until([&] {
      return qml(*main).get("current_view").toInt() == catalog::ViewKey::Folders &&
             qml(*main).get("catalog_filter_kind").toInt() == catalog::FilterKind::Unfiltered &&
             content_host()->property("content_view").toInt() == catalog::ViewKey::Folders;
    })) << "view "
        << qml(*main).get("current_view").toInt();
    EXPECT_EQ(ctx.prefs->view, "Carpetas");
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The open album's play button: its first song plays at once while the
// queue of the album's rest is written off the UI thread (held here until
// the test has looked); the queue is then that rest, whole.
TEST_F(UiTour, AnAlbumPlayedFromItsPageStartsAtOnceWhileTheRestIsQueued) {
  open_view(catalog::ViewKey::Albums);
  ASSERT_TRUE(wait_until([&] { return card_titled(QStringLiteral("Mareas")) != nullptr; }));
  click(card_titled(QStringLiteral("Mareas")));
  ASSERT_TRUE(wait_until([&] {
    return track_row_titled(QStringLiteral("Alba")) != nullptr && track_row_titled(QStringLiteral("Brisa")) != nullptr;
  }));
  ASSERT_TRUE(ctx.queue_writer);
  ctx.queue_writer->hold();
  ASSERT_TRUE(main->raise(mw::play_collection));
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("now_playing_title").toString() == QLatin1String("Alba"); }));
  EXPECT_TRUE(ctx.playback->queue_pending);
  EXPECT_EQ(count("SELECT COUNT(*) FROM queue"), 0);
  EXPECT_TRUE(qml(*main).get("can_go_next").toBool());

  ctx.queue_writer->release();
  ASSERT_TRUE(wait_until([&] { return !ctx.playback->queue_pending; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM queue"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM queue q JOIN tracks t ON t.local_path = q.path WHERE q.position = 0 AND "
                  "t.title = 'Brisa'"),
            1);
  EXPECT_EQ(qml(*main).get("queue_length").toInt(), 1);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

TEST_F(UiTour, PlaylistFormTakesACoverImageFromTheChooserAndSavesItWithThePlaylist) {
  // No portal answers here, so the chooser is zenity: this one answers with
  // whatever path the test wrote last.
  const fs::path bin = dirs().work / "bin";
  const fs::path answer = dirs().work / "answer";
  write_file(bin / "zenity", "#!/bin/sh\ncat '" + answer.string() + "'\n");
  chmod((bin / "zenity").c_str(), 0755);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin.string() + ":") + path);
  struct RestorePath {
    QByteArray old;
    ~RestorePath() { qputenv("PATH", old); }
  } restore{path};
  const fs::path picture = dirs().work / "tapa.png";
  QImage wide(160, 90, QImage::Format_RGB32);
  wide.fill(QColor(20, 120, 200));
  ASSERT_TRUE(wide.save(QString::fromStdString(picture.string())));
  const fs::path broken = dirs().work / "rota.png";
  write_file(broken, "no es una imagen");

  const auto artwork_of = [&](const std::string& name) {
    return count("SELECT COUNT(*) FROM playlist_artwork WHERE playlist_id = (SELECT id FROM playlists WHERE name = '" +
                 name + "')");
  };
  const auto editor_part = [&](const char* name) {
    QQuickItem* editor = item_named(window()->contentItem(), QStringLiteral("cover_editor"));
    return editor != nullptr ? item_named(editor, QString::fromLatin1(name)) : nullptr;
  };
  const auto preview_shown = [&] {
    QQuickItem* preview = editor_part("cover_preview");
    return preview != nullptr && preview->property("has_image").toBool();
  };
  // Opens the create form from the playlists page and names the playlist.
  const auto open_form = [&](const QString& name) {
    QQuickItem* create = item_named(content_host(), QStringLiteral("create_button"));
    if (create == nullptr) return false;
    click_centre(create);
    if (!wait_until([&] { return editor_part("change_cover_button") != nullptr; })) return false;
    for (const QChar c : name) QTest::keyClick(window(), c.toLatin1());
    return true;
  };
  const auto pick = [&](const fs::path& file) {
    write_file(answer, file.string() + "\n");
    click_centre(editor_part("change_cover_button"));
    return wait_until([&] { return !qml(*main).get("playlist_cover_loading").toBool(); });
  };
  const auto confirm = [&] { click_centre(item_named(window()->contentItem(), QStringLiteral("confirm_button"))); };

  // The start-up scan's notice may arrive at any moment and replace the
  // line, so every notice shown is kept.
  std::vector<QString> notices;
  ASSERT_TRUE(qml(*main).connect(
      "notice_textChanged", [&](const QVariantList&) { notices.push_back(qml(*main).get("notice_text").toString()); }));
  open_view(catalog::ViewKey::Playlists);
  ASSERT_TRUE(open_form(QStringLiteral("Tapa")));
  EXPECT_FALSE(preview_shown());
  // A file that is no image leaves the preview empty and says so.
  ASSERT_TRUE(pick(broken)) << qml(*main).get("playlist_cover_request").toInt() << " "
                            << content_host()->property("playlist_dialog_revision").toInt() << " "
                            << qml(*main).get("playlist_cover_loading").toBool();
  // The chooser answers after the click has returned.
  EXPECT_TRUE(wait_until([&] {
    return std::find(notices.begin(), notices.end(), QStringLiteral("No se pudo usar esa imagen como carátula")) !=
           notices.end();
  }));
  EXPECT_FALSE(preview_shown());
  ASSERT_TRUE(pick(picture));
  EXPECT_TRUE(wait_until(preview_shown)) << "the chosen image is not shown";
  confirm();
  ASSERT_TRUE(wait_until([&] { return artwork_of("Tapa") == 1; })) << "the cover was not saved with the playlist";
  {
    auto db = library::Database::open(ctx.library->path.string(), library::OpenMode::ReadOnly);
    ASSERT_TRUE(db);
    auto stmt = db->prepare("SELECT png FROM playlist_artwork");
    ASSERT_TRUE(stmt);
    auto row = stmt->step();
    ASSERT_TRUE(row && *row);
    const auto bytes = stmt->column_blob(0);
    EXPECT_FALSE(
        QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())))
            .isNull());
  }

  // "Restaurar" drops a picked image again: the playlist is saved bare.
  ASSERT_TRUE(open_form(QStringLiteral("Sin tapa")));
  EXPECT_FALSE(preview_shown()) << "a new form shows the previous playlist's cover";
  ASSERT_TRUE(pick(picture));
  ASSERT_TRUE(wait_until(preview_shown));
  click_centre(editor_part("restore_cover_button"));
  EXPECT_TRUE(wait_until([&] { return !preview_shown(); }));
  confirm();
  ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM playlists WHERE name = 'Sin tapa'") == 1; }));
  EXPECT_EQ(artwork_of("Sin tapa"), 0);
  EXPECT_EQ(artwork_of("Tapa"), 1);
  QTest::qWait(150);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// However the create-playlist dialog goes (saved with Return, cancelled with
// its button or Escape, dropped by a view change), and when the playlist
// switcher goes with Escape, the window's shortcuts act again at once, with
// no click to find the keyboard first.
TEST_F(UiTour, WindowShortcutsActAfterThePlaylistDialogCloses) {
  QObject* queue = main->global(mw::QueueState);
  ASSERT_NE(queue, nullptr);
  const auto dialog_open = [&] {
    return item_named(window()->contentItem(), QStringLiteral("confirm_button")) != nullptr;
  };
  const std::vector<std::string> ways = {"save", "cancel", "escape", "view change"};
  int saved = 0;
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    open_view(catalog::ViewKey::Playlists);
    QQuickItem* create = item_named(content_host(), QStringLiteral("create_button"));
    ASSERT_NE(create, nullptr);
    click_centre(create);
    ASSERT_TRUE(wait_until(dialog_open));
    QTest::keyClick(window(), 'x');
    if (way == "save") {
      QTest::keyClick(window(), Qt::Key_Return);
      ++saved;
    } else if (way == "cancel") {
      click_centre(item_named(window()->contentItem(), QStringLiteral("cancel_button")));
    } else if (way == "escape") {
      QTest::keyClick(window(), Qt::Key_Escape);
    } else {
      ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Songs));
    }
    ASSERT_TRUE(wait_until([&] { return !dialog_open(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM playlists WHERE name = 'x'"), saved);
    // Control+Q opens the queue view and closes it again.
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(wait_until([&] { return queue->property("view_open").toBool(); }))
        << "the shortcut did nothing; the keyboard is with "
        << (window()->activeFocusItem() ? window()->activeFocusItem()->metaObject()->className() : "nothing");
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(wait_until([&] { return !queue->property("view_open").toBool(); }));
  }
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "show_playlist_switcher"));
  ASSERT_TRUE(wait_until([&] { return content_host()->property("switcher_popup").value<QObject*>() != nullptr; }));
  QTest::keyClick(window(), Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return content_host()->property("switcher_popup").value<QObject*>() == nullptr; }));
  QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return queue->property("view_open").toBool(); })) << "after the switcher";
  QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return !queue->property("view_open").toBool(); }));
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

TEST_F(UiTour, WindowNoticeTakesALineUnderEveryLibraryViewUntilTheWindowClearsIt) {
  open_view(catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 5; }));
  QQuickItem* host = content_host();
  QQuickItem* slot = item_named(host, QStringLiteral("list_slot"));
  ASSERT_NE(slot, nullptr);
  const auto notice = [&] { return item_named(content_host(), QStringLiteral("notice_slot")); };
  // The list gives up the line and a 6-px gap above it.
  const auto list_leaves_room = [&](QQuickItem* line) {
    return qAbs(slot->y() + slot->height() - (host->height() - 12 - line->height() - 6)) < 0.01;
  };

  // Shown as written, markup and all, below the list. The scan's own
  // notices may replace it while the views load, so the line is compared
  // with whatever the window holds at that moment.
  const QString text = QStringLiteral("Se quitaron <b>3</b> fuentes");
  main->show_notice(text);
  ASSERT_NE(notice(), nullptr) << "the window's notice is not drawn";
  EXPECT_EQ(notice()->property("text").toString(), text);
  EXPECT_EQ(notice()->property("textFormat").toInt(), int(Qt::PlainText));
  EXPECT_DOUBLE_EQ(notice()->height(), 24);
  EXPECT_TRUE(list_leaves_room(notice()));
  const QRectF line = notice()->mapRectToItem(host, QRectF(0, 0, notice()->width(), notice()->height()));
  EXPECT_GE(line.top(), slot->y() + slot->height());
  EXPECT_LE(line.bottom(), host->height());

  for (const char* view : {"Mi música", "Recientes", "Favoritos", "Archivos", "Álbumes", "Artistas", "Géneros",
                           "Carpetas", "Listas", "Canciones"}) {
    main->show_notice(text);
    open_view(view);
    const QString shown = qml(*main).get("notice_text").toString();
    ASSERT_FALSE(shown.isEmpty()) << view;
    ASSERT_NE(notice(), nullptr) << view;
    EXPECT_EQ(notice()->property("text").toString(), shown) << view;
  }

  // A notice longer than the line wraps inside the content's width, and
  // the list gives up as many lines.
  main->show_notice(
      QStringLiteral("No se pudieron activar todos los atajos globales; revisa conflictos o la "
                     "autorización del escritorio"));
  ASSERT_NE(notice(), nullptr);
  EXPECT_GT(notice()->property("lineCount").toInt(), 1);
  EXPECT_LE(notice()->property("contentWidth").toReal(), notice()->width());
  EXPECT_GT(notice()->height(), 24);
  EXPECT_TRUE(list_leaves_room(notice()));

  ASSERT_TRUE(main->set(mw::notice_text, QString()));
  EXPECT_EQ(notice(), nullptr);
  EXPECT_DOUBLE_EQ(slot->y() + slot->height(), host->height() - 12);
  QTest::qWait(150);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The settings have a notice line of their own; the paused-playback notice
// is left out of it in either language.
TEST_F(UiTour, SettingsShowTheWindowNoticeButThePausedOne) {
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
  const auto line = [&] { return item_named(window()->contentItem(), QStringLiteral("settings_notice_line")); };
  ASSERT_TRUE(wait_until([&] { return item_named(window()->contentItem(), QStringLiteral("settings_screen")); }));
  main->show_notice(QString());
  EXPECT_EQ(line(), nullptr);
  main->show_notice(QStringLiteral("Tema guardado"), true);
  ASSERT_NE(line(), nullptr) << "the settings do not show the notice";
  EXPECT_EQ(line()->property("text").toString(), QStringLiteral("Tema guardado"));
  EXPECT_EQ(line()->property("textFormat").toInt(), int(Qt::PlainText));
  main->show_notice(QStringLiteral("Reproducción en pausa"));
  EXPECT_EQ(line(), nullptr);
  main->show_notice(QStringLiteral("Canción añadida a Favoritos"));
  EXPECT_NE(line(), nullptr);
  QTest::qWait(150);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The home page's four shortcut cards lie whole, border and smoothed
// corners, inside every box that clips them, at the window's usual sizes:
// a clip drawn to whole pixels that ends on the card's edge, at a
// fraction of a pixel, cuts its border away.
TEST_F(UiTour, HomeShortcutCardsLieWholeInsideWhatClipsThem) {
  open_view(catalog::ViewKey::Home);
  for (const QSize size : {QSize(1100, 720), QSize(1400, 800), QSize(1650, 1080)}) {
    window()->resize(size);
    ASSERT_TRUE(wait_until([&] { return window()->size() == size; }));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(wait_until([&] { return (row = item_named(content_host(), QStringLiteral("shortcut_row"))); }));
    QTest::qWait(100);
    std::vector<QQuickItem*> cards;
    collect(
        row, [](QQuickItem* i) { return is_a(i, "ShortcutCard") && i->isVisible(); }, cards);
    ASSERT_EQ(cards.size(), 4u);
    for (QQuickItem* card : cards) {
      const QRectF drawn = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
      for (QQuickItem* box = card->parentItem(); box != nullptr; box = box->parentItem()) {
        if (!box->clip()) continue;
        const QRectF clip = box->mapRectToScene(box->clipRect());
        EXPECT_TRUE(drawn.left() >= clip.left() + 1 - 1e-6 && drawn.right() <= clip.right() - 1 + 1e-6)
            << size.width() << "x" << size.height() << ": the card \""
            << card->property("title").toString().toStdString() << "\" spans " << drawn.left() << ".." << drawn.right()
            << ", " << box->objectName().toStdString() << " clips at " << clip.left() << ".." << clip.right();
      }
    }
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The settings notice has a line of its own under the page: it covers none
// of the page's rows, a click on it stays on it, and the theme card's
// button right above it takes its click.
TEST_F(UiTour, TheSettingsNoticeCoversNoRowAndKeepsItsClicks) {
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
  QQuickItem* root = window()->contentItem();
  ASSERT_TRUE(wait_until([&] { return item_named(root, QStringLiteral("settings_nav_Temas")); }));
  click_centre(item_named(root, QStringLiteral("settings_nav_Temas")));
  QQuickItem* card = nullptr;
  ASSERT_TRUE(wait_until([&] { return (card = item_named(root, QStringLiteral("theme_card_theme-dark"))); }));
  QQuickItem* apply = item_named(card, QStringLiteral("theme_apply_button"));
  ASSERT_NE(apply, nullptr);
  QQuickItem* scroller = item_named(root, QStringLiteral("settings_scroller"));
  ASSERT_NE(scroller, nullptr);
  const QRectF page = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));

  // The card's button comes to the foot of the page's view, where the
  // notice stands.
  const qreal content_y = scroller->property("contentY").toReal();
  const qreal button_foot = apply->mapToScene(QPointF(0, apply->height())).y();
  ASSERT_TRUE(scroller->setProperty("contentY", content_y + button_foot - page.bottom() + 2));
  QTest::qWait(50);
  main->show_notice(QStringLiteral("Canción excluida de la biblioteca; el archivo original se conserva"));
  QQuickItem* bar = nullptr;
  ASSERT_TRUE(wait_until([&] { return (bar = item_named(root, QStringLiteral("settings_notice_bar"))); }));
  QTest::qWait(50);
  const QRectF notice = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
  EXPECT_LE(page.bottom(), notice.top() + 0.5) << "the notice lies over the page's view";
  const QRectF button = apply->mapRectToScene(QRectF(0, 0, apply->width(), apply->height()));
  ASSERT_GT(button.bottom(), page.bottom() - 6) << "the button is not at the view's foot";
  ASSERT_LT(button.left() + 10, notice.right());

  // On the notice, at the button's x: nothing of the page hears it.
  const std::string before = ctx.prefs->theme_mode;
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPointF(button.left() + 10, notice.center().y()).toPoint());
  QTest::qWait(100);
  EXPECT_EQ(ctx.prefs->theme_mode, before) << "a click on the notice reached the page";
  // Right above it, the button takes the click.
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPointF(button.left() + 10, page.bottom() - 4).toPoint());
  EXPECT_TRUE(wait_until([&] { return ctx.prefs->theme_mode == "dark"; })) << ctx.prefs->theme_mode;
  QTest::qWait(150);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A language chosen in the settings re-labels the open settings at once,
// the heading and every tab of the section strip, there and back.
TEST_F(UiTour, ALanguageChosenInTheSettingsRelabelsTheOpenSettings) {
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
  ASSERT_TRUE(wait_until([&] { return item_named(window()->contentItem(), QStringLiteral("settings_screen")); }));
  const auto tab_label = [&](const char* section) {
    QQuickItem* tab = item_named(window()->contentItem(), QStringLiteral("settings_nav_") + QString::fromUtf8(section));
    QQuickItem* label = tab != nullptr ? item_named(tab, QStringLiteral("label")) : nullptr;
    return label != nullptr ? label->property("text").toString() : QStringLiteral("(no tab)");
  };
  const auto heading = [&] {
    QQuickItem* h = item_named(window()->contentItem(), QStringLiteral("settings_heading"));
    return h != nullptr ? h->property("text").toString() : QString();
  };
  ASSERT_EQ(tab_label("Biblioteca"), QStringLiteral("Biblioteca"));
  ASSERT_TRUE(main->raise(mw::select_language, 2));
  EXPECT_TRUE(wait_until([&] { return heading() == QStringLiteral("Settings"); })) << heading().toStdString();
  const std::vector<std::pair<const char*, const char*>> tabs = {
      {"General", "General"},       {"Biblioteca", "Library"}, {"Reproducción", "Playback"},
      {"Apariencia", "Appearance"}, {"Temas", "Themes"},       {"Notificaciones", "Notifications"},
      {"Atajos", "Shortcuts"},      {"Avanzado", "Advanced"},  {"Acerca de", "About"}};
  for (const auto& [section, english] : tabs) {
    EXPECT_EQ(tab_label(section), QString::fromUtf8(english)) << section;
  }
  ASSERT_TRUE(main->raise(mw::select_language, 1));
  EXPECT_TRUE(wait_until([&] { return heading() == QStringLiteral("Ajustes"); }));
  for (const auto& [section, english] : tabs) {
    EXPECT_EQ(tab_label(section), QString::fromUtf8(section)) << section;
  }
  QTest::qWait(150);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
