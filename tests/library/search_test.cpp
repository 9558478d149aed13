#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include "db_helpers.h"
#include "library/database.h"
#include "library/search.h"
#include "support/database_access.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

using test::dirs;
using test::exec_ok;

library::LibraryConnection open_db() {
  auto conn = connect_library_db(dirs().work / "library.sqlite3");
  EXPECT_TRUE(conn) << conn.message();
  return conn ? std::move(*conn) : library::LibraryConnection{};
}

// melvo_matches(search, fields…) with every value bound as a parameter.
Result<std::int64_t> matches(library::Database& db, std::string_view search,
                             const std::vector<std::optional<std::string>>& fields) {
  std::string sql = "SELECT melvo_matches(?1";
  for (std::size_t i = 0; i < fields.size(); ++i) sql += ", ?" + std::to_string(i + 2);
  sql += ")";
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  for (std::size_t i = 0; i < fields.size(); ++i) stmt->bind(static_cast<int>(i + 2), fields[i]);
  auto row = stmt->step();
  if (!row) return row.status();
  return stmt->column_int(0);
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct MatchCase {
  const char* what;
  std::string search;
  std::vector<std::optional<std::string>> fields;
  int expected;
};

TEST(SearchFunction, MatchesEveryTokenAgainstTheFoldedFields) {
  auto conn = open_db();
  const std::vector<std::optional<std::string>> beatles = {"The Beatles", std::nullopt, "Abbey Road"};
  const std::vector<MatchCase> cases = {
      {"empty search keeps every row", "", {std::nullopt}, 1},
      {"white space only keeps every row", " \t\u3000 ", {"x"}, 1},
      {"one token", "beat", beatles, 1},
      {"tokens in different fields", "beat road", beatles, 1},
      {"one token missing", "beat rock", beatles, 0},
      {"inside a word", "eat", beatles, 1},
      {"case of ASCII", "ABBEY", beatles, 1},
      {"no token across two fields", "beatlesabbey", beatles, 0},
      {"Unicode spaces split tokens", "beat\u00A0road\u2003abbey", beatles, 1},
      {"case outside ASCII", "Música", {"MÚSICA"}, 1},
      {"combining accent meets precomposed", "mu\u0301sica", {"Música"}, 1},
      {"precomposed meets combining accent", "música", {"MU\u0301SICA"}, 1},
      {"accents are not removed", "cancion", {"canción"}, 0},
      {"ASCII backslash is a slash", "rock\\live", {"/music/Rock/Live/x.mp3"}, 1},
      {"non-ASCII text keeps its backslash", "ñ\\x", {"/ñ/x"}, 0},
      {"non-ASCII backslash on both sides", "Ñ\\X", {"ñ\\x"}, 1},
      {"NULL field", "a", {std::nullopt}, 0},
      {"only the first 128 characters count", repeat("ab ", 42) + "ab" + "zzzz", {"ab"}, 1},
      {"characters, not bytes", repeat("é", 100) + " x", {repeat("é", 100)}, 0},
      {"no fields at all", "a", {}, 0},
  };
  for (const MatchCase& c : cases) {
    auto got = matches(conn.db, c.search, c.fields);
    ASSERT_TRUE(got) << c.what << ": " << got.message();
    EXPECT_EQ(*got, c.expected) << c.what;
  }
}

TEST(SearchFunction, NonTextFieldsAreSkippedAndBadInputFailsTheStatement) {
  auto conn = open_db();
  auto& db = conn.db;
  exec_ok(db, "CREATE TEMP TABLE t (title TEXT, year INTEGER, art BLOB)");
  exec_ok(db, "INSERT INTO t VALUES (NULL, 1999, x'31393939')");
  EXPECT_EQ(test::int_of(db, "SELECT melvo_matches('1999', title, year, art) FROM t"), 0);
  EXPECT_EQ(test::int_of(db, "SELECT melvo_matches('', title, year) FROM t"), 1);

  for (const char* bad :
       {"SELECT melvo_matches(NULL, 'x')", "SELECT melvo_matches(12, '12')", "SELECT melvo_matches(x'61', 'a')",
        "SELECT melvo_matches(CAST(x'ff' AS TEXT), 'a')", "SELECT melvo_matches('a', CAST(x'61ff' AS TEXT))",
        // after a long ASCII run; a Latin lead byte without its continuation
        "SELECT melvo_matches('a', CAST(x'414141414141414141ff' AS TEXT))",
        "SELECT melvo_matches('a', CAST(x'4141414141414141c341' AS TEXT))"}) {
    auto stmt = db.prepare(bad);
    ASSERT_TRUE(stmt) << stmt.message();
    EXPECT_FALSE(stmt->step()) << bad;
  }
}

// A search of ASCII tokens reads most fields without folding them; what it
// finds must be what the folded fields hold, and a field that is not UTF-8
// must fail it, whatever the field's length and wherever its ASCII,
// accented letters, characters from U+0300 on (combining marks, a letter
// whose lower case is ASCII), backslashes and broken bytes lie.
TEST(SearchFunction, AsciiSearchesFindWhatTheFoldedFields) {
  auto conn = open_db();
  auto stmt = conn.db.prepare("SELECT melvo_matches(?1, ?2)");
  ASSERT_TRUE(stmt);
  const std::vector<std::string> pieces = {"Q",      "q",      "\\",     "/",    "\u00D1", "\u00E9", "\u0130",
                                           "\u0301", "\u212A", "\u00C5", "\xC3", "\x80",   "\xFF",   " "};
  const std::vector<std::string> searches = {"q",  "Q/", "q\\", "x\\", "\\x", "xq",      "qx",
                                             "xk", "xi", "k",   "x/q", "x/",  "xxxxxxxq"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const std::string& piece : pieces) {
        // A piece at each place of a run of x, a second one near the end.
        std::string field = std::string(at, 'x') + piece + std::string(length - at, 'x');
        if (length > 2) field.insert(field.size() - 2, pieces[(at + length) % pieces.size()]);
        for (const std::string& search : searches) {
          std::string folded;
          fold_text(search, folded);
          stmt->reset();
          stmt->bind(1, search).bind(2, field);
          auto row = stmt->step();
          if (!library::valid_utf8(field)) {
            EXPECT_FALSE(row) << search << " in " << QByteArray::fromStdString(field).toHex().toStdString();
            continue;
          }
          ASSERT_TRUE(row) << row.message();
          std::string hay;
          fold_text(field, hay);
          EXPECT_EQ(stmt->column_int(0), hay.find(folded) != std::string::npos ? 1 : 0)
              << search << " in " << QByteArray::fromStdString(field).toHex().toStdString();
        }
      }
    }
  }
}

