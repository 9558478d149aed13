#include "app/sources/scan.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/sources/music_files.h"
#include "library/search.h"
#include "sources_fixtures.h"
#include "support/database_access.h"
#include "support/test_dirs.h"

namespace melvo::sources {
namespace {

using namespace testing;
using test::AudioFormat;
using test::dirs;

class FolderScan : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = open_library();
    music_ = (dirs().work / "music").string();
    fs::create_directories(music_);
    ASSERT_TRUE(add_folder_source(db(), music_).value());
  }

  library::Database& db() { return conn_.db; }
  std::string at(const std::string& rel) const { return music_ + "/" + rel; }
  IndexerEvent scan(ScanSettings settings = {}) {
    auto event = scan_folder_source(db(), music_, settings, vanished_);
    EXPECT_TRUE(event.is_ok()) << event.message();
    return event ? *event : IndexerEvent::failure();
  }
  std::string state() { return source_state(db(), "local-folder", music_); }

  library::LibraryConnection conn_;
  std::string music_;
  VanishedSet vanished_;
};

TEST_F(FolderScan, IndexesNestedMusicAndSkipsLinksAndOtherFiles) {
  make_song(at("top.wav"), "Top", "Ana");
  make_song(at("a/b/deep.flac"), "Deep", "", AudioFormat::Flac);
  make_song(at("a/song.ogg"), "Vorbis", "", AudioFormat::OggVorbis);
  // Tagged by two programs, one writing in front and one behind.
  make_song(at("a/tagged.ogg"), "Tagged", "", AudioFormat::OggVorbis, 2.0);
  test::prepend_id3v2_tag(at("a/tagged.ogg"), 4000);
  test::append_tag(at("a/tagged.ogg"), test::AppendedTag::id3v2, 20'000);
  make_song(at("a/b/c/track.mp3"), "Mp3", "", AudioFormat::Mp3);
  test::write_file(at("a/broken.mp3"), "not audio");
  fs::resize_file(make_song(at("a/cut.flac"), "Cut", "", AudioFormat::Flac, 2.0), 200);
  test::write_file(at("a/cover.jpg"), "jpeg");
  test::write_file(at("readme.txt"), "text");
  make_song(dirs().work / "outside" / "linked.wav", "Linked");
  fs::create_symlink(dirs().work / "outside" / "linked.wav", at("link.wav"));
  fs::create_symlink(dirs().work / "outside", at("linkdir"));

  EXPECT_EQ(scan(), IndexerEvent::of(7, true));
  EXPECT_EQ(link_locators(db(), music_),
            (std::vector<std::string>{"a/b/c/track.mp3", "a/b/deep.flac", "a/broken.mp3", "a/cut.flac", "a/song.ogg",
                                      "a/tagged.ogg", "top.wav"}));
  const auto top = track(db(), at("top.wav"));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->title, "Top");
  EXPECT_EQ(top->artist, "Ana");
  EXPECT_EQ(top->folder_path, music_);
  EXPECT_EQ(top->duration_seconds, 1);
  EXPECT_EQ(top->file_size, static_cast<std::int64_t>(fs::file_size(at("top.wav"))));
  EXPECT_EQ(track(db(), at("a/b/c/track.mp3"))->title, "Mp3");
  EXPECT_EQ(track(db(), at("a/song.ogg"))->title, "Vorbis");
  EXPECT_EQ(track(db(), at("a/tagged.ogg"))->title, "Tagged");
  EXPECT_EQ(track(db(), at("a/tagged.ogg"))->duration_seconds, 2);
  // Unreadable audio is still listed, under its file name.
  EXPECT_EQ(track(db(), at("a/broken.mp3"))->title, "broken");
  EXPECT_EQ(track(db(), at("a/broken.mp3"))->duration_seconds, std::nullopt);
  EXPECT_EQ(state(), "complete");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM temp.scan_seen"), 0);
}

TEST_F(FolderScan, AZeroFilledDownloadIsGivenUpAndTheRestOfTheFolderIndexed) {
  // Pre-allocated downloads that never got their data: 2 GiB of zeros.
  make_zero_filled(at("part.mp3"), std::uint64_t{2} << 30);
  make_zero_filled(at("part.flac"), std::uint64_t{2} << 30);
  make_song(at("song.mp3"), "Song", "Ana", AudioFormat::Mp3, 2.0);
  // A FLAC stream may follow an ID3v2 tag (here one of padding only).
  const std::string flac = test::read_file(make_song(at("tmp.flac"), "Flac", "Bea", AudioFormat::Flac, 2.0));
  fs::remove(at("tmp.flac"));
  test::write_file(at("tagged.flac"),
                   std::string("ID3\x04\x00\x00\x00\x00\x00\x0a", 10) + std::string(10, '\0') + flac);
  const std::uint64_t read_before = bytes_read_by_this_thread();

  EXPECT_EQ(scan(), IndexerEvent::of(4, true));

  // Given up after a look at their start, not searched to their end.
  EXPECT_LT(bytes_read_by_this_thread() - read_before, std::uint64_t{8} << 20);
  for (const char* name : {"part.mp3", "part.flac"}) {
    SCOPED_TRACE(name);
    const auto part = track(db(), at(name));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "part");
    EXPECT_EQ(part->duration_seconds, std::nullopt);
    EXPECT_EQ(part->file_size, std::int64_t{2} << 30);
  }
  for (const auto& [name, title, artist] : {std::tuple{"song.mp3", "Song", "Ana"}, {"tagged.flac", "Flac", "Bea"}}) {
    SCOPED_TRACE(name);
    const auto song = track(db(), at(name));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->title, title);
    EXPECT_EQ(song->artist, artist);
    EXPECT_EQ(song->duration_seconds, 2);
  }
  EXPECT_EQ(state(), "complete");
}

