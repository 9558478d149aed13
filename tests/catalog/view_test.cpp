#include <gtest/gtest.h>

#include <condition_variable>
#include <tuple>

#include "app/catalog/page_rows.h"
#include "app/catalog/queries.h"
#include "library_fixture.h"
#include "support/test_dirs.h"
#include "view_support.h"

namespace melvo::catalog {
namespace {

using namespace std::chrono_literals;

std::filesystem::path library_with(int tracks) {
  const auto path = test::dirs().work / "library.sqlite3";
  test::LibraryFixture f(path);
  test::generate_library(f, tracks);
  return path;
}

std::unique_ptr<CatalogWorker> spawn(const std::filesystem::path& path, Executor executor = {}) {
  auto worker = CatalogWorker::spawn(path, std::move(executor));
  EXPECT_TRUE(worker);
  return worker ? std::move(*worker) : nullptr;
}

TEST(CatalogView, FastTypingShowsOnlyTheLastSearch) {
  const auto path = library_with(2000);
  RecordingHost host;
  CatalogView view(host, spawn(path));
  auto& s = view.state();
  s.current_view = ViewKey::Songs;
  s.list_viewport_height = 490;
  for (const char* text : {"c", "ca", "can", "canción 1"}) {
    s.library_search_text = text;
    view.search_edited();
  }
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  test::LibraryFixture check(path);
  EXPECT_EQ(s.list_row_count, *count_all_tracks(check.db(), "canción 1"));
  EXPECT_TRUE(host.notices.empty());
  EXPECT_TRUE(s.song_list_active);
  ASSERT_NE(view.song_rows(), nullptr);
  EXPECT_GT(view.song_rows()->rowCount(), 0);
}

// The home page's figures travel from the worker's page to what the window
// shows, each under its own name: three albums by two artists, so a figure
// taken from its neighbour shows.
TEST(CatalogView, HomeFiguresReachTheWindowEachUnderItsName) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    f.add_track({.path = "/m/1.mp3", .title = "uno", .artist = "Ana", .album = "Alba"});
    f.add_track({.path = "/m/2.mp3", .title = "dos", .artist = "Ana", .album = "Brisa"});
    f.add_track({.path = "/m/3.mp3", .title = "tres", .artist = "Bea", .album = "Cima"});
  }
  RecordingHost host;
  CatalogView view(host, spawn(path));
  auto& s = view.state();
  s.current_view = ViewKey::Home;
  view.search_edited();
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(std::make_tuple(s.home_album_count, s.home_artist_count, s.home_recent_count, s.home_suggestion_kinds),
            std::make_tuple(3, 2, 0, std::vector<int>{1}));
}

// A page published just before a newer request was submitted is dropped
// by the UI thread; the newer one is applied.
TEST(CatalogView, PageOfAnOlderRequestIsNeverApplied) {
  const auto path = library_with(300);
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  bool newer_taken = false;
  int finished = 0;
  RecordingHost host;
  CatalogView view(host,
                   spawn(path, [&](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
                     if (g == 2) {
                       std::unique_lock lock(mutex);
                       newer_taken = true;
                       cv.notify_all();
                       cv.wait(lock, [&] { return release; });
                     }
                     auto page = execute_request(db, g, std::move(r), c);
                     std::lock_guard lock(mutex);
                     ++finished;
                     cv.notify_all();
                     return page;
                   }));
  auto& s = view.state();
  s.current_view = ViewKey::Settings;  // the plain song list
  view.refresh_view(0);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return finished == 1; }));
  }
  s.library_search_text = "Canción 1";
  view.refresh_view(0);
  // The worker takes the newer request only after it has published the
  // older page and posted its hand-over, so one pass of the event loop
  // then offers the older page to the view.
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return newer_taken; }));
  }
  const int changes = host.changes;
  QCoreApplication::processEvents();
  EXPECT_TRUE(s.catalog_busy) << "the stale page ended the loading state";
  EXPECT_TRUE(s.lists.page_titles.empty());
  EXPECT_EQ(host.changes, changes) << "the stale page was applied";
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  test::LibraryFixture check(path);
  EXPECT_EQ(s.list_row_count, *count_all_tracks(check.db(), "Canción 1"));
}