// The answer the kept text gives: melvo_search_text of the fields holds
// every token of the folded search; none when a field is not UTF-8.
std::optional<int> kept_text_answer(library::Database& db, std::string_view search,
                                    const std::vector<std::optional<std::string>>& fields) {
  std::string sql = "SELECT melvo_search_text(";
  for (std::size_t i = 0; i < fields.size(); ++i) sql += (i > 0 ? ", ?" : "?") + std::to_string(i + 1);
  auto stmt = db.prepare(sql + ")");
  EXPECT_TRUE(stmt) << stmt.message();
  for (std::size_t i = 0; i < fields.size(); ++i) stmt->bind(static_cast<int>(i + 1), fields[i]);
  EXPECT_TRUE(stmt->step());
  if (stmt->column_type(0) != SQLITE_TEXT) return std::nullopt;
  const std::string kept = stmt->column_text(0);
  std::string folded;
  fold_text(search, folded);
  std::size_t start = 0;
  while (start < folded.size()) {
    const std::size_t end = std::min(folded.find(' ', start), folded.size());
    if (end > start && kept.find(folded.substr(start, end - start)) == std::string::npos) return 0;
    start = end + 1;
  }
  return 1;
}

// An ASCII search looks for its tokens in the fields' own bytes wherever
// that gives the folded text's answer; where the two could part, the
// answer must still be the kept text's.
TEST(SearchFunction, AsciiSearchesAgreeWithTheKeptText) {
  auto conn = open_db();
  const std::vector<MatchCase> cases = {
      {"case of ASCII", "RiVeR nIgHt", {"The RIVER song", "night"}, 1},
      {"only letters match a byte 0x20 apart", "a`b {y", {"A@B", "[Y"}, 0},
      {"token as long as the field", "river", {"RIVER"}, 1},
      {"token longer than the field", "rivers", {"river"}, 0},
      {"token at a field's start and end", "moon river", {"River Moon"}, 1},
      {"no token across two fields", "ab", {"xa", "bx"}, 0},
      {"accented letters next to the token", "caf xe", {"CAFÉ", "ñXeÑ"}, 1},
      {"an accented letter is not its ASCII base", "cafe", {"CAFÉ"}, 0},
      {"dotted capital I folds to i and a mark", "i", {"\u0130"}, 1},
      {"dotted capital I breaks an ASCII word", "istanbul", {"\u0130stanbul"}, 0},
      {"Kelvin sign folds to k", "ok", {"O\u212A"}, 1},
      {"a combining mark joins the letter before it", "cafe", {"Cafe\u0301"}, 0},
      {"a combining mark after the token's end", "caf", {"Cafe\u0301"}, 1},
      {"ASCII backslash matches a slash", "c:/music", {"C:\\Music"}, 1},
      {"search backslash is a slash too", "C:\\music", {"c:\\MUSIC"}, 1},
      {"backslash kept beside non-ASCII text", "a/b", {"ñ a\\b"}, 0},
      {"backslash kept, slash found elsewhere", "a/b", {"ñ a\\b", "a/b"}, 1},
      {"backslash without a slash in the search", "ab", {"x\\ab"}, 1},
      {"NULL fields", "river", {std::nullopt, "river", std::nullopt}, 1},
      {"only NULL fields", "river", {std::nullopt}, 0},
      {"token ends the last byte of 15, 16, 17 and 33",
       "klmnopq tuvwxyz0",
       {"abcdefghijklmnopq", "efghijklmnopqrstuvwxyz0", "ghijklmnopq", "aaaaaaaaaaaaaaaaatuvwxyz0"},
       1},
      {"token one byte short of the field's end", "klmnopq", {"abcdefghijklmnopQ"}, 1},
      {"first and last bytes without the middle", "rxxr", {"rxyr rxyr rxyr rxyr rxyr rxyr"}, 0},
      {"long field, token past its sixteenth place", "needle", {repeat("hay ", 40) + "Needle" + repeat(" hay", 3)}, 1},
      {"invalid UTF-8 after the tokens were found", "river", {"river", "\xC3"}, -1},
      {"invalid UTF-8 before them", "river", {"ri\xFFver", "river"}, -1},
      {"a lone continuation byte", "a", {"a\x80"}, -1},
  };
  for (const MatchCase& c : cases) {
    const std::optional<int> kept = kept_text_answer(conn.db, c.search, c.fields);
    ASSERT_EQ(kept.value_or(-1), c.expected) << c.what;  // the table itself
    auto got = matches(conn.db, c.search, c.fields);
    if (!kept) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what << ": " << got.message();
    EXPECT_EQ(*got, *kept) << c.what;
  }
}