TEST_F(FolderScan, RescanSkipsUnchangedFilesAndRereadsChangedOnes) {
  make_song(at("one.wav"), "One");
  make_song(at("two.wav"), "Two");
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  ASSERT_TRUE(db().exec("UPDATE tracks SET title = 'Edited by hand'"));
  EXPECT_EQ(scan(), IndexerEvent::of(0, true));
  EXPECT_EQ(track(db(), at("one.wav"))->title, "Edited by hand");

  // A new modification time, or a stored size that is missing, means re-read.
  const struct utimbuf times { 1'000'000'000, 1'000'000'000 };
  ASSERT_EQ(utime(at("one.wav").c_str(), &times), 0);
  ASSERT_TRUE(db().exec("UPDATE tracks SET file_size = NULL WHERE local_path LIKE '%two.wav'"));
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  EXPECT_EQ(track(db(), at("one.wav"))->title, "One");
  EXPECT_EQ(track(db(), at("one.wav"))->modified_seconds, 1'000'000'000);
  EXPECT_EQ(track(db(), at("two.wav"))->title, "Two");
}

// A scan leaves the search text of what it wrote folded (and what another
// writer left stale with it), so the first search after it, here on a
// connection of its own as the catalog's with no idle folding in between,
// finds new and retagged songs by their folded words in the kept text.
TEST_F(FolderScan, SearchTextOfNewAndRetaggedSongsIsFoldedByTheScan) {
  const auto kept_text_is_current = [&] {
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM track_search WHERE folded IS NULL"), 0);
    EXPECT_EQ(count(db(),
                    "SELECT COUNT(*) FROM tracks t JOIN track_search s ON s.track_id = t.id WHERE s.folded IS "
                    "melvo_search_text(t.title, t.artist, t.album, t.local_path)"),
              count(db(), "SELECT COUNT(*) FROM tracks"));
  };
  library::LibraryConnection reader = open_library();
  const auto found = [&](const std::string& search) {
    auto rows = reader.db.prepare("SELECT local_path FROM tracks WHERE melvo_in_matches(?1, id) ORDER BY local_path");
    EXPECT_TRUE(rows.is_ok());
    rows->bind(1, search);
    return rows->read_texts().value();
  };
  make_song(at("tree.wav"), "ÁRBOL de Navidad", "ÑANDÚ");
  // Enough songs for a second batch.
  for (int i = 0; i < 70; ++i) make_song(at("more/" + std::to_string(i) + ".wav"), "Otra " + std::to_string(i));
  ASSERT_TRUE(db().exec("INSERT INTO tracks (local_path, title) VALUES ('/elsewhere/x.mp3', 'Hand Made')"));
  // The reader's sets, made before the scan, learn its songs from the log,
  // which names each new track once, in the order the scan added them.
  EXPECT_TRUE(found("otra").empty());
  const std::int64_t logged_before = count(db(), "SELECT max(seq) FROM search_changes");

  EXPECT_EQ(scan(), IndexerEvent::of(71, true));
  kept_text_is_current();
  EXPECT_EQ(found("árbol ñandú"), std::vector<std::string>{at("tree.wav")});
  const std::string new_ids =
      "SELECT id FROM tracks WHERE local_path != '/elsewhere/x.mp3' AND id > " +
      std::to_string(count(db(), "SELECT id FROM tracks WHERE local_path = '/elsewhere/x.mp3'"));
  EXPECT_EQ(db().prepare("SELECT track_id FROM search_changes WHERE seq > ?1 ORDER BY seq")
                ->bind(1, logged_before)
                .read_texts()
                .value(),
            db().prepare(new_ids + " ORDER BY id")->read_texts().value());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM (" + new_ids + ")"), 71);
  library::LibraryConnection fresh = open_library();
  auto fresh_found = fresh.db.prepare("SELECT local_path FROM tracks WHERE melvo_in_matches('otra', id) ORDER BY 1");
  const std::vector<std::string> others = fresh_found->read_texts().value();
  EXPECT_EQ(others.size(), 70u);
  EXPECT_EQ(found("otra"), others);

  make_song(at("tree.wav"), "CAMIÓN Rojo", "ÑANDÚ");
  const struct utimbuf times { 1'000'000'000, 1'000'000'000 };
  ASSERT_EQ(utime(at("tree.wav").c_str(), &times), 0);
  ASSERT_TRUE(db().exec("UPDATE tracks SET title = 'Hand Edited' WHERE local_path = '/elsewhere/x.mp3'"));
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
  kept_text_is_current();
  EXPECT_EQ(found("camión"), std::vector<std::string>{at("tree.wav")});
  EXPECT_TRUE(found("árbol").empty());
  EXPECT_EQ(found("HAND edited"), std::vector<std::string>{"/elsewhere/x.mp3"});
}

// Two readers searched before the scans, as the catalog's connection does:
// one is given idle time after each change (when it brings what it keeps
// for searches up to date), the other searches straight after the change.
// Both find exactly what the tracks' fields give, for the search they kept
// and for new ones, after a scan that adds songs, one that retags the
// first and the last of them (and a hand retag of the library's first
// id), removals (the newest track among them) and a scan that adds the
// removed songs again under new ids.
TEST_F(FolderScan, ReadersThatSearchedBeforeAScanFindWhatItChanged) {
  library::LibraryConnection idle = open_library();
  library::LibraryConnection busy = open_library();
  const auto found = [](library::Database& db, const std::string& test, const std::string& search) {
    auto rows = db.prepare("SELECT local_path FROM tracks WHERE " + test + " ORDER BY local_path");
    EXPECT_TRUE(rows.is_ok());
    rows->bind(1, search);
    return rows->read_texts().value();
  };
  const std::string by_id = "melvo_in_matches(?1, id)";
  const std::vector<std::string> searches = {"canción", "CANCION 1", "ñandú 7", "árbol", "camión rojo",
                                             "/music/", "6",         "otro",    "nada"};
  const auto agree = [&](const std::string& after) {
    for (;;) {
      auto more = library::refresh_search_text(idle.db, 1000);
      ASSERT_TRUE(more) << more.message();
      if (!*more) break;
    }
    library::LibraryConnection truth = open_library();
    for (const std::string& search : searches) {
      const auto expected = found(truth.db, "melvo_matches(?1, title, artist, album, local_path)", search);
      EXPECT_EQ(found(idle.db, by_id, search), expected) << after << ", idle: " << search;
      EXPECT_EQ(found(busy.db, by_id, search), expected) << after << ", busy: " << search;
    }
  };
  ASSERT_TRUE(db().exec("INSERT INTO tracks (local_path, title) VALUES ('/elsewhere/x.mp3', 'Canción a mano')"));
  agree("before the scans");
  EXPECT_EQ(found(busy.db, by_id, "canción"), std::vector<std::string>{"/elsewhere/x.mp3"});

  // Two batches of the scan.
  for (int i = 0; i < 70; ++i) {
    make_song(at(std::to_string(i) + ".wav"), "Canción " + std::to_string(i), i % 2 == 0 ? "Otro" : "Ñandú");
  }
  EXPECT_EQ(scan(), IndexerEvent::of(70, true));
  agree("added");
  EXPECT_EQ(found(busy.db, by_id, "canción").size(), 71u);

  // The songs of the scan's first and last id, whichever the walk reached
  // first, and the library's first id, retagged by hand.
  const std::string first =
      text(db(), "SELECT local_path FROM tracks WHERE local_path != '/elsewhere/x.mp3' ORDER BY id LIMIT 1");
  const std::string last = text(db(), "SELECT local_path FROM tracks ORDER BY id DESC LIMIT 1");
  const std::int64_t last_id = count(db(), "SELECT max(id) FROM tracks");
  make_song(first, "ÁRBOL", "Camión Rojo");
  make_song(last, "Árbol de Canción", "Ñandú");
  make_song(at("70.wav"), "Camión rojo");
  const struct utimbuf times { 1'000'000'000, 1'000'000'000 };
  ASSERT_EQ(utime(first.c_str(), &times), 0);
  ASSERT_EQ(utime(last.c_str(), &times), 0);
  EXPECT_EQ(scan(), IndexerEvent::of(3, true));
  ASSERT_TRUE(db().exec("UPDATE tracks SET title = 'Árbol a mano' WHERE local_path = '/elsewhere/x.mp3'"));
  agree("retagged");
  std::vector<std::string> both = {"/elsewhere/x.mp3", first, last};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(found(busy.db, by_id, "árbol"), both);
  std::vector<std::string> trucks = {first, at("70.wav")};
  std::sort(trucks.begin(), trucks.end());
  EXPECT_EQ(found(idle.db, by_id, "camión rojo"), trucks);

  ASSERT_TRUE(db().exec("DELETE FROM tracks WHERE local_path IN ('" + at("70.wav") + "', '" + at("16.wav") + "', '" +
                        at("17.wav") + "')"));
  agree("removed");
  EXPECT_EQ(found(busy.db, by_id, "camión rojo"), std::vector<std::string>{first});

  EXPECT_EQ(scan(), IndexerEvent::of(3, true));
  EXPECT_GT(count(db(), "SELECT id FROM tracks WHERE local_path = '" + at("16.wav") + "'"), last_id);
  agree("added again");
}

// An unchanged file may still need a write: a link from this folder (the
// file was added on its own first). Files that need none stay untouched.
TEST_F(FolderScan, UnchangedFilesStillGetTheirLink) {
  make_song(at("loose.wav"), "Loose tag");
  make_song(at("kept.wav"), "Kept");
  ASSERT_EQ(add_individual_files(db(), {at("loose.wav")}).value(), 1);
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  // Registered with its size and time, so the scan did not read it again.
  EXPECT_EQ(track(db(), at("loose.wav"))->title, "loose");
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"kept.wav", "loose.wav"}));

  EXPECT_EQ(scan(), IndexerEvent::of(0, true));

  ASSERT_TRUE(db().exec("DELETE FROM source_tracks WHERE locator = 'kept.wav'"));
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"kept.wav", "loose.wav"}));
  EXPECT_EQ(track(db(), at("kept.wav"))->title, "Kept");
}