TEST(CatalogView, FailedPageKeepsWhatWasShown) {
  const auto path = library_with(300);
  RecordingHost host;
  CatalogView view(host, spawn(path));
  auto& s = view.state();
  s.current_view = ViewKey::Settings;  // the plain song list
  view.refresh_view(0);
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  const auto shown = s.lists.page_titles;
  ASSERT_EQ(shown.size(), 120u);
  {
    test::LibraryFixture other(path);
    other.exec("PRAGMA foreign_keys = OFF; DROP TABLE tracks;");
  }
  view.refresh_view(0);
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  EXPECT_EQ(host.notices, (std::vector<std::string>{kQueryFailedNotice}));
  EXPECT_EQ(s.lists.page_titles, shown);
  EXPECT_EQ(s.list_row_count, 300);
}

TEST(CatalogView, LockedLibraryAnswersWithTheFailureNotice) {
  const auto path = library_with(50);
  test::LibraryFixture locker(path);
  locker.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM favorites;");
  RecordingHost host;
  CatalogView view(host, spawn(path));
  view.state().current_view = ViewKey::Songs;
  view.refresh_view(0);
  ASSERT_TRUE(pump_until([&] { return !view.state().catalog_busy; }));
  EXPECT_EQ(host.notices, (std::vector<std::string>{kQueryFailedNotice}));
  locker.exec("ROLLBACK");
}

// A page as the worker would send it: `songs` song rows from `offset`.
CatalogPage song_page(std::uint64_t offset, int songs, std::uint64_t total) {
  CatalogPage page;
  page.ok = true;
  page.offset = offset;
  page.total = total;
  for (int i = 0; i < songs; ++i) {
    SongRow s;
    s.id = static_cast<std::int64_t>(offset) + i + 1;
    s.local_path = "/m/" + std::to_string(s.id) + ".mp3";
    s.title = "t" + std::to_string(s.id);
    s.folder_key = "/m";
    page.rows.emplace_back(std::move(s));
  }
  return page;
}

TEST(CatalogView, PagedListKeepsSharedRowsInPlace) {
  RecordingHost host;
  CatalogView view(host, nullptr);
  auto& s = view.state();
  s.current_view = ViewKey::Songs;
  s.catalog_filter_kind = FilterKind::Artists;
  s.picker_target_playlist = 3;  // the picker makes the song list paged
  s.list_viewport_height = 490;
  view.apply_catalog_page(song_page(120, 120, 1000));
  s.list_scroll = -490;
  view.apply_catalog_page(song_page(80, 120, 1000));
  EXPECT_EQ(s.list_scroll, -490 - 40 * 49);
  EXPECT_FALSE(s.song_list_active);
  EXPECT_EQ(s.catalog_page_start, 80);
  s.list_scroll = 0;
  view.apply_catalog_page(song_page(0, 120, 1000));
  EXPECT_EQ(s.list_scroll, 0) << "back at the top stays at the top";
}

// A folder's listing is one page of subfolders and songs: the loaded rows
// cover the whole listing, so no further page is offered, also for a folder
// that holds only subfolders.
TEST(CatalogView, FolderListingPageHoldsItsSubfoldersAndSongs) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    const auto source = f.add_source("local-folder", "/music", "Música");
    for (const char* rel : {"Jazz/a.mp3", "Jazz/b.mp3", "Rock/Duo/c.mp3", "Rock/Trio/d.mp3", "e.mp3"}) {
      f.link(source, f.add_track({.path = std::string("/music/") + rel, .title = rel}), rel);
    }
  }
  RecordingHost host;
  CatalogView view(host, spawn(path));
  auto& s = view.state();
  s.current_view = ViewKey::Folders;
  struct Case {
    FilterKind::Kind kind;
    std::string folder;
    int rows;
  };
  for (const Case& c : {Case{FilterKind::Source, "", 3}, Case{FilterKind::Directory, "Rock", 2}}) {
    SCOPED_TRACE(c.folder);
    s.catalog_filter_kind = c.kind;
    s.catalog_filter_label = "/music";
    s.catalog_filter_value = c.folder;
    view.refresh_view(0);
    ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
    EXPECT_TRUE(host.notices.empty());
    EXPECT_FALSE(s.song_list_active);
    EXPECT_EQ(s.list_row_count, c.rows);
    EXPECT_EQ(s.catalog_page_start, 0);
    EXPECT_EQ(s.page_row_count, c.rows);
  }
}