TEST(SearchFunction, TokensFollowTheBoundSearchText) {
  auto conn = open_db();
  auto& db = conn.db;
  exec_ok(db, "CREATE TEMP TABLE t (id INTEGER, title TEXT)");
  exec_ok(db, "INSERT INTO t VALUES (1, 'Alpha'), (2, 'Beta'), (3, 'Alphabet')");
  auto stmt = db.prepare("SELECT group_concat(id) FROM (SELECT id FROM t WHERE melvo_matches(?1, title) ORDER BY id)");
  ASSERT_TRUE(stmt);
  for (const auto& [search, ids] : std::vector<std::pair<std::string, std::string>>{
           {"alpha", "1,3"}, {"bet", "2,3"}, {"ALPHA BET", "3"}, {"", "1,2,3"}}) {
    stmt->reset();
    stmt->bind(1, search);
    ASSERT_TRUE(stmt->step());
    EXPECT_EQ(stmt->column_text(0), ids) << search;
  }
}

// The ids of the tracks a search finds through `function` (melvo_matches
// over the four fields, or melvo_in_matches over the id), or the failure.
std::string found_by(library::Database& db, const std::string& condition, std::string_view search) {
  auto stmt = db.prepare("SELECT group_concat(id) FROM (SELECT id FROM tracks WHERE " + condition + " ORDER BY id)");
  if (!stmt) return "prepare: " + stmt.message();
  stmt->bind(1, search);
  auto row = stmt->step();
  if (!row) return "failed";
  return stmt->is_null(0) ? "" : stmt->column_text(0);
}

