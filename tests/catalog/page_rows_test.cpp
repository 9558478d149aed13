#include <gtest/gtest.h>

#include <map>

#include <QSignalSpy>

#include "app/catalog/page_rows.h"

namespace melvo::catalog {
namespace {

SongRow song(std::int64_t id, std::string title, std::optional<std::string> day) {
  SongRow s;
  s.id = id;
  s.local_path = "/m/dir/" + title + ".flac";
  s.title = std::move(title);
  s.folder_key = "/m/dir";
  s.file_size = 4'000'000;
  s.duration_seconds = 250;
  s.day_bucket = std::move(day);
  return s;
}

// A folder header, two songs of "Hoy" and one of "Ayer".
PageLists sample_page() {
  PageLists lists;
  TrackPathIndex index;
  RowBatch batch{lists, index};
  batch.running = 40;
  build_library_row(batch, FolderGroupRow{"/m/dir", "Música/dir", 3, 750, 43});
  build_library_row(batch, song(12, "Uno", "Hoy"));
  SongRow fav = song(13, "Dos", "Hoy");
  fav.is_favorite = true;
  fav.artist = "Ana";
  build_library_row(batch, fav);
  SongRow gone = song(14, "Tres", "Ayer");
  gone.unavailable = true;
  build_library_row(batch, gone);
  return lists;
}

QVariant cell(const PageRows& model, int row, const char* role) {
  return model.data(model.index(row), PageRows::role_of(role));
}

// Every column the page lists hold reaches the row model under its row
// name, slot for slot.
TEST(PageRows, EveryColumnReadsAsItsRole) {
  PageRows model;
  model.replace(sample_page());
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.roleNames().size(), 27) << "the columns, then cover, hidden, folded and open_key";
  for (const QByteArray& name : model.roleNames()) EXPECT_EQ(model.roleNames().key(name), PageRows::role_of(name));
  EXPECT_EQ(PageRows::role_of("row_bitrates"), -1);

  struct Case {
    int row;
    const char* role;
    QVariant value;
  };
  const std::vector<Case> cases = {
      {0, "kind", int(RowKind::FolderGroup)},
      {0, "group_end", 43},
      {0, "position", -1},
      {0, "value", "dir"},
      {0, "collection_key", "Música/dir"},
      {0, "subtitle", "3 canciones · 12:30"},
      {0, "section_label", ""},
      {0, "song_key", QVariant::fromValue(qint64{0})},
      {1, "kind", int(RowKind::Track)},
      {1, "position", 40},
      {1, "group_end", -1},
      {1, "song_key", QVariant::fromValue(qint64{12})},
      {1, "title", "Uno"},
      {1, "bitrate", "128 kbps"},
      {1, "duration", "4:10"},
      {1, "format", "FLAC"},
      {1, "size", "4.0 MB"},
      {1, "group_key", "/m/dir"},
      {1, "favorite", false},
      {1, "section_label", "Hoy"},
      {2, "favorite", true},
      {2, "artist", "Ana"},
      {2, "label", "Dos — Ana"},
      {2, "section_label", ""},
      {3, "unavailable", true},
      {3, "section_label", "Ayer"},
  };
  for (const Case& c : cases) {
    const QVariant shown = cell(model, c.row, c.role);
    EXPECT_EQ(shown, c.value) << c.row << " " << c.role;
    EXPECT_EQ(shown.metaType(), c.value.metaType()) << c.row << " " << c.role;
  }
  EXPECT_FALSE(cell(model, 4, "title").isValid()) << "past the page";
  EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid());
}