TEST(CatalogView, DayBucketsShowOnTheFirstSongOfEachRun) {
  RecordingHost host;
  CatalogView view(host, nullptr);
  view.state().current_view = ViewKey::Recent;
  CatalogPage page = song_page(0, 4, 4);
  for (auto [i, bucket] : {std::pair{0, "Hoy"}, std::pair{1, "Hoy"}, std::pair{2, "Ayer"}, std::pair{3, "Ayer"}}) {
    std::get<SongRow>(page.rows[static_cast<std::size_t>(i)]).day_bucket = bucket;
  }
  view.apply_catalog_page(std::move(page));
  EXPECT_EQ(view.state().lists.page_section_labels, (std::vector<std::string>{"Hoy", "", "Ayer", ""}));
}

struct Folder {
  std::string key;
  std::int64_t end;
  bool folded;
};

// A folder-grouped page: songs of the window, then the headers (here
// every one), with where each folder lies.
CatalogPage grouped_page(std::uint64_t offset, std::uint64_t first_position, int songs,
                         const std::vector<Folder>& folders, std::uint64_t slot_shift = 0) {
  CatalogPage page;
  page.ok = true;
  page.offset = offset;
  page.total = static_cast<std::uint64_t>(folders.back().end);
  for (int i = 0; i < songs; ++i) {
    const std::uint64_t p = first_position + static_cast<std::uint64_t>(i);
    SongRow s;
    s.id = static_cast<std::int64_t>(p + slot_shift) + 1;
    s.local_path = "/s/" + std::to_string(p) + ".mp3";
    s.title = "p" + std::to_string(p);
    page.rows.emplace_back(std::move(s));
    page.row_positions.push_back(p);
  }
  page.folder_groups.emplace();
  for (const auto& f : folders) {
    page.rows.emplace_back(FolderGroupRow{f.key, f.key, 1, 1, f.end});
    page.folder_groups->ends.push_back(static_cast<std::uint64_t>(f.end));
    page.folder_groups->folded.push_back(f.folded);
  }
  return page;
}

// The songs view over three folders, the first one folded.
const std::vector<Folder> kThreeFolders = {{"/a", 30, true}, {"/b", 80, false}, {"/c", 100, false}};

void fold_first_of_three(BrowseState& s) {
  s.current_view = ViewKey::Songs;
  s.folded_groups = {"/a"};
  s.list_viewport_height = 490;
}

TEST(CatalogRowsModel, CollapsedFoldersAndRowsThatChange) {
  RecordingHost host;
  CatalogView view(host, nullptr);
  auto& s = view.state();
  fold_first_of_three(s);
  view.apply_catalog_page(grouped_page(0, 30, 70, kThreeFolders));
  auto* rows = view.song_rows();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->rowCount(), 1 + 51 + 21);
  EXPECT_EQ(s.shown_row_count, 73);
  EXPECT_FALSE(view.row_for_position(10)) << "songs of a collapsed folder have no row";
  EXPECT_EQ(view.row_for_position(30), 2u);
  EXPECT_EQ(view.row_for_position(80), 53u);
  EXPECT_EQ(rows->data(rows->index(0), Qt::UserRole).toInt(), 70) << "the first header's slot";
  EXPECT_EQ(rows->data(rows->index(2), Qt::UserRole).toInt(), 0);
  EXPECT_FALSE(rows->setData(rows->index(2), 5));

  std::vector<std::pair<int, int>> changed;
  int resets = 0;
  QObject::connect(rows, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) { changed.emplace_back(from.row(), to.row()); });
  QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // The same layout with two songs fewer loaded at the end.
  view.apply_catalog_page(grouped_page(0, 30, 68, kThreeFolders));
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0, 1}, {52, 52}, {71, 72}}))
      << "the moved header slots and the two unloaded rows, each run of rows at once";
  EXPECT_EQ(rows->data(rows->index(72), Qt::UserRole).toInt(), -1);
  changed.clear();
  view.toggle_folder_group("/b", 1);
  EXPECT_EQ(resets, 1) << "a new layout resets the model";
  EXPECT_EQ(rows->rowCount(), 1 + 1 + 21);
}