constexpr const char* kByFields = "melvo_matches(?1, title, artist, album, local_path)";
constexpr const char* kById = "melvo_in_matches(?1, id)";

// Every search finds through the kept text and the match sets exactly
// what the fields give, on the connection that keeps the sets, before and
// after each kind of write by another connection or by itself.
TEST(SearchSets, AgreeWithTheFieldsAfterEveryKindOfWrite) {
  auto reader = open_db();
  auto writer = open_db();
  exec_ok(writer.db,
          "INSERT INTO tracks (id, local_path, title, artist, album) VALUES"
          " (1, '/m/AC\\DC/Back.mp3', 'Back In Black', 'AC/DC', NULL),"
          " (2, '/m/Música/canción.flac', 'CANCIÓN', 'Niño', 'Ñandú'),"
          " (3, '/m/x/b.ogg', 'MU\u0301SICA', NULL, ''),"
          " (4, '/m/ß/σ.mp3', 'STRAßE', 'ΟΔΟΣ', 'İstanbul'),"
          " (5, '/m/ñ\\x/y.mp3', 'plain', 'road', 'beat');"
          "INSERT INTO tracks (id, local_path, title) VALUES (6, '/m/blob.mp3', CAST('blob title' AS BLOB))");
  // The sets of the last searches are kept: those below are built before
  // each write and asked first after it (each write changes what one of
  // them finds), then every other search.
  const std::vector<std::string> kept = {"black", "straße", "canción", "música"};
  const std::vector<std::string> others = {
      "ac/dc", "AC\\DC", "mu\u0301sica", "ñandú niño", "οδοσ", "i\u0307stanbul", "ñ\\x",        "beat road",
      "blob",  "/m/",    "σοφια",        "canción 2",  " ",    "x\u3000y",       "nothing here"};
  // The matching-ids table lists the same ids whenever it answers, and it
  // answers for every search with a word while each track has an answer.
  bool must_list = true;
  const auto agree = [&](const std::string& after) {
    for (const auto* group : {&kept, &others, &kept}) {
      for (const std::string& search : *group) {
        const std::string by_fields = found_by(reader.db, kByFields, search);
        EXPECT_EQ(found_by(reader.db, kById, search), by_fields) << after << ": " << search;
        auto stmt = reader.db.prepare("SELECT group_concat(id) FROM (SELECT id FROM melvo_matching_ids(?1))");
        ASSERT_TRUE(stmt) << stmt.message();
        stmt->bind(1, search);
        if (auto row = stmt->step(); row && *row) {
          EXPECT_EQ(stmt->is_null(0) ? "" : stmt->column_text(0), by_fields) << after << ": listed " << search;
        } else {
          EXPECT_FALSE(must_list && search != " ") << after << ": not listed " << search;
        }
      }
    }
  };
  agree("first sets");

  // The reader's idle time (as the catalog's after a request) brings what
  // it keeps for new searches up to the library's state; after the writes
  // without it, that is brought along by the next search.
  const auto idle_time = [&] {
    for (;;) {
      auto more = library::refresh_search_text(reader.db, 1000);
      ASSERT_TRUE(more) << more.message();
      if (!*more) break;
    }
  };
  idle_time();
  agree("idle time");

  struct Write {
    const char* what;
    bool by_reader;
    const char* sql;
    bool idle_after = false;
  };
  const std::vector<Write> writes = {
      {"insert", false, "INSERT INTO tracks (id, local_path, title, artist) VALUES (7, '/n/a.mp3', 'Música', 'ac/dc')"},
      {"retag", false, "UPDATE tracks SET title = 'Road Of Ñandú', artist = 'ΣΟΦΙΑ' WHERE id = 1", true},
      {"retag by the reader", true, "UPDATE tracks SET album = 'CANCIÓN' WHERE id = 3"},
      {"rename", false, "UPDATE tracks SET local_path = '/beat/straße.mp3' WHERE id = 5"},
      {"new id", false, "UPDATE tracks SET id = 70 WHERE id = 7", true},
      {"delete", false, "DELETE FROM tracks WHERE id IN (2, 4)"},
      {"insert into a freed id", true, "INSERT INTO tracks (id, local_path, title) VALUES (4, '/m/four.mp3', 'nada')",
       true},
      // The reader's sets are older than what the change log still holds.
      {"log pruned past the reader", false,
       "UPDATE tracks SET title = 'Black Dog' WHERE id = 3; UPDATE tracks SET title = 'plain' WHERE id = 70;"
       "DELETE FROM search_changes WHERE seq < (SELECT max(seq) FROM search_changes)"},
      {"more changes than are looked up one by one", false,
       "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5300)"
       " INSERT INTO tracks (id, local_path, title) SELECT i, '/many/' || i || '.mp3',"
       " CASE WHEN i % 2 = 1 THEN 'Black ' || i ELSE 'Música ' || i END FROM n",
       true},
      // Most of the text kept for new searches replaced at once.
      {"long titles", false,
       "WITH RECURSIVE n(i) AS (SELECT 6000 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
       " INSERT INTO tracks (id, local_path, title) SELECT i, '/long/' || i || '.mp3',"
       " 'Black ' || i || ' ' || printf('%.300c', 'x') FROM n",
       true},
      {"long titles retagged short", false, "UPDATE tracks SET title = 'Música ' || id WHERE id >= 6000"},
      {"many removals and retags", false,
       "DELETE FROM tracks WHERE id >= 100 AND id % 3 = 0;"
       "UPDATE tracks SET title = 'Straße' WHERE id = 5300 OR id BETWEEN 101 AND 140"},
  };
  for (const Write& w : writes) {
    exec_ok(w.by_reader ? reader.db : writer.db, w.sql);
    agree(w.what);
    if (w.idle_after) {
      idle_time();
      agree(std::string(w.what) + ", idle time after it");
    }
  }
  must_list = false;
  // The reader's own write, not yet committed.
  exec_ok(reader.db, "BEGIN; UPDATE tracks SET title = 'Black' WHERE id = 5");
  agree("write in an open transaction");
  exec_ok(reader.db, "COMMIT");
  agree("committed");
  // Rolled back, its change log entries go and their numbers are given
  // to the next writes.
  exec_ok(reader.db, "BEGIN; UPDATE tracks SET title = 'Canción' WHERE id = 1");
  agree("write to be rolled back");
  exec_ok(reader.db, "ROLLBACK");
  agree("rolled back");
  exec_ok(writer.db, "UPDATE tracks SET artist = 'Música' WHERE id = 5");
  agree("write after a rollback");
  // A kept row lost (a file some tool changed without the triggers) is read
  // from its track.
  exec_ok(writer.db, "DELETE FROM track_search WHERE track_id = 1");
  agree("kept row missing");

  // Folding the stale rows again changes no answer and leaves none stale.
  auto more = library::refresh_search_text(reader.db, 2);
  ASSERT_TRUE(more) << more.message();
  EXPECT_TRUE(*more);
  agree("part refreshed");
  for (;;) {
    auto again = library::refresh_search_text(reader.db, 2);
    ASSERT_TRUE(again) << again.message();
    if (!*again) break;
  }
  EXPECT_EQ(test::int_of(reader.db, "SELECT COUNT(*) FROM track_search WHERE folded IS NULL"), 0);
  EXPECT_EQ(test::int_of(reader.db,
                         "SELECT COUNT(*) FROM tracks t JOIN track_search s ON s.track_id = t.id"
                         " WHERE s.folded IS melvo_search_text(t.title, t.artist, t.album, t.local_path)"),
            test::int_of(reader.db, "SELECT COUNT(*) FROM tracks") - 1);  // the one without a kept row
  agree("refreshed");
}