// A playback mark stays with the bytes it was made for: a damaged file is
// passed over until it is written again (a new size or modification
// time), and a file marked missing is not missing once the walk finds it,
// changed or not.
TEST_F(FolderScan, DamagedMarksLastUntilTheFileChangesAndMissingOnesUntilItIsBack) {
  enum class Change { none, size, time };
  const struct {
    const char* file;
    const char* reason;
    bool away;  // gone during a scan before it was marked
    Change change;
    bool kept;
  } cases[] = {
      {"damaged.wav", "damaged", false, Change::none, true},
      {"damaged-rewritten.wav", "damaged", false, Change::size, false},
      {"damaged-touched.wav", "damaged", false, Change::time, false},
      {"missing-back.wav", "missing", true, Change::none, false},
      {"missing-back-changed.wav", "missing", true, Change::size, false},
      {"missing-never-gone.wav", "missing", false, Change::none, false},
  };
  for (const auto& c : cases) make_song(at(c.file), c.file);
  make_song(at("plain.wav"), "Plain");
  ASSERT_EQ(scan(), IndexerEvent::of(std::size(cases) + 1, true));
  const fs::path aside = dirs().work / "aside";
  fs::create_directories(aside);
  for (const auto& c : cases)
    if (c.away) fs::rename(at(c.file), aside / c.file);
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  for (const auto& c : cases) {
    ASSERT_TRUE(
        db().exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + at(c.file) + "', '" + c.reason + "')"));
  }
  // Only unchanged files: the marks stay, but for the one on a file the
  // walk finds.
  EXPECT_EQ(scan(), IndexerEvent::of(0, true));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM track_issues"), 5);

  for (const auto& c : cases) {
    // Moved back, the file keeps its modification time.
    if (c.away) fs::rename(aside / c.file, at(c.file));
    if (c.change == Change::size) make_song(at(c.file), c.file, "", AudioFormat::Wav, 2.0);
    if (c.change == Change::time) {
      const struct utimbuf times { 1'000'000'000, 1'000'000'000 };
      ASSERT_EQ(utime(at(c.file).c_str(), &times), 0);
    }
  }
  EXPECT_EQ(scan(), IndexerEvent::of(3, true));
  for (const auto& c : cases) {
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM track_issues WHERE local_path = '" + at(c.file) + "'"), c.kept ? 1 : 0)
        << c.file;
  }
}

