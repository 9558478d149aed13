#include <cmath>
#include <thread>
#include <tuple>

#include <QDesktopServices>
#include <QDropEvent>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/catalog/page_rows.h"
#include "app/window_factory.h"
#include "globals/window_picture.h"
#include "main/main_window_handlers.h"
#include "window_fixture.h"

namespace melvo::test {
namespace {

using FacadeTest = MainWindowFixture;

// The content host of the library view on show; none outside the library
// views. An area left behind is deleted later: the loader's own item is the
// one shown.
QObject* shown_content_host(QQuickWindow* window) {
  QObject* loader = window->findChild<QObject*>(QStringLiteral("content_loader"));
  QObject* area = loader != nullptr ? loader->property("item").value<QObject*>() : nullptr;
  return area != nullptr ? area->findChild<QObject*>(QStringLiteral("content_host")) : nullptr;
}

// What a QML expression gives in the window's own context.
QVariant evaluate_in(QQuickWindow* window, const QString& text) {
  QQmlExpression expression(qmlContext(window), window, text);
  const QVariant value = expression.evaluate();
  EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
  return value;
}

TEST_F(FacadeTest, CallbacksWithAResultAnswerZeroUntilAHandlerIsInstalled) {
  ui::MainWindowHandlers* handlers = main->handlers();
  ASSERT_NE(handlers, nullptr);
  EXPECT_FALSE(handlers->drop_ready({QStringLiteral("/music/a.flac")}));
  EXPECT_FALSE(handlers->open_support_page());
  EXPECT_EQ(handlers->folder_selection_state(QStringLiteral("/music"), QString(), 0), 0);
  EXPECT_FALSE(handlers->save_collection_as_playlist(QStringLiteral("Mix")));
  EXPECT_FALSE(handlers->save_playlist_details(QStringLiteral("Mix"), 3, QString()));

  // The window's own functions answer the same way.
  bool answer = true;
  ASSERT_TRUE(QMetaObject::invokeMethod(main->window(), "open_support_page", Q_RETURN_ARG(bool, answer)));
  EXPECT_FALSE(answer);

  const int revision = handlers->revision();
  handlers->set_open_support_page([] { return true; });
  handlers->set_folder_selection_state([](const QString& source, const QString& folder, int) {
    return source == QLatin1String("/music") && folder == QLatin1String("rock") ? 2 : 1;
  });
  EXPECT_EQ(handlers->revision(), revision + 2);
  ASSERT_TRUE(QMetaObject::invokeMethod(main->window(), "open_support_page", Q_RETURN_ARG(bool, answer)));
  EXPECT_TRUE(answer);
  EXPECT_EQ(handlers->folder_selection_state(QStringLiteral("/music"), QStringLiteral("rock"), 7), 2);
}

TEST_F(FacadeTest, HandlersDoNothingOffTheWindowThreadOrAfterTheWindowIsGone) {
  ui::MainWindowHandlers* handlers = main->handlers();
  int calls = 0;
  handlers->set_open_support_page([&calls] {
    ++calls;
    return true;
  });
  bool answer = true;
  std::thread([&] { answer = handlers->open_support_page(); }).join();
  EXPECT_FALSE(answer);
  EXPECT_EQ(calls, 0);

  // A drop without local files never reaches the handler.
  handlers->set_drop_ready([&calls](const QStringList&) {
    ++calls;
    return true;
  });
  EXPECT_FALSE(handlers->drop_ready({}));
  EXPECT_EQ(calls, 0);

  delete main->window();
  EXPECT_EQ(main->handlers(), nullptr);
  EXPECT_FALSE(main->set(mw::current_view, catalog::ViewKey::Songs));
  EXPECT_FALSE(main->raise(mw::open_view, catalog::ViewKey::Songs));
  EXPECT_FALSE(qml(*main).get("current_view").isValid());
}

TEST_F(FacadeTest, DraggedUrlsYieldOnlyLocalPaths) {
  const QList<QUrl> urls = {
      QUrl::fromLocalFile(QStringLiteral("/music/a b.flac")), QUrl(QStringLiteral("https://example.org/song.mp3")),
      QUrl(QStringLiteral("smb://server/share/x.ogg")), QUrl::fromLocalFile(QStringLiteral("/music/folder"))};
  EXPECT_EQ(ui::MainWindowHandlers::local_paths(urls),
            (QStringList{QStringLiteral("/music/a b.flac"), QStringLiteral("/music/folder")}));
}

TEST_F(FacadeTest, DropsHandOnlyLocalFilesToTheShell) {
  main->window()->resize(1100, 720);
  show();
  QStringList asked;
  main->handlers()->set_drop_ready([&asked](const QStringList& paths) {
    asked = paths;
    return true;
  });
  QStringList dropped;
  main->on(mw::files_dropped, [&dropped](const QStringList& paths) { dropped = paths; });

  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
  const QPoint inside(600, 300);
  QDragEnterEvent enter_remote(inside, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(main->window(), &enter_remote);
  EXPECT_TRUE(asked.isEmpty()) << "a drag without local files is not offered to the shell";
  EXPECT_FALSE(qml(*main).get("drop_hint_visible").toBool());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(main->window(), &leave);

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.flac")), QUrl(QStringLiteral("https://example.org/b")),
                 QUrl::fromLocalFile(QStringLiteral("/music/Album"))});
  QDragEnterEvent enter(inside, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(main->window(), &enter);
  const QStringList local{QStringLiteral("/music/a.flac"), QStringLiteral("/music/Album")};
  EXPECT_EQ(asked, local);
  EXPECT_TRUE(qml(*main).get("drop_hint_visible").toBool());
  QDropEvent drop(inside, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(main->window(), &drop);
  EXPECT_EQ(dropped, local);
  EXPECT_FALSE(qml(*main).get("drop_hint_visible").toBool());
}

TEST_F(FacadeTest, PropertiesAreWrittenLikeQmlAssignments) {
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Home);
  EXPECT_EQ(qml(*main).get("playback_status").toInt(), int(playback::PlaybackStatus::Idle));
  EXPECT_TRUE(main->set(mw::current_view, catalog::ViewKey::Support));
  EXPECT_TRUE(qml(*main).get("support_view_active").toBool());

  EXPECT_FALSE(qml(*main).set("no_such_property", 1));
  EXPECT_FALSE(qml(*main).set("support_view_active", false)) << "computed properties are read-only";

  // A write ends the binding the property had.
  ASSERT_TRUE(main->set(mw::focus_mode_active, true));
  EXPECT_TRUE(qml(*main).get("cover_square_wanted").toBool());
  ASSERT_TRUE(qml(*main).set("cover_square_wanted", false));
  ASSERT_TRUE(main->set(mw::focus_mode_active, false));
  ASSERT_TRUE(main->set(mw::focus_mode_active, true));
  EXPECT_FALSE(qml(*main).get("cover_square_wanted").toBool());

  // Lists written by the shell read back as lists.
  ASSERT_TRUE(qml(*main).set("folded_groups", QStringList{QStringLiteral("12"), QStringLiteral("40")}));
  EXPECT_EQ(qml(*main).get("folded_groups").toStringList(), (QStringList{QStringLiteral("12"), QStringLiteral("40")}));
}

// Pictures handed over in lists (row thumbnails, queue covers) must outlive
// the scripts that run after the write: the engine empties bare image
// values it thinks nobody holds at the end of any script.
TEST_F(FacadeTest, PicturesInListsSurviveLaterScriptsAndReadBack) {
  QImage red(8, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QImage blue(4, 8, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  for (const auto list : {mw::queue_panel_covers}) {
    SCOPED_TRACE(list.name);
    ASSERT_TRUE(main->set(list, ui::picture_list({red, QImage(), blue})));
    // Bindings re-evaluated after the write run scripts of their own.
    ASSERT_TRUE(main->set(mw::current_view, catalog::ViewKey::Songs));
    ASSERT_TRUE(main->set(mw::current_view, catalog::ViewKey::Home));
    QQmlExpression read(main->engine()->rootContext(), main->window(),
                        QStringLiteral("%1[2]").arg(QLatin1String(list.name)));
    EXPECT_EQ(ui::picture_of(read.evaluate()).size(), QSize(4, 8));
    const QVariantList back = qml(*main).get(list.name).toList();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(ui::picture_of(back[0]).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(ui::picture_of(back[1]).isNull());
    EXPECT_EQ(ui::picture_of(back[2]).size(), QSize(4, 8));
  }
}

// Every view is one value on both sides: the shell's write is that ViewKey
// in the window and in its content host, the window's open_view(ViewKey.X)
// reaches the shell as X, and its text (saved in the preferences and looked
// up for translation) is the same bytes as before.
TEST_F(FacadeTest, EveryViewCrossesToQmlAndBack) {
  namespace ViewKey = catalog::ViewKey;
  const struct {
    ViewKey::Key key;
    const char* qml_name;
    const char* text;
  } cases[] = {
      {ViewKey::Home, "Home", "Mi música"},        {ViewKey::Songs, "Songs", "Canciones"},
      {ViewKey::Recent, "Recent", "Recientes"},    {ViewKey::Favorites, "Favorites", "Favoritos"},
      {ViewKey::Files, "Files", "Archivos"},       {ViewKey::Folders, "Folders", "Carpetas"},
      {ViewKey::Playlists, "Playlists", "Listas"}, {ViewKey::Albums, "Albums", "Álbumes"},
      {ViewKey::Artists, "Artists", "Artistas"},   {ViewKey::Genres, "Genres", "Géneros"},
      {ViewKey::Settings, "Settings", "Ajustes"},  {ViewKey::Support, "Support", "Apoyar a Melvo"},
  };
  std::vector<ViewKey::Key> asked;
  ASSERT_TRUE(main->on(mw::open_view, [&asked](ViewKey::Key view) { asked.push_back(view); }));
  const auto evaluate = [this](const QString& text) { return evaluate_in(main->window(), text); };
  // Settle on another view first, so that the first case is a change too.
  ASSERT_TRUE(main->set(mw::current_view, ViewKey::Support));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml_name);
    const QString named = QStringLiteral("ViewKey.") + QLatin1String(c.qml_name);
    ASSERT_TRUE(main->set(mw::current_view, c.key));
    EXPECT_TRUE(evaluate(QStringLiteral("current_view === ") + named).toBool());
    // The content area is made for the library views only.
    if (evaluate(QStringLiteral("content_visible")).toBool()) {
      QObject* host = shown_content_host(main->window());
      ASSERT_NE(host, nullptr);
      EXPECT_EQ(host->property("content_view").toInt(), int(c.key));
    }
    evaluate(QStringLiteral("open_view(") + named + QLatin1Char(')'));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), c.key);
    EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.view_text(") + named + QLatin1Char(')')).toString(),
              QString::fromUtf8(c.text));
    EXPECT_EQ(catalog::text_of(c.key), c.text);
    EXPECT_EQ(catalog::view_key(c.text), c.key);
  }
  EXPECT_EQ(asked.size(), std::size(cases));
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.view_text(ViewKey.Support + 1)")).toString(), QString());
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.view_text(-1)")).toString(), QString());
}

// The open collection's kind crosses as the FilterKind enum both ways: the
// window's catalog_filter_kind and the content host's filter_category hold
// it, open_collection hands it back, and its text is only what the UI
// shows. A row's kind reaches QML as the RowKind value of its role.
TEST_F(FacadeTest, EveryCollectionAndRowKindCrossesToQmlAndBack) {
  namespace FilterKind = catalog::FilterKind;
  namespace RowKind = catalog::RowKind;
  const struct {
    FilterKind::Kind key;
    const char* qml_name;
    const char* text;
  } filters[] = {
      {FilterKind::Unfiltered, "Unfiltered", ""},           {FilterKind::Source, "Source", "Fuente"},
      {FilterKind::Individual, "Individual", "Individual"}, {FilterKind::Playlist, "Playlist", "Lista"},
      {FilterKind::Directory, "Directory", "Directorio"},   {FilterKind::Albums, "Albums", "Álbumes"},
      {FilterKind::Artists, "Artists", "Artistas"},         {FilterKind::Genres, "Genres", "Géneros"},
  };
  const auto evaluate = [this](const QString& text) { return evaluate_in(main->window(), text); };
  std::vector<std::tuple<FilterKind::Kind, QString, QString>> asked;
  ASSERT_TRUE(
      main->on(mw::open_collection, [&asked](FilterKind::Kind kind, const QString& label, const QString& value) {
        asked.emplace_back(kind, label, value);
      }));
  // The songs view shows the content host; another kind first, so that the
  // first case is a change too.
  ASSERT_TRUE(main->set(mw::current_view, catalog::ViewKey::Songs));
  ASSERT_TRUE(main->set(mw::catalog_filter_kind, FilterKind::Genres));
  for (const auto& c : filters) {
    SCOPED_TRACE(c.qml_name);
    const QString named = QStringLiteral("FilterKind.") + QLatin1String(c.qml_name);
    ASSERT_TRUE(main->set(mw::catalog_filter_kind, c.key));
    EXPECT_TRUE(evaluate(QStringLiteral("catalog_filter_kind === ") + named).toBool());
    QObject* host = shown_content_host(main->window());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->property("filter_category").toInt(), int(c.key));
    evaluate(QStringLiteral("open_collection(") + named + QStringLiteral(", \"Viaje\", \"7\")"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), std::make_tuple(c.key, QStringLiteral("Viaje"), QStringLiteral("7")));
    EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.filter_text(") + named + QLatin1Char(')')).toString(),
              QString::fromUtf8(c.text));
    EXPECT_EQ(catalog::text_of(c.key), c.text);
    EXPECT_EQ(catalog::filter_kind(c.text), c.key);
  }
  EXPECT_EQ(asked.size(), std::size(filters));
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.filter_text(FilterKind.Genres + 1)")).toString(), QString());
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.filter_text(-1)")).toString(), QString());
  // A group view opens its collections with its own kind, any other none.
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.group_kind(ViewKey.Albums)")).toInt(), int(FilterKind::Albums));
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.group_kind(ViewKey.Artists)")).toInt(), int(FilterKind::Artists));
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.group_kind(ViewKey.Genres)")).toInt(), int(FilterKind::Genres));
  EXPECT_EQ(evaluate(QStringLiteral("CatalogKeys.group_kind(ViewKey.Songs)")).toInt(), int(FilterKind::Unfiltered));