// The list's rows offer the page columns of the slot they show, and follow
// a page that changes in place.
TEST(CatalogRowsModel, RowsOfferThePageColumnsOfTheirSlot) {
  RecordingHost host;
  CatalogView view(host, nullptr);
  auto& s = view.state();
  fold_first_of_three(s);
  view.apply_catalog_page(grouped_page(0, 30, 68, kThreeFolders));
  auto* rows = view.song_rows();
  ASSERT_NE(rows, nullptr);
  const auto cell = [&](int row, const char* role) { return rows->data(rows->index(row), PageRows::role_of(role)); };
  EXPECT_EQ(cell(2, "title"), QVariant(QString())) << "no page set: empty cells";
  PageRows page;
  page.replace(s.lists);
  rows->set_page(&page);
  EXPECT_EQ(rows->roleNames().value(PageRows::role_of("bitrate")), "bitrate");
  EXPECT_EQ(rows->roleNames().value(Qt::UserRole), "slot");
  EXPECT_EQ(cell(0, "kind"), QVariant(int(RowKind::FolderGroup)));
  EXPECT_EQ(cell(0, "group_key").toString(), "/a");
  EXPECT_EQ(cell(2, "kind"), QVariant(int(RowKind::Track)));
  EXPECT_EQ(cell(2, "title").toString(), QString::fromStdString(s.lists.page_titles[0]));
  EXPECT_EQ(cell(2, "position").toInt(), 30);
  // A row whose page is not loaded shows empty cells of the column's type,
  // never an undefined value a typed row property cannot take.
  EXPECT_EQ(cell(72, "title"), QVariant(QString())) << "a row whose page is not loaded";
  EXPECT_EQ(cell(72, "position"), QVariant(-1));
  EXPECT_EQ(cell(72, "hidden"), QVariant(false));
  EXPECT_EQ(cell(72, "kind"), QVariant(int(RowKind::Empty)));
  // Rows laid out for the next page before the page itself arrives show
  // slots past the page still shown: empty cells too.
  PageRows shorter;
  PageLists first_slot = s.lists;
  first_slot.page_row_kinds.resize(1);
  shorter.replace(first_slot);
  rows->set_page(&shorter);
  EXPECT_EQ(cell(2, "kind"), QVariant(int(RowKind::Track))) << "slot 0";
  EXPECT_EQ(cell(3, "title"), QVariant(QString())) << "slot 1, past the page";
  EXPECT_EQ(cell(3, "favorite"), QVariant(false));
  // The page then arrives as one of the same kind of rows grown in place,
  // and goes back: the rows of the slots it adds or drops hear of it.
  std::vector<int> notified;
  const auto watch =
      QObject::connect(rows, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row) notified.push_back(row);
      });
  shorter.replace(s.lists);
  EXPECT_NE(std::find(notified.begin(), notified.end(), 3), notified.end()) << "the row of slot 1";
  EXPECT_EQ(cell(3, "title").toString(), QString::fromStdString(s.lists.page_titles[1]));
  notified.clear();
  shorter.replace(first_slot);
  EXPECT_NE(std::find(notified.begin(), notified.end(), 3), notified.end()) << "the row of a slot gone";
  EXPECT_EQ(cell(3, "title"), QVariant(QString()));
  QObject::disconnect(watch);
  rows->set_page(&page);

  std::vector<std::pair<int, QList<int>>> changed;
  QObject::connect(rows, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                     changed.emplace_back(from.row(), roles);
                   });
  s.lists.page_favorites[1] = true;
  page.replace(s.lists);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, 3) << "the row of slot 1";
  EXPECT_EQ(changed[0].second, QList<int>{PageRows::role_of("favorite")});
  EXPECT_TRUE(cell(3, "favorite").toBool());
}