TEST_F(FolderScan, WritesSixtyFourFilesPerTransaction) {
  for (int i = 0; i < 130; ++i) test::write_file(at("f" + std::to_string(i) + ".mp3"), "x");
  // Track rows written between two commits of the scan's connection.
  struct Counter {
    int pending = 0;
    std::vector<int> per_commit;
  } counter;
  sqlite3_update_hook(
      library::DatabaseTestAccess::handle(db()),
      [](void* c, int op, const char*, const char* table, sqlite3_int64) {
        if (op == SQLITE_INSERT && std::string_view(table) == "tracks") ++static_cast<Counter*>(c)->pending;
      },
      &counter);
  sqlite3_commit_hook(
      library::DatabaseTestAccess::handle(db()),
      [](void* p) {
        auto* c = static_cast<Counter*>(p);
        if (c->pending > 0) c->per_commit.push_back(std::exchange(c->pending, 0));
        return 0;
      },
      &counter);
  EXPECT_EQ(scan(), IndexerEvent::of(130, true));
  EXPECT_EQ(counter.per_commit, (std::vector<int>{64, 64, 2}));
  sqlite3_update_hook(library::DatabaseTestAccess::handle(db()), nullptr, nullptr);
  sqlite3_commit_hook(library::DatabaseTestAccess::handle(db()), nullptr, nullptr);
}

// Tags are read on several threads; each row must still get its own
// file's tags, and rows are written in the order the walk found the files.
TEST_F(FolderScan, TagsReadInParallelLandOnTheirOwnRowsInWalkOrder) {
  const AudioFormat formats[] = {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::Mp3};
  const char* extensions[] = {".wav", ".flac", ".ogg", ".mp3"};
  constexpr int kFiles = 150;  // three batches, the last one short
  for (int i = 0; i < kFiles; ++i)
    make_song(at("song " + std::to_string(i) + extensions[i % 4]), "Title " + std::to_string(i),
              "Artist " + std::to_string(i), formats[i % 4], 1.0 + i % 3);

  std::vector<std::string> walk_order;
  for (const auto& entry : fs::directory_iterator(music_)) walk_order.push_back(entry.path().string());

  EXPECT_EQ(scan(), IndexerEvent::of(kFiles, true));
  for (int i = 0; i < kFiles; ++i) {
    const auto row = track(db(), at("song " + std::to_string(i) + extensions[i % 4]));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->title, "Title " + std::to_string(i));
    EXPECT_EQ(row->artist, "Artist " + std::to_string(i));
    EXPECT_EQ(row->duration_seconds, 1 + i % 3) << row->title;
  }
  std::vector<std::string> by_id;
  auto stmt = db().prepare("SELECT local_path FROM tracks ORDER BY id");
  ASSERT_TRUE(stmt);
  by_id = stmt->read_texts().value();
  EXPECT_EQ(by_id, walk_order);
}