  const struct {
    RowKind::Kind key;
    const char* qml_name;
  } rows[] = {{RowKind::Empty, "Empty"},         {RowKind::Track, "Track"},
              {RowKind::Group, "Group"},         {RowKind::Playlist, "Playlist"},
              {RowKind::Directory, "Directory"}, {RowKind::FolderGroup, "FolderGroup"}};
  catalog::PageLists page;
  for (const auto& r : rows) page.page_row_kinds.push_back(r.key);
  catalog::PageRows model;
  model.replace(page);
  for (int slot = 0; slot < int(std::size(rows)); ++slot) {
    SCOPED_TRACE(rows[slot].qml_name);
    const QVariant role = model.data(model.index(slot), catalog::PageRows::role_of("kind"));
    EXPECT_EQ(evaluate(QStringLiteral("RowKind.") + QLatin1String(rows[slot].qml_name)), role);
  }
}

TEST_F(FacadeTest, CallbackHandlersReceiveTheArgumentsAndReplaceEachOther) {
  std::vector<catalog::ViewKey::Key> first;
  std::vector<catalog::ViewKey::Key> second;
  ASSERT_TRUE(main->on(mw::open_view, [&first](catalog::ViewKey::Key view) { first.push_back(view); }));
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Songs));
  ASSERT_TRUE(main->on(mw::open_view, [&second](catalog::ViewKey::Key view) { second.push_back(view); }));
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Playlists));
  EXPECT_EQ(first, std::vector{catalog::ViewKey::Songs});
  EXPECT_EQ(second, std::vector{catalog::ViewKey::Playlists});

  // Several typed arguments, and a list argument.
  catalog::FilterKind::Kind kind = catalog::FilterKind::Unfiltered;
  QString label, value;
  main->on(mw::open_collection, [&](catalog::FilterKind::Kind k, const QString& l, const QString& v) {
    kind = k;
    label = l;
    value = v;
  });
  ASSERT_TRUE(
      main->raise(mw::open_collection, catalog::FilterKind::Playlist, QStringLiteral("Viaje"), QStringLiteral("7")));
  EXPECT_EQ(kind, catalog::FilterKind::Playlist);
  EXPECT_EQ(label + value, QStringLiteral("Viaje7"));

  QStringList dropped;
  main->on(mw::files_dropped, [&dropped](const QStringList& paths) { dropped = paths; });
  ASSERT_TRUE(main->raise(mw::files_dropped, QStringList{QStringLiteral("/a.mp3"), QStringLiteral("/b.ogg")}));
  EXPECT_EQ(dropped, (QStringList{QStringLiteral("/a.mp3"), QStringLiteral("/b.ogg")}));
}