// A connection's idle time copies the kept text before its first search,
// which then makes its set from the copy without a pass over the kept
// table; a connection without idle time makes that pass through a small
// page cache and leaves its own cache as it was, not filled with the kept
// table's pages. Both find what the fields give.
TEST(SearchSets, IdleTimeBeforeTheFirstSearchSparesThePassAndAPassLeavesTheCacheSmall) {
  {
    auto writer = open_db();
    // About 5 MB of kept text: more than four times the pass's cache.
    exec_ok(writer.db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000)"
            " INSERT INTO tracks (id, local_path, title) SELECT i, '/m/' || i || '.mp3',"
            " CASE WHEN i % 3 = 0 THEN 'Río ' ELSE 'Mar ' END || i || ' ' || printf('%.400c', 'x') FROM n");
    for (;;) {
      auto more = library::refresh_search_text(writer.db, 20000);
      ASSERT_TRUE(more) << more.message();
      if (!*more) break;
    }
  }
  // The statements a first search ran: one call, whose set the later
  // statements find kept (a statement walking the tracks would read their
  // pages through the usual cache).
  const auto first_search = [](library::Database& db) {
    std::vector<std::string> seen;
    {
      const library::StatementLog log(db);
      EXPECT_EQ(test::int_of(db, "SELECT melvo_in_matches('río 12', 12)"), 1);
      seen = log.statements();
    }
    return std::count_if(seen.begin(), seen.end(),
                         [](const std::string& sql) { return sql.find("melvo_note_kept") != std::string::npos; });
  };

  auto idle = open_db();
  ASSERT_TRUE(library::refresh_search_text(idle.db, 100));
  EXPECT_EQ(first_search(idle.db), 0) << "passes over the kept text";
  EXPECT_EQ(found_by(idle.db, kById, "río 12"), found_by(idle.db, kByFields, "río 12"));

  auto busy = open_db();
  exec_ok(busy.db, "PRAGMA cache_size = -16384");
  EXPECT_EQ(first_search(busy.db), 1) << "passes over the kept text";
  EXPECT_EQ(test::int_of(busy.db, "PRAGMA cache_size"), -16384);
  int used = 0;
  int highest = 0;
  ASSERT_EQ(
      sqlite3_db_status(library::DatabaseTestAccess::handle(busy.db), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0),
      SQLITE_OK);
  EXPECT_LE(used, 1024 * 1024 + 256 * 1024) << "bytes of pages the pass left in the cache";
  EXPECT_EQ(found_by(busy.db, kById, "río 12"), found_by(busy.db, kByFields, "río 12"));
}