CatalogPage album_page(std::uint64_t offset, int albums, std::uint64_t total) {
  CatalogPage page;
  page.ok = true;
  page.offset = offset;
  page.total = total;
  for (int i = 0; i < albums; ++i) {
    const std::string n = std::to_string(offset + static_cast<std::uint64_t>(i));
    page.rows.emplace_back(CategoryRow{"/m/" + n + ".mp3", "Álbum " + n, std::string("Artista"), 3});
  }
  return page;
}

// A card grid names the entries it shows in the whole list; the catalog
// loads the page that holds them, starting on a block, and asks once.
TEST(CatalogView, CardGridLoadsThePageThatHoldsItsCards) {
  struct Case {
    const char* name;
    ViewKey::Key view;
    FilterKind::Kind filter;
    std::uint64_t loaded_at;
    int first;
    int count;
    std::vector<std::uint64_t> requested;
  };
  const std::vector<Case> cases = {
      {"cards inside the loaded page", ViewKey::Albums, FilterKind::Unfiltered, 0, 96, 24, {}},
      {"cards past the page's end", ViewKey::Albums, FilterKind::Unfiltered, 0, 100, 36, {40}},
      {"a jump far down", ViewKey::Genres, FilterKind::Unfiltered, 0, 4000, 24, {3960}},
      {"back to the top", ViewKey::Artists, FilterKind::Unfiltered, 480, 0, 5, {0}},
      {"more cards than a page from its block", ViewKey::Albums, FilterKind::Unfiltered, 0, 200, 110, {200}},
      {"past the end of the list", ViewKey::Albums, FilterKind::Unfiltered, 0, 9000, 24, {}},
      {"an open album lists songs", ViewKey::Albums, FilterKind::Albums, 0, 500, 24, {}},
      {"the songs view has no grid", ViewKey::Songs, FilterKind::Unfiltered, 0, 500, 24, {}},
  };
  const auto path = library_with(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestLog log;
    RecordingHost host;
    CatalogView view(host, spawn(path, log.executor()));
    auto& s = view.state();
    s.current_view = c.view;
    view.apply_catalog_page(album_page(c.loaded_at, 120, 5000));
    s.catalog_filter_kind = c.filter;
    s.grid_first_item = c.first;
    s.grid_visible_items = c.count;
    view.request_visible_rows();
    if (c.requested.empty()) {
      EXPECT_FALSE(s.catalog_busy);
      continue;
    }
    ASSERT_TRUE(pump_until([&] { return !log.offsets().empty(); }));
    EXPECT_EQ(log.offsets(), c.requested);
    ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  }
}

// Once the page holding the cards is in, asking again loads nothing: two
// windows never send each other's pages back and forth.
TEST(CatalogView, CardGridAsksOncePerWindow) {
  const auto path = library_with(10);
  RequestLog log;
  RecordingHost host;
  CatalogView view(host, spawn(path, log.executor()));
  auto& s = view.state();
  s.current_view = ViewKey::Albums;
  view.apply_catalog_page(album_page(0, 120, 5000));
  s.grid_first_item = 110;
  s.grid_visible_items = 30;
  view.request_visible_rows();
  ASSERT_TRUE(pump_until([&] { return !log.offsets().empty(); }));
  ASSERT_TRUE(pump_until([&] { return !s.catalog_busy; }));
  view.apply_catalog_page(album_page(log.offsets().back(), 120, 5000));
  view.request_visible_rows();
  EXPECT_FALSE(s.catalog_busy);
  EXPECT_EQ(log.offsets(), (std::vector<std::uint64_t>{40}));
}