// A page of the same length changes rows in place: a toggled favourite
// notifies its row and role only, and the rows are not rebuilt.
TEST(PageRows, SameLengthNotifiesChangedCellsOnly) {
  PageRows model;
  PageLists page = sample_page();
  model.replace(page);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

  model.replace(page);
  EXPECT_EQ(changes.count(), 0) << "the same page notifies nothing";

  page.page_favorites[1] = true;
  model.replace(page);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);
  EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{PageRows::role_of("favorite")});
  EXPECT_EQ(cell(model, 1, "favorite"), true);

  page.page_titles[3] = "Cuatro";
  page.page_marks[3] = false;
  model.replace(page);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[1][0].toModelIndex().row(), 3);
  EXPECT_EQ(changes[1][2].value<QList<int>>().size(), 2);

  // Another length of the same kind of rows keeps the rows both hold and
  // inserts or removes the rest; another kind of rows is made anew.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  page.append(PageRow{});
  model.replace(page);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(std::pair(inserted[0][1].toInt(), inserted[0][2].toInt()), std::pair(4, 4));
  EXPECT_EQ(changes.count(), 2) << "the rows both hold are the same";
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(cell(model, 4, "position"), -1) << "an empty row's numbers read as none";
  EXPECT_EQ(cell(model, 4, "kind"), int(RowKind::Empty)) << "and it is no song";
  EXPECT_EQ(PageRows::empty_cell(PageRows::role_of("kind")), int(RowKind::Empty)) << "nor is a row not loaded";
  model.replace(sample_page());
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(std::pair(removed[0][1].toInt(), removed[0][2].toInt()), std::pair(4, 4));
  EXPECT_EQ(cell(model, 3, "title"), "Tres");
  EXPECT_EQ(resets.count(), 0);
  PageLists groups;
  groups.page_row_kinds = {RowKind::Group};
  groups.page_collection_titles = {"Mareas"};
  model.replace(groups);
  EXPECT_EQ(resets.count(), 1) << "a list of another kind of rows";
  EXPECT_EQ(model.rowCount(), 1);
  model.replace(PageLists{});
  EXPECT_EQ(model.rowCount(), 0);
}

// Lists shorter than the page (a page written column by column) read as
// empty cells, never past their end.
TEST(PageRows, ShortColumnsReadAsEmpty) {
  PageLists page;
  page.page_row_kinds = {RowKind::Track, RowKind::Track};
  page.page_titles = {"Uno"};
  PageRows model;
  model.replace(page);
  EXPECT_EQ(cell(model, 1, "title"), "");
  EXPECT_EQ(cell(model, 1, "position"), -1);
  EXPECT_EQ(cell(model, 1, "favorite"), false);
  const PageRow row = page.row(1);
  EXPECT_EQ(row.kind, RowKind::Track);
  EXPECT_EQ(row.group_end, -1);
  EXPECT_EQ(sample_page().row(2).song_key, 13);
}

// The roles the window adds to a row: the key it hands on, whether it is
// folded away, and its cover, which stays with its song only.
TEST(PageRows, WindowRolesFollowTheirRows) {
  PageLists page = sample_page();
  PageRow folder;
  folder.kind = RowKind::Directory;
  folder.collection_key = "/m/otra";
  folder.group_key = "/m";
  page.append(std::move(folder));
  PageRows model;
  model.replace(page, {false, true}, {true});

  struct Case {
    int row;
    const char* role;
    QVariant value;
  };
  const std::vector<Case> cases = {
      {0, "open_key", "/m/dir"},   // a folder heading hands on its folder
      {1, "open_key", "/m/dir"},   // a song its folder
      {4, "open_key", "/m/otra"},  // a folder row the folder it opens
      {0, "folded", true},        {1, "folded", false}, {1, "hidden", true},
      {2, "hidden", false},       {4, "hidden", false},  // past the flags
      {1, "cover", ""},
  };
  for (const Case& c : cases) {
    const QVariant shown = cell(model, c.row, c.role);
    EXPECT_EQ(shown, c.value) << c.row << " " << c.role;
    EXPECT_EQ(shown.metaType(), c.value.metaType()) << c.row << " " << c.role;
  }

  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  model.set_cover(1, QVariant(QStringLiteral("picture")));
  model.set_cover(9, QVariant(QStringLiteral("picture")));  // past the page
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{PageRows::role_of("cover")});
  EXPECT_EQ(cell(model, 1, "cover"), "picture");
  model.clear_cover(2);
  EXPECT_EQ(changes.count(), 1) << "clearing a slot without a cover notifies nothing";

  // The next page of the same length: slot 1 still shows song 12 and keeps
  // its cover; unfolding notifies the header and the song.
  model.set_cover(2, QVariant(QStringLiteral("other")));
  page.page_song_keys[2] = 99;
  changes.clear();
  model.replace(page);
  EXPECT_EQ(cell(model, 1, "cover"), "picture");
  EXPECT_EQ(cell(model, 2, "cover"), "") << "another song at the slot drops the cover";
  EXPECT_FALSE(model.has_cover(2));
  std::map<int, QList<int>> notified;
  for (const auto& c : changes) notified[c[0].toModelIndex().row()] = c[2].value<QList<int>>();
  EXPECT_EQ(notified[0], QList<int>{PageRows::role_of("folded")});
  EXPECT_EQ(notified[1], QList<int>{PageRows::role_of("hidden")});
  EXPECT_TRUE(notified[2].contains(PageRows::role_of("cover")));

  model.clear_covers();
  EXPECT_FALSE(model.has_cover(1));
}

}  // namespace
}  // namespace melvo::catalog
