// The main window as the program makes it (held start parts): the parts of
// its start view are made once it holds its start values, the headers over
// the library pages just after its first frame, the library list on the
// first view that shows it, and a part of another view never; a window made
// without holding them has every part at once. A start reads no QML file
// of a part it does not show.
#include <QtQml/qqmlprivate.h>
#include <QMutex>
#include <QQuickItem>
#include <QTest>

#include "app/window_factory.h"
#include "main/window_support.h"
#include "window_fixture.h"

namespace melvo::test {
namespace {

// Every QML file the engines read is first looked up among the compiled
// units, asking each lookup in the order they were registered until one
// answers; this one notes the file's path and leaves the answer to the
// program's own. It is registered as this file's objects are initialised,
// before the program's compiled units (the test's objects link first); the
// test's check that the home page was read fails if it ever comes later.
QMutex read_mutex;
QStringList read_paths;
const QQmlPrivate::CachedQmlUnit* note_read(const QUrl& url) {
  const QMutexLocker lock(&read_mutex);
  read_paths << url.path();
  return nullptr;
}
QQmlPrivate::RegisterQmlUnitCacheHook read_hook{0, &note_read};
const int read_hook_registered = QQmlPrivate::qmlregister(QQmlPrivate::QmlUnitCacheHookRegistration, &read_hook);

bool was_read(const QString& file) {
  const QMutexLocker lock(&read_mutex);
  for (const QString& path : read_paths)
    if (path.endsWith(QLatin1Char('/') + file)) return true;
  return false;
}

class StartPartsTest : public ::testing::Test {
 protected:
  void make(bool held) {
    ui::StartParts::hold_next(held);
    auto created = app::MainWindow::create();
    ui::StartParts::hold_next(false);
    ASSERT_TRUE(created) << created.message();
    main = std::move(*created);
    main->window()->resize(1100, 720);
    ASSERT_NE(loader("home_page"), nullptr);
  }

  // The loader of that name under the window (the results page's header
  // column shares the headers' name, so only loaders count).
  QObject* loader(const char* name) const {
    for (QObject* o : main->window()->findChildren<QObject*>(QString::fromLatin1(name)))
      if (o->inherits("QQuickLoader")) return o;
    return nullptr;
  }
  bool made(const char* loader_name) const {
    QObject* l = loader(loader_name);
    return l != nullptr && l->property("item").value<QObject*>() != nullptr;
  }
  bool list_page() const { return main->window()->findChild<QQuickItem*>(QStringLiteral("list_page")) != nullptr; }

  std::unique_ptr<app::MainWindow> main;
};

TEST_F(StartPartsTest, AHomeStartDrawsTheHomePageFirstMakesTheHeadersAfterTheFirstFrameAndTheListOnItsFirstView) {
  ASSERT_NO_FATAL_FAILURE(make(true));
  EXPECT_FALSE(made("home_page"));
  EXPECT_FALSE(list_page());
  EXPECT_FALSE(made("headers"));

  app::make_start_parts(main->engine(), main->window());
  EXPECT_TRUE(made("home_page"));
  EXPECT_FALSE(list_page());
  EXPECT_FALSE(made("headers"));

  main->window()->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return made("headers"); }, 20000));
  EXPECT_TRUE(made("home_page"));
  // Neither the list nor the pager under it while the home page shows.
  EXPECT_FALSE(list_page());
  EXPECT_FALSE(made("pager"));

  // A library with songs: the list shows (an empty one gives way to its
  // empty state).
  ASSERT_TRUE(qml(*main).set("list_row_count", 1));
  ASSERT_TRUE(qml(*main).set("current_view", int(catalog::ViewKey::Songs)));
  QQuickItem* list = main->window()->findChild<QQuickItem*>(QStringLiteral("list_page"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(made("pager"));
  // Kept once made.
  ASSERT_TRUE(qml(*main).set("current_view", int(catalog::ViewKey::Home)));
  EXPECT_EQ(main->window()->findChild<QQuickItem*>(QStringLiteral("list_page")), list);
  EXPECT_FALSE(list->isVisible());
}

TEST_F(StartPartsTest, ASongsStartMakesTheListOnceItsViewIsKnownAndTheHomePageNever) {
  ASSERT_NO_FATAL_FAILURE(make(true));
  // Made on the window's default view, the home page would be made here.
  EXPECT_FALSE(made("home_page"));
  ASSERT_TRUE(qml(*main).set("current_view", int(catalog::ViewKey::Songs)));
  EXPECT_FALSE(list_page());
  EXPECT_FALSE(made("headers"));

  app::make_start_parts(main->engine(), main->window());
  EXPECT_TRUE(list_page());
  EXPECT_TRUE(made("headers"));

  main->window()->show();
  QObject* parts = qml(*main).global("StartParts");
  ASSERT_NE(parts, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return parts->property("first_frame_drawn").toBool(); }, 20000));
  EXPECT_FALSE(made("home_page"));
  // The home page is made when the user goes there.
  ASSERT_TRUE(qml(*main).set("current_view", int(catalog::ViewKey::Home)));
  EXPECT_TRUE(made("home_page"));
}

TEST_F(StartPartsTest, AWindowThatHoldsNothingHasEveryPartAtOnce) {
  ASSERT_NO_FATAL_FAILURE(make(false));
  EXPECT_TRUE(made("home_page"));
  EXPECT_TRUE(list_page());
  EXPECT_TRUE(made("headers"));
}

// Parts an empty library's home start does not show: the home page's song
// table and suggestion cards, the player's playlist row and live levels,
// the drop hint, the back link, the open collection's header and the
// notice line.
TEST_F(StartPartsTest, AnEmptyHomeStartReadsNoFileOfAPartItDoesNotShowAndReadsItWhenShown) {
  ASSERT_NO_FATAL_FAILURE(make(true));
  app::make_start_parts(main->engine(), main->window());
  main->window()->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return made("headers"); }, 20000));
  EXPECT_TRUE(was_read(QStringLiteral("HomePage.qml")));
  for (const char* file : {"HomeShelfSection.qml", "HomeShelfTrackRow.qml", "SuggestionCard.qml", "PlayingListRow.qml",
                           "LiveLevelMeter.qml", "FileDropOverlay.qml", "FolderBreadcrumb.qml", "CollectionHeader.qml",
                           "ContentStatusLine.qml"})
    EXPECT_FALSE(was_read(QString::fromLatin1(file))) << file;

  ASSERT_TRUE(qml(*main).set("playing_playlist_id", 3));
  ASSERT_TRUE(qml(*main).set("playing_playlist_name", QStringLiteral("Mix")));
  QQuickItem* row = main->window()->findChild<QQuickItem*>(QStringLiteral("playing_list_row"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isVisible());
  EXPECT_TRUE(was_read(QStringLiteral("PlayingListRow.qml")));
}

}  // namespace
}  // namespace melvo::test