TEST(CatalogRowsModel, RequestsTheWindowAroundTheVisibleRows) {
  const auto path = library_with(10);
  RequestLog log;
  RecordingHost host;
  CatalogView view(host, spawn(path, log.executor()));
  auto& s = view.state();
  s.current_view = ViewKey::Recent;  // virtual, no folder headers
  const double h = view.row_height();
  s.list_viewport_height = 15 * h;
  view.apply_catalog_page(song_page(0, 120, 200));
  EXPECT_EQ(view.song_rows()->rowCount(), 200);
  view.request_visible_rows();
  EXPECT_FALSE(s.catalog_busy) << "the visible rows are loaded";
  s.list_scroll = -150 * h;
  view.request_visible_rows();
  EXPECT_TRUE(s.catalog_busy);
  ASSERT_TRUE(pump_until([&] { return !log.offsets().empty(); }));
  EXPECT_EQ(log.offsets(), (std::vector<std::uint64_t>{80}));
  view.request_visible_rows();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(log.offsets().size(), 1u) << "one request per answered page";
}

TEST(CatalogKeys, PagedMovesAskForTheNeighbouringPage) {
  const auto path = library_with(10);
  RequestLog log;
  RecordingHost host;
  CatalogView view(host, spawn(path, log.executor()));
  auto& s = view.state();
  s.current_view = ViewKey::Files;
  s.list_viewport_height = 40 * 34;
  struct Case {
    int current;
    int step;
    std::optional<std::uint64_t> request;
  };
  for (const Case c : {Case{40, -1, 0}, Case{79, 1, 80}, Case{50, 1, std::nullopt}}) {
    view.apply_catalog_page(song_page(40, 40, 1000));  // an answer to an earlier case may have arrived
    s.current_row = c.current;
    const auto before = log.offsets().size();
    view.move_current_row(c.step);
    EXPECT_EQ(s.current_row, c.current + c.step);
    if (c.request) {
      ASSERT_TRUE(pump_until([&] { return log.offsets().size() > before; }));
      EXPECT_EQ(log.offsets().back(), *c.request);
    } else {
      EXPECT_FALSE(s.catalog_busy);
    }
  }
  view.apply_catalog_page(song_page(0, 40, 1000));
  const auto before = log.offsets().size();
  view.jump_current_row(2);
  EXPECT_EQ(s.current_row, 999);
  ASSERT_TRUE(pump_until([&] { return log.offsets().size() > before; }));
  EXPECT_EQ(log.offsets().back(), 960u);
}

TEST(CatalogKeys, VirtualMovesSkipCollapsedFolders) {
  RecordingHost host;
  CatalogView view(host, nullptr);
  auto& s = view.state();
  s.current_view = ViewKey::Songs;
  s.list_viewport_height = 10 * 49;
  s.folded_groups = {"/a"};
  view.apply_catalog_page(grouped_page(0, 30, 70, kThreeFolders));
  s.current_row = 30;
  view.move_current_row(-1);
  EXPECT_EQ(s.current_row, 30) << "nothing above but a collapsed folder";
  view.move_current_row(1);
  EXPECT_EQ(s.current_row, 31);
  s.current_row = -1;
  view.move_current_row(1);
  EXPECT_EQ(s.current_row, 30) << "the first song on screen, not the first of the result";
  view.toggle_folder_group("/b", 1);
  EXPECT_EQ(s.current_row, -1) << "its folder was collapsed";
  s.current_row = 20;  // inside collapsed /a
  view.jump_current_row(3);
  EXPECT_EQ(s.current_row, 80) << "forward past the collapsed folders";
  view.jump_current_row(-2);
  EXPECT_EQ(s.current_row, 80) << "nothing expanded before it";
}

}  // namespace
}  // namespace melvo::catalog