// A song id crosses as a QML number: every whole number up to 2^53 arrives
// whole; a number the window sends that is no such whole number names no
// song (0), never a rounded neighbour.
TEST_F(FacadeTest, SongIdsArriveWholeAndOtherNumbersNameNoSong) {
  std::vector<qint64> played;
  ASSERT_TRUE(main->on(mw::play_song, [&played](qint64 id) { played.push_back(id); }));
  constexpr qint64 kLargestExact = qint64{1} << 53;
  for (const qint64 id : {qint64{7}, qint64{5'000'000'000}, kLargestExact}) ASSERT_TRUE(main->raise(mw::play_song, id));
  for (const double sent : {1.5, -0.25, std::nan(""), 9007199254740994.0, 1e300}) {
    ASSERT_TRUE(QMetaObject::invokeMethod(main->window(), "play_song", Q_ARG(double, sent))) << sent;
  }
  EXPECT_EQ(played, (std::vector<qint64>{7, 5'000'000'000, kLargestExact, 0, 0, 0, 0, 0}));
}

TEST_F(FacadeTest, ChangeHandlersRaiseCallbacksOnRealChangesOnly) {
  record({"sync_compact_volume", "load_playlist_editor", "load_folder_tree"});
  ASSERT_TRUE(main->set(mw::volume, 0.8));
  ASSERT_TRUE(main->set(mw::volume, 0.5));
  ASSERT_TRUE(main->set(mw::startup_sound, true));
  ASSERT_TRUE(main->set(mw::open_playlist_id, 4));
  ASSERT_TRUE(main->set(mw::music_folders, QStringList{QStringLiteral("/music")}));
  EXPECT_EQ(raised,
            (std::vector<std::string>{"sync_compact_volume(0.5)", "load_playlist_editor()", "load_folder_tree()"}));
}

TEST_F(FacadeTest, PostedTasksRunOnTheWindowThreadWhileTheWindowExists) {
  std::thread::id ran_on;
  bool ran = false;
  std::thread([&] {
    main->post([&](app::MainWindow& window) {
      ran = true;
      ran_on = std::this_thread::get_id();
      window.set(mw::notice_text, QStringLiteral("hecho"));
    });
  }).join();
  EXPECT_FALSE(ran) << "a posted task waits for the event loop";
  QTRY_VERIFY(ran);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(qml(*main).get("notice_text").toString(), QStringLiteral("hecho"));

  bool late = false;
  main->post([&late](app::MainWindow&) { late = true; });
  main.reset();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(late);
}

TEST_F(FacadeTest, TimersTickUntilTheWindowIsGone) {
  int ticks = 0;
  QPointer<QTimer> timer = main->start_timer(10, [&ticks] { ++ticks; });
  ASSERT_TRUE(timer);
  QTRY_VERIFY(ticks >= 2);
  int once = 0;
  main->start_timer(
      10, [&once] { ++once; }, false);
  QTest::qWait(60);
  EXPECT_EQ(once, 1);
  main.reset();
  EXPECT_TRUE(timer.isNull());
}

class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened.append(url); }

 public:
  QList<QUrl> opened;
};

TEST_F(FacadeTest, OnlyHttpsAddressesAreOpened) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  EXPECT_TRUE(main->open_url(QStringLiteral("https://example.org/donate")));
  for (const char* refused :
       {"http://example.org/", "file:///etc/passwd", "javascript:alert(1)", "https://", "", "  https://example.org"}) {
    EXPECT_FALSE(main->open_url(QString::fromLatin1(refused))) << refused;
  }
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/donate"))});
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(FacadeTest, SupportPageIsOfferedOnlyWithAnAddress) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  main->install_support_page(QString());
  EXPECT_FALSE(qml(*main).get("support_available").toBool());
  EXPECT_FALSE(main->handlers()->open_support_page());

  main->install_support_page(QStringLiteral("https://pay.example.org/ncp/payment/ABC"));
  EXPECT_TRUE(qml(*main).get("support_available").toBool());
  EXPECT_TRUE(main->handlers()->open_support_page());
  bool other_thread = true;
  std::thread([&] { other_thread = main->handlers()->open_support_page(); }).join();
  EXPECT_FALSE(other_thread);
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example.org/ncp/payment/ABC"))});
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(FacadeTest, WaylandParentIsANoOpElsewhere) {
  QWindow child;
  app::set_wayland_parent(&child, main->window());
  app::set_wayland_parent(nullptr, main->window());
  app::set_wayland_parent(&child, nullptr);
  EXPECT_EQ(child.transientParent(), nullptr);
}

}  // namespace
}  // namespace melvo::test

#include "facade_test.moc"