TEST_F(FolderScan, MinimumSizeAndSubfolderOptions) {
  test::write_file(at("exact.mp3"), std::string(1'000'000, 'x'));
  test::write_file(at("under.mp3"), std::string(999'999, 'x'));
  test::write_file(at("sub/inner.mp3"), std::string(1'000'000, 'x'));
  ScanSettings flat{1'000'000, false};
  EXPECT_EQ(scan(flat), IndexerEvent::of(1, true));
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"exact.mp3"}));

  EXPECT_EQ(scan({1'000'000, true}), IndexerEvent::of(1, true));
  // Files below a folder no longer walked count as vanished, once.
  EXPECT_EQ(scan(flat), IndexerEvent::of(1, true));
  EXPECT_EQ(scan(flat), IndexerEvent::of(0, true));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM tracks"), 2);
}

TEST_F(FolderScan, VanishedFilesKeepTheirTrackAndCountOncePerDisappearance) {
  make_song(at("stay.wav"), "Stay");
  make_song(at("go.wav"), "Go");
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  fs::rename(at("go.wav"), dirs().work / "go.wav");
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
  EXPECT_EQ(scan(), IndexerEvent::of(0, true));
  EXPECT_TRUE(track(db(), at("go.wav")));
  EXPECT_EQ(link_locators(db(), music_).size(), 2u);
  // Back, then gone again: counted anew.
  fs::rename(dirs().work / "go.wav", at("go.wav"));
  EXPECT_EQ(scan(), IndexerEvent::of(0, true));
  fs::remove(at("go.wav"));
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
}

TEST_F(FolderScan, ExcludedAndNonTextPathsAreLeftOut) {
  make_song(at("keep.wav"), "Keep");
  make_song(at("gone.wav"), "Gone");
  test::write_file(at("\xff\xfe.mp3"), "x");
  make_song(at("\xff dir/inside.wav"), "Inside");
  ASSERT_TRUE(db().exec("INSERT INTO excluded_tracks(local_path) VALUES ('" + at("gone.wav") + "')"));
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"keep.wav"}));
  EXPECT_FALSE(track(db(), at("gone.wav")));
}

TEST_F(FolderScan, UnreadableFolderMarksTheScanFailedButKeepsTheRest) {
  make_song(at("ok.wav"), "Ok");
  make_song(at("locked/hidden.wav"), "Hidden");
  EXPECT_EQ(scan(), IndexerEvent::of(2, true));
  fs::remove(at("ok.wav"));
  make_song(at("new.wav"), "New");
  fs::permissions(at("locked"), fs::perms::none);
  {
    ObeyPermissions obey;
    // The new file is written; the vanished count is skipped after an error.
    EXPECT_EQ(scan(), IndexerEvent::of(1, false));
  }
  fs::permissions(at("locked"), fs::perms::owner_all);
  EXPECT_EQ(state(), "failed");
  EXPECT_TRUE(track(db(), at("locked/hidden.wav")));
  EXPECT_TRUE(track(db(), at("new.wav")));
}

TEST_F(FolderScan, FilesThatVanishBeforeTheirBatchAreSkipped) {
  make_song(at("here.wav"), "Here");
  EXPECT_EQ(index_folder_batch(db(), music_, {at("gone.wav"), at("here.wav"), "/elsewhere/x.wav", at("a.txt")}).value(),
            1u);
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"here.wav"}));
  // A folder that is not (or no longer) a source is walked but not written.
  EXPECT_EQ(index_folder_batch(db(), (dirs().work / "other").string(), {at("here.wav")}).value(), 0u);
}

TEST_F(FolderScan, DatabaseFailureFailsTheScanAndKeepsEarlierBatches) {
  for (int i = 0; i < 70; ++i) test::write_file(at("f" + std::to_string(i) + ".mp3"), "x");
  ASSERT_TRUE(
      db().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tracks WHEN "
                "(SELECT COUNT(*) FROM tracks) >= 64 BEGIN SELECT RAISE(ABORT, 'full'); END;"));
  EXPECT_FALSE(scan_folder_source(db(), music_, {}, vanished_).is_ok());
  EXPECT_EQ(state(), "failed");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM tracks"), 64);
}

// A scan works with a larger page cache; the idle indexer must get its
// usual small one back whether the scan succeeded or failed.
TEST_F(FolderScan, TheUsualPageCacheComesBackAfterEveryScan) {
  const std::int64_t usual = count(db(), "PRAGMA cache_size");
  for (int i = 0; i < 70; ++i) make_song(at("s" + std::to_string(i) + ".wav"), "S");
  EXPECT_EQ(scan(), IndexerEvent::of(70, true));
  EXPECT_EQ(count(db(), "PRAGMA cache_size"), usual);

  ASSERT_TRUE(db().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tracks BEGIN SELECT RAISE(ABORT, 'full'); END;"));
  make_song(at("new.wav"), "New");
  EXPECT_FALSE(scan_folder_source(db(), music_, {}, vanished_).is_ok());
  EXPECT_EQ(count(db(), "PRAGMA cache_size"), usual);
}

TEST_F(FolderScan, AWriteByAnotherConnectionDuringABatchDoesNotFailIt) {
  make_song(at("a.wav"), "A");
  // The UI's connection commits between the batch's reads and its first
  // write: the batch must hold the write lock from its start.
  library::LibraryConnection ui = open_library();
  ASSERT_TRUE(ui.db.set_busy_timeout(50));
  struct Interference {
    library::Database* ui;
    int finds = 0;
  } interference{&ui.db};
  sqlite3_trace_v2(
      library::DatabaseTestAccess::handle(db()), SQLITE_TRACE_STMT,
      [](unsigned, void* p, void* stmt, void*) {
        auto* i = static_cast<Interference*>(p);
        const std::string_view sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql.starts_with("SELECT id, file_size") && ++i->finds == 2)
          (void)i->ui->exec("INSERT INTO playlists(name) VALUES ('meanwhile')");
        return 0;
      },
      &interference);
  EXPECT_EQ(scan(), IndexerEvent::of(1, true));
  sqlite3_trace_v2(library::DatabaseTestAccess::handle(db()), 0, nullptr, nullptr);
  EXPECT_EQ(interference.finds, 2);
  EXPECT_EQ(state(), "complete");
}