// A track whose text is not UTF-8 fails every search that reaches it, as
// melvo_matches does, whether its kept text is stale or folded again; an
// empty search still lists it.
TEST(SearchSets, TextThatIsNotUtf8FailsTheSearchLikeTheFields) {
  auto conn = open_db();
  auto& db = conn.db;
  exec_ok(db,
          "INSERT INTO tracks (id, local_path, title) VALUES (1, '/m/a.mp3', 'Alpha'),"
          " (2, '/m/b.mp3', CAST(x'42ff' AS TEXT))");
  for (int refreshed = 0; refreshed < 2; ++refreshed) {
    SCOPED_TRACE(refreshed);
    EXPECT_EQ(found_by(db, kById, "alpha"), "failed");
    EXPECT_EQ(found_by(db, kByFields, "alpha"), "failed");
    EXPECT_EQ(found_by(db, kById, " "), "1,2");
    EXPECT_EQ(test::int_of(db, "SELECT melvo_in_matches('alpha', 1)"), 1);
    for (const char* bad : {"SELECT melvo_in_matches('b', 2)", "SELECT melvo_in_matches(CAST(x'ff' AS TEXT), 1)",
                            "SELECT melvo_in_matches(NULL, 1)"}) {
      auto stmt = db.prepare(bad);
      ASSERT_TRUE(stmt);
      EXPECT_FALSE(stmt->step()) << bad;
    }
    ASSERT_TRUE(library::refresh_search_text(db, 100));
  }
  EXPECT_EQ(test::rows_of(db, "SELECT track_id, typeof(folded) FROM track_search ORDER BY 1"),
            (std::vector<std::string>{"1|text", "2|integer"}));
}

