#include "app/sources/sources.h"

#include <gtest/gtest.h>

#include "sources_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::sources {
namespace {

using namespace testing;
using test::dirs;

TEST(FolderSources, RegisteredOnceUnderTheCanonicalPath) {
  auto conn = open_library();
  auto& db = conn.db;
  const fs::path music = dirs().work / "Música";
  fs::create_directories(music / "sub");
  fs::create_symlink(music, dirs().work / "link");

  EXPECT_EQ(add_folder_source(db, music.string() + "/sub/..").value(), true);
  ASSERT_TRUE(set_folder_state(db, music.string(), IndexState::Complete));
  // The same folder again, or through a link, changes nothing, state included.
  EXPECT_EQ(add_folder_source(db, music.string()).value(), false);
  EXPECT_EQ(add_folder_source(db, (dirs().work / "link").string()).value(), false);
  EXPECT_EQ(text(db, "SELECT group_concat(locator || '|' || display_name || '|' || index_state) FROM sources"),
            music.string() + "|Música|complete");

  // A link to a new folder registers the target, named after it.
  fs::create_directories(dirs().work / "real");
  fs::create_symlink(dirs().work / "real", dirs().work / "alias");
  EXPECT_EQ(add_folder_source(db, (dirs().work / "alias").string()).value(), true);
  EXPECT_EQ(text(db, "SELECT display_name || '|' || index_state FROM sources WHERE locator LIKE '%/real'"),
            "real|pending");

  EXPECT_EQ(add_folder_source(db, "/").value(), true);
  EXPECT_EQ(text(db, "SELECT display_name FROM sources WHERE locator = '/'"), "/");

  test::write_file(dirs().work / "file.mp3", "x");
  for (const fs::path& p : {dirs().work / "file.mp3", dirs().work / "missing"})
    EXPECT_EQ(add_folder_source(db, p.string()).value(), false) << p;
  EXPECT_EQ(list_source_locators(db).value(),
            (std::vector<std::string>{"/", music.string(), (dirs().work / "real").string()}));
}

TEST(FileSources, RegistersAcceptedFilesAndCountsNewOnes) {
  auto conn = open_library();
  auto& db = conn.db;
  const fs::path dir = dirs().work / "m";
  const std::string a = make_song(dir / "a.wav", "Tag A").string();
  const std::string b = make_song(dir / "b.flac", "Tag B", "", test::AudioFormat::Flac).string();
  const std::string c = make_song(dir / "c.mp3", "Tag C", "", test::AudioFormat::Mp3).string();
  test::write_file(dir / "notes.txt", "x");

  EXPECT_EQ(add_individual_files(db, {a}).value(), 1);
  ASSERT_TRUE(
      db.exec("UPDATE tracks SET title = 'Read', artist = 'Kept'; "
              "INSERT INTO excluded_tracks(local_path, restore_as_file) VALUES ('" +
              c +
              "', 1); "
              "INSERT INTO track_issues(local_path, reason) VALUES ('" +
              b + "', 'missing');"));
  // One of three is already a source: all three are registered again, two are new.
  EXPECT_EQ(add_individual_files(
                db, {a, b, c, (dir / "notes.txt").string(), (dir / "gone.mp3").string(), dir.string() + ".mp3"})
                .value(),
            2);
  const auto ta = track(db, a);
  ASSERT_TRUE(ta);
  EXPECT_EQ(ta->title, "a");  // back to the stem until the tags are read again
  EXPECT_EQ(ta->artist, "Kept");
  EXPECT_EQ(ta->folder_path, dir.string());
  EXPECT_EQ(ta->file_size, static_cast<std::int64_t>(fs::file_size(a)));
  EXPECT_TRUE(ta->modified_seconds.has_value());
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM sources WHERE kind = 'local-file' AND index_state = 'pending'"), 3);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM source_tracks WHERE locator = ''"), 3);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM excluded_tracks"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM track_issues"), 0);
  EXPECT_EQ(add_individual_files(db, {}).value(), 0);
  EXPECT_EQ(add_individual_files(db, {(dir / "notes.txt").string()}).value(), 0);
}

TEST(FileSources, PathsAreKeptAsGivenAndNonTextPathsSkipped) {
  auto conn = open_library();
  auto& db = conn.db;
  const fs::path dir = dirs().work / "m";
  const std::string a = make_song(dir / "a.wav", "A").string();
  fs::create_symlink(dir, dirs().work / "via");
  const std::string odd = make_song(dir / "\xff\xfe.wav", "odd").string();
  // Two texts for one file are two sources and two tracks.
  EXPECT_EQ(add_individual_files(db, {a, (dirs().work / "via" / "a.wav").string(), odd}).value(), 2);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tracks"), 2);
}

TEST(FileSources, AFailureRegistersNothing) {
  auto conn = open_library();
  auto& db = conn.db;
  const std::string a = make_song(dirs().work / "a.wav", "A").string();
  const std::string b = make_song(dirs().work / "b.wav", "B").string();
  ASSERT_TRUE(
      db.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON source_tracks WHEN "
              "(SELECT local_path FROM tracks WHERE id = NEW.track_id) LIKE '%b.wav' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  EXPECT_FALSE(add_individual_files(db, {a, b}).is_ok());
  EXPECT_EQ(count(db, "SELECT (SELECT COUNT(*) FROM sources) + (SELECT COUNT(*) FROM tracks)"), 0);
}

TEST(FileSources, AFileInsideAMusicFolderGetsASecondLink) {
  auto conn = open_library();
  auto& db = conn.db;
  const fs::path music = dirs().work / "music";
  const std::string a = make_song(music / "a.wav", "A").string();
  ASSERT_TRUE(add_folder_source(db, music.string()).value());
  ASSERT_TRUE(db.exec("INSERT INTO tracks(local_path, title) VALUES ('" + a +
                      "', 'A');"
                      "INSERT INTO source_tracks SELECT s.id, t.id, 'a.wav' FROM sources s, tracks t;"));
  EXPECT_EQ(add_individual_files(db, {a}).value(), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tracks"), 1);
  EXPECT_EQ(text(db, "SELECT group_concat(quote(locator)) FROM (SELECT locator FROM source_tracks ORDER BY 1)"),
            "'','a.wav'");
}

TEST(SourceStates, TextsRoundTripAndNonTextLocatorsAreIgnored) {
  for (IndexState s :
       {IndexState::Pending, IndexState::Scanning, IndexState::Complete, IndexState::Failed, IndexState::Interrupted})
    EXPECT_EQ(parse_state(state_text(s)), s);
  EXPECT_EQ(parse_kind("local-file"), SourceKind::LocalFile);
  EXPECT_EQ(parse_kind("folder"), std::nullopt);
  auto conn = open_library();
  EXPECT_TRUE(set_file_state(conn.db, "\xff", IndexState::Failed).is_ok());
  EXPECT_EQ(folder_source_id(conn.db, "\xff").value(), std::nullopt);
}

}  // namespace
}  // namespace melvo::sources