class FileScan : public ::testing::Test {
 protected:
  void SetUp() override { conn_ = open_library(); }
  library::Database& db() { return conn_.db; }
  library::LibraryConnection conn_;
};

TEST_F(FileScan, RereadsTagsAndCompletesEachSource) {
  const std::string a = make_song(dirs().work / "a.flac", "Alpha", "Ana", AudioFormat::Flac, 2.5).string();
  const std::string b = make_song(dirs().work / "b.wav", "", "").string();
  ASSERT_EQ(add_individual_files(db(), {a, b}).value(), 2);
  EXPECT_EQ(scan_file_sources(db(), {a, b}), IndexerEvent::of(2, true));
  EXPECT_EQ(track(db(), a)->title, "Alpha");
  EXPECT_EQ(track(db(), a)->artist, "Ana");
  EXPECT_EQ(track(db(), a)->duration_seconds, 2);
  EXPECT_EQ(track(db(), b)->title, "b");
  EXPECT_EQ(source_state(db(), "local-file", a), "complete");
  EXPECT_EQ(scan_file_sources(db(), {}), IndexerEvent::of(0, true));
}

// The library keeps a track's folder as the length of its prefix of the
// path: whichever writer wrote the track, the folder reads back as the
// text of the path's parent, byte for byte, for every kind of path a
// source gives.
TEST_F(FileScan, EveryWriterKeepsThePathsParentAsTheFolder) {
  const fs::path music = dirs().work / "música";
  for (const char* rel : {"top.wav", "a/b/deep.flac", "Ñandú café/é.ogg", "a/b/c/track.mp3"}) {
    make_song(music / rel, rel);
  }
  ASSERT_TRUE(add_folder_source(db(), music.string()).value());
  VanishedSet vanished;
  ASSERT_TRUE(scan_folder_source(db(), music.string(), {}, vanished));
  // Files added on their own, their paths kept as given: one inside the
  // music folder, one beside it, one through a doubled separator.
  const std::string inside = (music / "a" / "b" / "deep.flac").string();
  const std::string beside = make_song(dirs().work / "sueltos" / "ß.wav", "beside").string();
  make_song(dirs().work / "otra" / "x.mp3", "doubled", "", AudioFormat::Mp3);
  const std::string doubled = dirs().work.string() + "//otra/x.mp3";
  ASSERT_EQ(add_individual_files(db(), {inside, beside, doubled}).value(), 3);
  EXPECT_EQ(scan_file_sources(db(), {beside, doubled}), IndexerEvent::of(2, true));
  auto rows = db().prepare("SELECT local_path, folder_path, typeof(folder_path) FROM tracks ORDER BY local_path");
  ASSERT_TRUE(rows) << rows.message();
  std::vector<std::string> paths;
  ASSERT_TRUE(rows->for_each_row([&](const library::Statement& row) {
    const std::string path = row.column_text(0);
    paths.push_back(path);
    EXPECT_EQ(row.column_text(1), parent_text(path)) << path;
    EXPECT_EQ(row.column_text(2), "text") << path;
  }));
  EXPECT_EQ(paths.size(), 6u);
  EXPECT_EQ(track(db(), doubled)->folder_path, dirs().work.string() + "//otra");
  EXPECT_EQ(track(db(), (music / "top.wav").string())->folder_path, music.string());
}

TEST_F(FileScan, FilesWithoutTrackOrReadableContentFailAndKeepTheirTags) {
  const std::string a = make_song(dirs().work / "a.wav", "Alpha", "Ana").string();
  const std::string b = make_song(dirs().work / "b.wav", "Beta").string();
  const std::string c = make_song(dirs().work / "c.wav", "Gamma").string();
  ASSERT_EQ(add_individual_files(db(), {a, b, c}).value(), 3);
  ASSERT_EQ(scan_file_sources(db(), {a, b, c}), IndexerEvent::of(3, true));
  // c became a named pipe, which must not block the indexer.
  fs::remove(c);
  ASSERT_EQ(mkfifo(c.c_str(), 0600), 0);
  EXPECT_EQ(scan_file_sources(db(), {c}), IndexerEvent::of(0, false));
  EXPECT_EQ(track(db(), c)->title, "Gamma");
  // b's track was excluded; a can no longer be opened.
  ASSERT_TRUE(db().exec("DELETE FROM tracks WHERE local_path = '" + b + "'"));
  fs::permissions(a, fs::perms::none);
  {
    ObeyPermissions obey;
    EXPECT_EQ(scan_file_sources(db(), {a, b, "\xff.wav"}), IndexerEvent::of(0, false));
  }
  EXPECT_EQ(track(db(), a)->title, "Alpha");
  EXPECT_EQ(track(db(), a)->artist, "Ana");
  EXPECT_EQ(source_state(db(), "local-file", a), "failed");
  EXPECT_EQ(source_state(db(), "local-file", b), "failed");
}