TEST(FoldText, FollowsTheDefaultLowercaseMappingThenNfc) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AC\\DC", "ac/dc"},
      {"İ", "i\u0307"},        // one character becomes two
      {"STRAßE", "straße"},    // ß is already lower case
      {"ΟΔΟΣ", "οδοσ"},        // no final-sigma rule
      {"N\u0303o\\", "ño\\"},  // composed; backslash kept
      {"Ǆ", "ǆ"},
      // ASCII is folded eight bytes at a time: the neighbours of A-Z and of
      // the backslash stay, whatever their place in the block.
      {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`az{|}~", "@abcdefghijklmnopqrstuvwxyz[/]^_`az{|}~"},
      // Shorter than a block, byte by byte: the first and last capitals and
      // their neighbours, before and after a non-ASCII letter.
      {"@AZ[`z{", "@az[`z{"},
      {"\u00C9@AZ[`z{", "\u00E9@az[`z{"},
      // Non-ASCII found late: the text is folded again, keeping backslashes.
      {"LONG\\ASCII\\PREFIX\\É", "long\\ascii\\prefix\\é"},
      {"ABCDEFGH\u00C9IJKLMNOPQRSTUVW\u0130\\", "abcdefgh\u00E9ijklmnopqrstuvwi\u0307\\"},
  };
  for (const auto& [input, folded] : cases) {
    std::string out = "prefix:";
    fold_text(input, out);
    EXPECT_EQ(out, "prefix:" + folded) << input;
  }
}

TEST(FoldText, LatinShortcutAgreesWithTheGeneralMapping) {
  // Text below U+0300 takes a character-by-character shortcut; it must give
  // what lowercase mapping plus NFC gives, letter by letter and in words,
  // from its first character to its last, and so must the combining marks
  // just past it, which take the general path and join the letter before.
  std::string all;
  for (char32_t cp = 0x7F; cp < 0x370; ++cp) {
    const QString one = QString::fromUcs4(&cp, 1);
    const std::string utf8 = one.toStdString();
    std::string out;
    fold_text(utf8, out);
    EXPECT_EQ(out, one.toLower().normalized(QString::NormalizationForm_C).toStdString())
        << std::hex << static_cast<unsigned>(cp);
    all += utf8;
    all += "Ab\\";
  }
  std::string out;
  fold_text(all, out);
  EXPECT_EQ(out, QString::fromStdString(all).toLower().normalized(QString::NormalizationForm_C).toStdString());
}

}  // namespace
}  // namespace melvo::app