// A folder scan adds each batch's new files to the library's kept figures
// (albums, artists, genres, folder headers, songs per source and in all)
// in one go before its commit; every figure must come out as the rows give
// it, as the triggers keep it for any other write.
std::vector<std::string> rows_of(library::Database& db, const std::string& sql) {
  std::vector<std::string> rows;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return rows;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    std::string line;
    for (int c = 0; c < row.column_count(); ++c)
      line += (c > 0 ? "|" : "") + (row.is_null(c) ? "∅" : row.column_text(c));
    rows.push_back(line);
  });
  EXPECT_TRUE(read) << read.message();
  return rows;
}

// Every kept figure, and the same counted from the rows: a folder's header
// is named after its first track's innermost music folder.
constexpr const char* kKeptFigures = R"sql(
SELECT 'library', tracks, NULL, NULL, NULL, NULL FROM summary_library
UNION ALL SELECT 'album', album, artist_known, artist, songs, cover FROM summary_albums
UNION ALL SELECT 'artist', artist, NULL, NULL, songs, cover FROM summary_artists
UNION ALL SELECT 'genre', genre, album_cover, NULL, songs, cover FROM summary_genres
UNION ALL SELECT 'source', source_id, NULL, NULL, tracks, NULL FROM summary_sources
UNION ALL SELECT 'folder', folder, first_id, label_name || ':' || label_locator, songs, seconds FROM summary_folders
ORDER BY 1, 2, 3, 4)sql";
constexpr const char* kCountedFigures = R"sql(
SELECT 'library', COUNT(*), NULL, NULL, NULL, NULL FROM tracks
UNION ALL SELECT 'album', album, artist IS NOT NULL, COALESCE(artist, ''), COUNT(*), MIN(local_path) FROM tracks
  WHERE trim(album) != '' GROUP BY album, artist
UNION ALL SELECT 'artist', artist, NULL, NULL, COUNT(*), MIN(local_path) FROM tracks
  WHERE trim(artist) != '' GROUP BY artist
UNION ALL SELECT 'genre', COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'),
  MIN(CASE WHEN trim(album) != '' THEN local_path END), NULL, COUNT(*), MIN(local_path) FROM tracks GROUP BY 2
UNION ALL SELECT 'source', source_id, NULL, NULL, COUNT(*), NULL FROM source_tracks GROUP BY source_id
UNION ALL SELECT 'folder', folder, first_id,
  (SELECT s.display_name || ':' || st.locator FROM source_tracks st JOIN sources s ON s.id = st.source_id
   WHERE st.track_id = first_id AND s.kind = 'local-folder' ORDER BY length(s.locator) DESC LIMIT 1), songs, seconds
  FROM (SELECT COALESCE(folder_path, local_path) AS folder, MIN(id) AS first_id, COUNT(*) AS songs,
               COALESCE(SUM(duration_seconds), 0) AS seconds FROM tracks GROUP BY 1)
ORDER BY 1, 2, 3, 4)sql";

// Tags as a scan finds them: missing, differing only in case, non-ASCII,
// albums spread over folders; some songs with a cover, some two seconds.
struct SongDice {
  std::mt19937 rng{20261218};
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  std::string pick(const std::vector<std::string>& pool) {
    return pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))];
  }
  test::AudioFixture song(const std::string& title) {
    test::AudioFixture f;
    f.sample_rate = 8000;
    f.channels = 1;
    f.seconds = below(3) == 0 ? 2.0 : 1.0;
    f.tags.title = title;
    f.tags.artist = pick({"", "Ana", "ana", "Bea", "Ñandú"});
    f.tags.album = below(3) == 0 ? "Álbum " + std::to_string(below(12)) : pick({"", "Uno", "uno", "Dos"});
    f.tags.genre = pick({"", "Rock", "rock", "Jazz"});
    if (below(4) == 0) f.cover = QColor(Qt::red);
    return f;
  }
  // Folders differing only in case, nested ones, and one large enough for
  // its songs to span batches.
  std::string folder() { return pick({"A", "A", "A", "a", "B", "b/x", "deep/C", "deep/c", "Ñu", ""}); }
};

class ScanFigures : public FolderScan {
 protected:
  void SetUp() override {
    FolderScan::SetUp();
    // Counts the batches that added their new rows in one go.
    ASSERT_TRUE(
        db().exec("CREATE TEMP TABLE stood_aside (n INTEGER);"
                  "CREATE TEMP TRIGGER noted AFTER INSERT ON main.summary_deferred BEGIN "
                  "INSERT INTO stood_aside VALUES (1); END;"));
  }

  std::string add_song(const std::string& rel) {
    const std::string path = at(rel);
    fs::create_directories(fs::path(path).parent_path());
    test::write_audio_fixture(path, dice_.song(rel));
    return path;
  }
  std::string next_name() { return std::to_string(++made_) + ".wav"; }
  std::string add_song_in(const std::string& folder) {
    return add_song(folder.empty() ? next_name() : folder + "/" + next_name());
  }
  void scan_source(const std::string& locator) {
    auto event = scan_folder_source(db(), locator, {}, vanished_);
    ASSERT_TRUE(event.is_ok()) << event.message();
    EXPECT_TRUE(event->ok);
  }
  void expect_figures_as_counted() {
    EXPECT_EQ(rows_of(db(), kKeptFigures), rows_of(db(), kCountedFigures));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM summary_deferred"), 0);
  }
  std::int64_t batches_stood_aside() { return count(db(), "SELECT COUNT(*) FROM temp.stood_aside"); }

  SongDice dice_;
  int made_ = 0;
};

TEST_F(ScanFigures, EveryFigureReadsAsTheRowsGiveItAfterScansOfOddlyTaggedFolders) {
  // Rows other writers left: blank and padded tags (which no scan writes),
  // a group whose first song sorts after the songs the scan brings, and a
  // file added on its own that the folder scan then links, unchanged.
  ASSERT_TRUE(
      db().exec("INSERT INTO tracks (local_path, folder_length, title, artist, album, genre) VALUES"
                " ('/elsewhere/x.mp3', length('/elsewhere'), 'x', '', 'Uno', ' Rock '),"
                " ('/elsewhere/y.mp3', length('/elsewhere'), 'y', '  ', '  ', 'Jazz'),"
                " ('" +
                at("zz/late.wav") + "', length('" + at("zz") + "'), 'late', 'Ana', 'Uno', 'Rock')"));
  const std::string loose = add_song("a/0.wav");
  ASSERT_EQ(add_individual_files(db(), {loose}).value(), 1);
  expect_figures_as_counted();

  for (int i = 0; i < 150; ++i) add_song_in(i < 70 ? "A" : dice_.folder());
  {
    SCOPED_TRACE("first scan: three batches");
    scan_source(music_);
    expect_figures_as_counted();
    EXPECT_EQ(batches_stood_aside(), 3);
  }
  {
    // Only links, to tracks already there: the inner folder now names the
    // headers of its folders.
    SCOPED_TRACE("an inner music folder");
    ASSERT_TRUE(add_folder_source(db(), at("deep")).value());
    scan_source(at("deep"));
    expect_figures_as_counted();
  }
  {
    SCOPED_TRACE("rescan: songs retagged, new songs in old and new folders, some gone");
    int retagged = 0;
    for (const auto& entry : fs::recursive_directory_iterator(music_)) {
      if (!entry.is_regular_file() || dice_.below(4) != 0) continue;
      const std::string path = entry.path().string();
      test::write_audio_fixture(path, dice_.song("retagged"));
      const struct utimbuf times { 1'000'000'000 + ++retagged, 1'000'000'000 + retagged };
      ASSERT_EQ(utime(path.c_str(), &times), 0);
    }
    ASSERT_GT(retagged, 10);
    // Paths that sort before every song already in their groups.
    for (int i = 0; i < 40; ++i) add_song(dice_.pick({"A", "B", "new", "Nuevo/dentro"}) + "/0" + next_name());
    fs::remove(at("a/0.wav"));
    scan_source(music_);
    expect_figures_as_counted();
  }
  {
    // Once the largest track id is the largest integer, new rows get ids
    // at random: the triggers keep the figures then.
    SCOPED_TRACE("track ids at their end");
    ASSERT_TRUE(db().exec(
        "INSERT INTO tracks (id, local_path, folder_length, title) VALUES (9223372036854775807, '/elsewhere/z.mp3', "
        "length('/elsewhere'), 'z')"));
    const std::int64_t before = batches_stood_aside();
    for (int i = 0; i < 5; ++i) add_song_in(dice_.folder());
    scan_source(music_);
    expect_figures_as_counted();
    EXPECT_EQ(batches_stood_aside(), before);
  }
}

// A batch's figures come from its own rows: the work of adding a few new
// files must not grow with the library they join.
TEST_F(ScanFigures, ABatchAddsItsFiguresFromItsOwnRowsAlone) {
  ASSERT_TRUE(
      db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO tracks (local_path, folder_length, title, artist, album, genre) "
                "SELECT '/old/' || (i % 50) || '/' || i || '.mp3', length('/old/' || (i % 50)), 't', 'A' || (i % 40), "
                "'Al' || (i % 300), 'G' || (i % 20) FROM n;"
                "INSERT INTO source_tracks (source_id, track_id, locator) SELECT 1, id, 'old' || id FROM tracks;"));
  for (int i = 0; i < 3; ++i) add_song_in(dice_.folder());
  // The library statements of the scan that write the figures, by the
  // virtual machine steps each took.
  struct Steps {
    std::vector<std::pair<std::string, int>> figures;
  } steps;
  sqlite3_trace_v2(
      library::DatabaseTestAccess::handle(db()), SQLITE_TRACE_PROFILE,
      [](unsigned, void* p, void* stmt, void*) {
        auto* s = static_cast<sqlite3_stmt*>(stmt);
        const std::string sql = sqlite3_sql(s);
        if (sql.find("summary_") != std::string::npos && sql.find("sqlite_master") == std::string::npos)
          static_cast<Steps*>(p)->figures.emplace_back(sql, sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0));
        return 0;
      },
      &steps);
  scan_source(music_);
  sqlite3_trace_v2(library::DatabaseTestAccess::handle(db()), 0, nullptr, nullptr);
  EXPECT_EQ(batches_stood_aside(), 1);
  EXPECT_GE(steps.figures.size(), 6u);
  for (const auto& [sql, vm_steps] : steps.figures) EXPECT_LT(vm_steps, 2000) << sql;
  expect_figures_as_counted();
}

}  // namespace
}  // namespace melvo::sources
