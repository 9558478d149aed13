#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "app/playlists/queue_table.h"
#include "locale/language.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

using queue_view::move_queue_position;

class QueueTest : public ::testing::Test {
 protected:
  // Queued paths under the music folder, named by letter.
  std::string p(const std::string& name) { return (f.music / (name + ".mp3")).string(); }
  std::vector<std::string> ps(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(p(n));
    return out;
  }
  void queue_letters(const std::string& letters) {
    for (char c : letters) f.add_track(p(std::string(1, c)), std::string(1, c));
    std::vector<std::string> paths;
    for (char c : letters) paths.push_back(p(std::string(1, c)));
    f.queue(paths);
  }
  PlaylistsFixture f;
};

TEST_F(QueueTest, DraggingKeepsPositionsDenseAndSelectsTheMovedSong) {
  struct Case {
    std::string moved, target;
    bool after;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a", "d", true, {"b", "c", "d", "a"}},  {"a", "d", false, {"b", "c", "a", "d"}},
      {"d", "a", false, {"d", "a", "b", "c"}}, {"d", "b", true, {"a", "b", "d", "c"}},
      {"b", "b", true, {"a", "b", "c", "d"}},  {"c", "a", true, {"a", "c", "b", "d"}},
  };
  queue_letters("abcd");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved + " onto " + c.target + (c.after ? " after" : " before"));
    f.exec("DELETE FROM queue");
    f.queue(ps({"a", "b", "c", "d"}));
    f.host.notices.clear();
    f.queue_handlers.move_queued_song(p(c.moved), p(c.target), c.after);
    EXPECT_EQ(f.queue_paths(), ps(c.expected));
    EXPECT_EQ(f.state.queue_selected_path, p(c.moved));
    EXPECT_TRUE(f.host.notices.empty());
    EXPECT_EQ(f.state.queue_panel_paths, ps(c.expected));
  }
}

TEST_F(QueueTest, MovingByPositionRefusesEveryPositionOutsideTheQueue) {
  queue_letters("abcd");
  struct Case {
    std::int64_t from, to;
    bool moved;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {3, 1, true, {"a", "d", "b", "c"}},   {0, 2, true, {"b", "c", "a", "d"}},  {0, 3, true, {"b", "c", "d", "a"}},
      {0, 4, false, {"a", "b", "c", "d"}},  {4, 0, false, {"a", "b", "c", "d"}}, {-1, 2, false, {"a", "b", "c", "d"}},
      {1, -1, false, {"a", "b", "c", "d"}}, {2, 2, true, {"a", "b", "c", "d"}},  {7, 7, false, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    f.exec("DELETE FROM queue");
    f.queue(ps({"a", "b", "c", "d"}));
    auto r = move_queue_position(f.db(), c.from, c.to);
    ASSERT_TRUE(r.is_ok()) << r.message();
    EXPECT_EQ(*r, c.moved);
    EXPECT_EQ(f.queue_paths(), ps(c.expected));
  }
}

TEST_F(QueueTest, AFailedMoveLeavesTheQueueAsItWas) {
  queue_letters("abcd");
  // The last step of the move is refused by the database.
  f.exec("CREATE TRIGGER refuse BEFORE INSERT ON queue BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.queue_handlers.move_queued_song(p("c"), p("a"), false);
  EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c", "d"}));
  EXPECT_EQ(f.host.last_notice(), "No se pudo guardar el orden de la cola; vuelve a intentarlo");
  EXPECT_NE(read_file(dirs().config_home / "melvo" / "errors.log").find("library_write_failed"), std::string::npos);
}

TEST_F(QueueTest, DragGuards) {
  queue_letters("abc");
  f.host.playing.track_starting = true;
  f.queue_handlers.move_queued_song(p("a"), p("c"), true);
  EXPECT_EQ(f.host.last_notice(), "Espera a que comience la canción para reordenar la cola");
  f.host.playing.track_starting = false;
  f.queue_handlers.move_queued_song(p("zz"), p("c"), true);
  EXPECT_EQ(f.host.last_notice(), "La cola cambió; vuelve a seleccionar la canción");
  EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c"}));
}

TEST_F(QueueTest, MoveToHead) {
  queue_letters("abcd");
  f.queue_handlers.move_to_queue_head(p("a"));
  EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c", "d"}));
  f.queue_handlers.move_to_queue_head(p("c"));
  EXPECT_EQ(f.queue_paths(), ps({"c", "a", "b", "d"}));
  EXPECT_EQ(f.state.playback_source, "c.mp3");
}

TEST_F(QueueTest, KeyboardStepsMoveTheWindowInStepsOfFive) {
  std::string letters = "abcdefghijklmnopqrst";  // 20 songs
  queue_letters(letters);
  struct Case {
    int offset;
    std::string selected;
    int direction;
    int expected_offset;
    int focused;
  };
  const std::vector<Case> cases = {
      {0, "o", 1, 15, 0},   // position 14 → 15
      {0, "n", 1, 0, 14},   // 13 → 14
      {15, "i", -1, 5, 2},  // 8 → 7
      {0, "a", -1, 0, 0},   // the head stays selected
      {15, "t", 1, 15, 4},  // the last song stays selected
      {10, "", 1, 10, 0},   // nothing selected: the window's first row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    f.state.queue_window_start = c.offset;
    f.state.queue_selected_path = c.selected.empty() ? "" : p(c.selected);
    f.host.focused_rows.clear();
    f.queue_handlers.step_queue_selection(c.direction, false);
    EXPECT_EQ(f.state.queue_window_start, c.expected_offset);
    ASSERT_EQ(f.host.focused_rows.size(), 1u);
    EXPECT_EQ(f.host.focused_rows[0], c.focused);
  }
  EXPECT_EQ(f.queue_paths().size(), letters.size());
}

TEST_F(QueueTest, KeyboardMoveCarriesTheSelectedSong) {
  queue_letters("abc");
  f.state.queue_selected_path = p("b");
  f.queue_handlers.step_queue_selection(-1, true);
  EXPECT_EQ(f.queue_paths(), ps({"b", "a", "c"}));
  EXPECT_EQ(f.state.queue_selected_path, p("b"));
  f.queue_handlers.step_queue_selection(-1, true);  // already the head
  EXPECT_EQ(f.queue_paths(), ps({"b", "a", "c"}));
  f.host.playing.track_starting = true;
  f.queue_handlers.step_queue_selection(1, true);
  EXPECT_EQ(f.queue_paths(), ps({"b", "a", "c"}));
  EXPECT_EQ(f.host.last_notice(), "Espera a que comience la canción para reordenar la cola");
}

TEST_F(QueueTest, RemoveAndRestore) {
  queue_letters("abc");
  f.queue_handlers.remove_from_queue(1);
  EXPECT_EQ(f.queue_paths(), ps({"a", "c"}));
  EXPECT_EQ(f.state.queue.removed_path, p("b"));
  EXPECT_EQ(f.state.queue.removed_position, 1);
  EXPECT_EQ(f.state.queue.notice, "Canción quitada de la cola");
  EXPECT_EQ(f.host.last_notice(), "Canción quitada de la cola");
  EXPECT_EQ(f.owner.length(), 2);
  f.queue_handlers.restore_removed_track();
  EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c"}));
  EXPECT_TRUE(f.state.queue.removed_path.empty());
  EXPECT_EQ(f.state.queue.notice, "Canción restaurada en la cola");

  // The queue shrank meanwhile: the song goes to the end.
  f.queue_handlers.remove_from_queue(2);
  f.queue_handlers.remove_from_queue(0);  // a: the undo record now names a at 0
  f.queue_handlers.remove_from_queue(0);
  f.queue({p("b")});
  f.state.queue.removed_position = 5;
  f.queue_handlers.restore_removed_track();
  EXPECT_EQ(f.queue_paths(), ps({"b"}));  // b was queued again: one copy
  EXPECT_EQ(f.state.queue.notice, "Canción restaurada en la cola");
}

TEST_F(QueueTest, RestoreClampsToTheEnd) {
  queue_letters("abcd");
  f.queue_handlers.remove_from_queue(3);
  f.queue_handlers.remove_from_queue(0);  // undo record: a at 0
  f.state.queue.removed_position = 9;
  f.queue_handlers.restore_removed_track();
  EXPECT_EQ(f.queue_paths(), ps({"b", "c", "a"}));
}

TEST_F(QueueTest, RestoreFailureKeepsTheUndoRecord) {
  queue_letters("ab");
  f.queue_handlers.remove_from_queue(0);
  f.exec("CREATE TRIGGER refuse BEFORE INSERT ON queue BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.queue_handlers.restore_removed_track();
  EXPECT_EQ(f.state.queue.notice, "No se pudo restaurar la canción");
  EXPECT_EQ(f.state.queue.removed_path, p("a"));
  EXPECT_EQ(f.queue_paths(), ps({"b"}));
}

// After removals at the head, in the middle and at the end, moves into the
// first and the last slot, a restore, appends, a drop and a save, the
// stored positions are 0..n-1 in queue order and every reader sees them
// (queue_paths checks both).
TEST_F(QueueTest, PositionsAreZeroToNAfterEveryRemovalAndMove) {
  queue_letters("abcdefgh");
  struct Step {
    std::string what;
    std::function<void()> act;
    std::string expected;
  };
  const auto remove = [&](std::int64_t at) {
    return [&, at] { ASSERT_TRUE(*queue_view::remove_position(f.db(), at)); };
  };
  const auto move = [&](std::int64_t from, std::int64_t to) {
    return [&, from, to] { ASSERT_TRUE(*move_queue_position(f.db(), from, to)); };
  };
  const std::vector<Step> steps = {
      {"the head, as a song starts", remove(0), "bcdefgh"},
      {"the head again", remove(0), "cdefgh"},
      {"the last", remove(5), "cdefg"},
      {"the second", remove(1), "cefg"},
      {"next to last", remove(2), "ceg"},
      {"the last into the first slot", move(2, 0), "gce"},
      {"the first into the last slot", move(0, 2), "ceg"},
      {"an append",
       [&] {
         f.queue({p("d"), p("f"), p("h"), p("b")});
       },
       "cegdfhb"},
      {"a middle move towards the head", move(5, 2), "cehgdfb"},
      {"a middle move towards the tail", move(1, 4), "chgdefb"},
      {"a middle move by one", move(3, 4), "chgedfb"},
      {"the head and the last", remove(6), "chgedf"},
      {"the new head", remove(0), "hgedf"},
      {"a restore at the head", [&] { ASSERT_TRUE(*queue_view::insert_at_position(f.db(), p("a"), 0)); }, "ahgedf"},
      {"a restore at the end", [&] { ASSERT_TRUE(*queue_view::insert_at_position(f.db(), p("b"), 9)); }, "ahgedfb"},
      {"a restore between two", [&] { ASSERT_TRUE(*queue_view::insert_at_position(f.db(), p("c"), 3)); }, "ahgcedfb"},
      {"a drop in the middle", [&] { ASSERT_TRUE(queue_view::drop_queued_path(f.db(), p("e"))); }, "ahgcdfb"},
      {"the head", remove(0), "hgcdfb"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    std::vector<std::string> expected;
    for (char c : step.expected) expected.push_back(p(std::string(1, c)));
    EXPECT_EQ(f.queue_paths(), expected);
  }

  // Saved as a playlist, the queue keeps its positions.
  ASSERT_TRUE(*queue_view::copy_queue_to_playlist(f.db(), "Cola"));
  EXPECT_EQ(f.playlist_positions(f.count("SELECT id FROM playlists WHERE name = 'Cola'")),
            (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
}

// Every way the program takes one song out of the queue, at its first, a
// middle and its last position of 0..4, leaves 0..3 in order; the queue
// view's undo puts the song back at its place.
TEST_F(QueueTest, EveryRemovalMovesTheRestUpAndTheUndoPutsTheSongBack) {
  using Way = std::function<void(PlaylistsFixture&, const std::string&, std::int64_t)>;
  const std::vector<std::pair<std::string, Way>> ways = {
      {"the queue view's menu",
       [](PlaylistsFixture& fx, const std::string&, std::int64_t at) { fx.queue_handlers.remove_from_queue(at); }},
      {"the side panel's row", [](PlaylistsFixture& fx, const std::string& path,
                                  std::int64_t) { fx.queue_handlers.emit_queue_position(path); }},
      {"a failed start from the queue",
       [](PlaylistsFixture& fx, const std::string& path, std::int64_t) { ASSERT_TRUE(*fx.owner.remove_path(path)); }},
      {"an exclusion from the library",
       [](PlaylistsFixture& fx, const std::string& path, std::int64_t) {
         ASSERT_TRUE(fx.owner.drop_path_in_transaction(fx.db(), path));
       }},
  };
  const std::string letters = "abcde";
  for (char c : letters) f.add_track(p(std::string(1, c)), std::string(1, c));
  for (const auto& [way, remove] : ways) {
    for (const std::int64_t at : {0, 2, 4}) {
      SCOPED_TRACE(way + ", position " + std::to_string(at));
      f.exec("DELETE FROM queue");
      f.queue(ps({"a", "b", "c", "d", "e"}));
      const std::string removed = p(std::string(1, letters[static_cast<std::size_t>(at)]));
      remove(f, removed, at);
      std::string left = letters;
      left.erase(static_cast<std::size_t>(at), 1);
      std::vector<std::string> expected;
      for (char c : left) expected.push_back(p(std::string(1, c)));
      EXPECT_EQ(f.queue_paths(), expected);
      if (way != "the queue view's menu") continue;
      f.queue_handlers.restore_removed_track();
      EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c", "d", "e"}));
    }
  }
}

// A queue an older build stored with its head past 0 reads from its head,
// through every change.
TEST_F(QueueTest, AStoredQueueStartingPastZeroReadsFromItsHeadThroughEveryChange) {
  for (char c : std::string("abcd")) f.add_track(p(std::string(1, c)), std::string(1, c));
  const auto stored_gap = [&] {
    f.exec("DELETE FROM queue");
    f.exec("INSERT INTO queue(position, path) VALUES (3, '" + p("a") + "'), (4, '" + p("b") + "'), (5, '" + p("c") +
           "')");
  };
  stored_gap();
  EXPECT_EQ(*queue_view::queue_length(f.db()), 3);
  EXPECT_EQ(*queue_view::path_at_position(f.db(), 0), p("a"));
  EXPECT_EQ(*queue_view::position_of_path(f.db(), p("c")), 2);
  const std::vector<std::tuple<std::string, std::function<void()>, std::vector<std::string>>> changes = {
      {"a removal", [&] { ASSERT_TRUE(*queue_view::remove_position(f.db(), 1)); }, ps({"a", "c"})},
      {"a move", [&] { ASSERT_TRUE(*move_queue_position(f.db(), 2, 0)); }, ps({"c", "a", "b"})},
      {"a drag before the head", [&] { f.queue_handlers.move_queued_song(p("b"), p("a"), false); },
       ps({"b", "a", "c"})},
      {"a drag after the last", [&] { f.queue_handlers.move_queued_song(p("a"), p("c"), true); }, ps({"b", "c", "a"})},
      {"a drag between two", [&] { f.queue_handlers.move_queued_song(p("c"), p("a"), true); }, ps({"a", "c", "b"})},
      {"a step towards the tail",
       [&] {
         f.state.queue_selected_path = p("a");
         f.queue_handlers.step_queue_selection(1, true);
       },
       ps({"b", "a", "c"})},
      {"a step past the head",
       [&] {
         f.state.queue_selected_path = p("a");
         f.queue_handlers.step_queue_selection(-1, true);
       },
       ps({"a", "b", "c"})},
      {"a restore", [&] { ASSERT_TRUE(*queue_view::insert_at_position(f.db(), p("d"), 1)); }, ps({"a", "d", "b", "c"})},
      {"a drop", [&] { ASSERT_TRUE(queue_view::drop_queued_path(f.db(), p("a"))); }, ps({"b", "c"})},
  };
  for (const auto& [what, change, expected] : changes) {
    SCOPED_TRACE(what);
    stored_gap();
    change();
    EXPECT_EQ(f.queue_paths(), expected);
  }
}

// Each change of a 100,000-song queue, as the program makes it, writes a
// handful of rows, as in a short queue, and the places still read 0..n-1
// in order afterwards, at both ends and around the change.
TEST_F(QueueTest, AChangeOfALongQueueWritesAHandfulOfRows) {
  constexpr std::int64_t kSongs = 100000;
  const auto song = [](std::int64_t k) {
    std::string digits = std::to_string(k);
    return "/q/" + std::string(6 - digits.size(), '0') + digits + ".mp3";
  };
  f.exec(
      "WITH RECURSIVE i(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM i WHERE k + 1 < 100000) "
      "INSERT INTO queue(position, path) SELECT k, '/q/' || printf('%06d', k) || '.mp3' FROM i");
  f.owner.written();
  std::vector<std::string> order;
  for (std::int64_t k = 0; k < kSongs; ++k) order.push_back(song(k));
  const std::int64_t added = f.add_track("/q/added.mp3", "Añadida");
  const auto at = [&](std::size_t i) { return static_cast<std::int64_t>(i); };
  struct Step {
    std::string what;
    std::function<void()> act;
    std::function<void()> expect;
    // A drag shifts the songs between its two places, twice each (through
    // a parking place): a few for a drag across a page.
    std::int64_t most_rows = 2;
  };
  std::string removed;
  std::size_t removed_at = 0;
  const auto remove_at = [&](std::function<std::size_t()> where) {
    return [&, where] {
      removed_at = where();
      removed = order[removed_at];
      f.queue_handlers.remove_from_queue(at(removed_at));
    };
  };
  const auto forget = [&] { order.erase(order.begin() + at(removed_at)); };
  const auto undo = [&] { order.insert(order.begin() + at(removed_at), removed); };
  const std::vector<Step> steps = {
      {"a song change takes the head", [&] { ASSERT_TRUE(*f.owner.remove_path(order.front())); },
       [&] { order.erase(order.begin()); }},
      {"a removal at the start", remove_at([] { return std::size_t{0}; }), forget},
      {"its undo", [&] { f.queue_handlers.restore_removed_track(); }, undo},
      {"a removal in the middle", remove_at([&] { return order.size() / 2; }), forget},
      {"its undo", [&] { f.queue_handlers.restore_removed_track(); }, undo},
      {"a removal at the end", remove_at([&] { return order.size() - 1; }), forget},
      {"its undo", [&] { f.queue_handlers.restore_removed_track(); }, undo},
      {"an add", [&] { ASSERT_TRUE(*f.owner.append_track(added)); }, [&] { order.push_back("/q/added.mp3"); }},
      {"a drag in the middle, towards the head",
       [&] { f.queue_handlers.move_queued_song(order[50010], order[50002], false); },
       [&] {
         const std::string moved = order[50010];
         order.erase(order.begin() + 50010);
         order.insert(order.begin() + 50002, moved);
       },
       2 + 2 * 8},
      {"a drag in the middle, towards the tail",
       [&] { f.queue_handlers.move_queued_song(order[40000], order[40020], true); },
       [&] {
         const std::string moved = order[40000];
         order.erase(order.begin() + 40000);
         order.insert(order.begin() + 40020, moved);
       },
       2 + 2 * 20},
      {"a song far down moved to the head", [&] { f.queue_handlers.move_to_queue_head(order[70000]); },
       [&] {
         const std::string moved = order[70000];
         order.erase(order.begin() + 70000);
         order.insert(order.begin(), moved);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::int64_t before = f.db().total_changes();
    step.act();
    step.expect();
    EXPECT_LE(f.db().total_changes() - before, step.most_rows) << "rows written";
    EXPECT_EQ(f.owner.length(), at(order.size()));
    EXPECT_EQ(*queue_view::queue_length(f.db()), at(order.size()));
    auto stored = f.db().prepare("SELECT path FROM queue ORDER BY position");
    std::vector<std::string> read;
    while (*stored->step()) read.push_back(stored->column_text(0));
    ASSERT_EQ(read, order);
    const std::size_t last = order.size() - 1;
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, removed_at, removed_at + 1, std::size_t{50002},
                                std::size_t{40020}, last - 1, last}) {
      if (i > last) continue;
      EXPECT_EQ(*queue_view::path_at_position(f.db(), at(i)), order[i]) << i;
      EXPECT_EQ(*queue_view::position_of_path(f.db(), order[i]), at(i)) << i;
    }
    EXPECT_EQ(*queue_view::path_at_position(f.db(), at(order.size())), std::nullopt);
    const std::size_t from = removed_at > 10 ? removed_at - 10 : 0;
    auto page = queue_view::query_queue_page(f.db(), "", at(from));
    ASSERT_TRUE(page.is_ok());
    for (std::size_t i = 0; i < page->size(); ++i) {
      EXPECT_EQ((*page)[i].position, at(from + i));
      EXPECT_EQ((*page)[i].path, order[from + i]);
    }
    // A search's matches, before and around the change, at their places.
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i].find("05000") != std::string::npos) matches.push_back(i);
    auto found = queue_view::query_queue_page(f.db(), "05000", 0);
    ASSERT_TRUE(found.is_ok());
    ASSERT_EQ(found->size(), matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
      EXPECT_EQ((*found)[i].position, at(matches[i])) << (*found)[i].path;
      EXPECT_EQ((*found)[i].path, order[matches[i]]);
    }
  }
}

TEST_F(QueueTest, HeadLineFollowsRemovals) {
  queue_letters("ab");
  f.queue_handlers.remove_from_queue(0);
  EXPECT_EQ(f.state.playback_source, "b.mp3");
  f.queue_handlers.remove_from_queue(-3);  // read as 0
  EXPECT_EQ(f.queue_paths(), std::vector<std::string>{});
  EXPECT_EQ(f.state.playback_source, "Selección aleatoria de la biblioteca");
  EXPECT_EQ(queue_view::playback_source_text(std::string("/m/\xff.mp3")), "Archivo local");
}

TEST_F(QueueTest, RemoveGuardsAndPositionLookups) {
  queue_letters("abc");
  f.host.playing.track_starting = true;
  f.queue_handlers.remove_from_queue(0);
  EXPECT_EQ(f.queue_paths(), ps({"a", "b", "c"}));
  f.host.playing.track_starting = false;
  f.queue_handlers.remove_from_queue(7);
  EXPECT_TRUE(f.host.notices.empty());
  f.queue_handlers.emit_queue_position(p("c"));
  EXPECT_EQ(f.queue_paths(), ps({"a", "b"}));
  f.queue_handlers.emit_queue_position(p("zz"));
  EXPECT_EQ(f.queue_paths(), ps({"a", "b"}));
  auto none = queue_view::position_of_path(f.db(), "/m/\xff\xfe.mp3");
  ASSERT_TRUE(none.is_ok());
  EXPECT_FALSE(none->has_value());
}

TEST_F(QueueTest, ClearEndsTheUndo) {
  queue_letters("abc");
  f.queue_handlers.remove_from_queue(0);
  f.host.playing.has_collection = false;
  f.queue_handlers.clear_queue();
  EXPECT_TRUE(f.queue_paths().empty());
  EXPECT_TRUE(f.state.queue.removed_path.empty());
  EXPECT_EQ(f.state.queue.notice, "Cola vaciada");
  EXPECT_FALSE(f.state.track_loaded);
  EXPECT_FALSE(f.state.can_go_next);
  f.queue_handlers.restore_removed_track();
  EXPECT_TRUE(f.queue_paths().empty());

  f.queue({p("a")});
  f.host.playing.track_starting = true;
  f.queue_handlers.clear_queue();
  EXPECT_EQ(f.host.last_notice(), "Espera a que empiece la canción para vaciar la cola");
  EXPECT_EQ(f.queue_paths(), ps({"a"}));
}

TEST_F(QueueTest, SavingTheQueueAsAPlaylist) {
  queue_letters("abc");
  f.queue({"/not/in/library.mp3"});
  f.queue_handlers.move_queued_song("/not/in/library.mp3", p("a"), true);  // a, x, b, c
  const std::string failed = "No se pudo guardar la cola. Comprueba el nombre y que haya canciones pendientes";
  for (const std::string& bad : {std::string(81, 'n'), std::string("   "), std::string()}) {
    f.queue_handlers.save_queue_as_playlist(bad);
    EXPECT_EQ(f.host.last_notice(), failed);
  }
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 0);

  f.host.browse.current_view = catalog::ViewKey::Playlists;
  f.queue_handlers.save_queue_as_playlist("  " + std::string(80, 'n') + "  ");
  EXPECT_EQ(f.state.queue.notice, "Cola guardada como PlayList");
  EXPECT_EQ(f.host.refreshes, std::vector<std::int64_t>{0});
  auto stmt = f.db().prepare("SELECT id, name FROM playlists");
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->column_text(1), std::string(80, 'n'));
  // The queue's own positions: the path outside the library leaves a gap.
  EXPECT_EQ(f.playlist_positions(stmt->column_int(0)), (std::vector<std::int64_t>{0, 2, 3}));
  EXPECT_EQ(f.playlist_tracks(stmt->column_int(0)).size(), 3u);

  f.queue_handlers.save_queue_as_playlist(std::string(80, 'N'));  // same name in another case
  EXPECT_EQ(f.host.last_notice(), failed);
  f.exec("DELETE FROM queue");
  f.queue_handlers.save_queue_as_playlist("Empty");
  EXPECT_EQ(f.host.last_notice(), failed);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 1);
}

TEST_F(QueueTest, RevealFailureShowsInTheNoticeBar) {
  f.host.reveal_answer = false;
  f.queue_handlers.reveal_queue_item("/x/y.mp3");
  EXPECT_EQ(f.host.revealed, std::vector<std::string>{"/x/y.mp3"});
  EXPECT_EQ(f.state.queue.notice, "No se pudo abrir la ubicación del archivo");
}

TEST_F(QueueTest, ViewPageFiltersPagesAndMarksMissingFiles) {
  for (int i = 0; i < 31; ++i) {
    const std::string path = p("song" + std::to_string(100 + i));
    f.add_track(path, "Title " + std::to_string(100 + i), true, ", artist, duration_seconds",
                ", 'Artist', " + std::to_string(180 + i));
    f.queue({path});
  }
  f.queue({"/gone/a.b.mp3"});  // no library row, no file
  f.state.queue.view_open = true;
  f.queue_handlers.reload_queue_page();
  EXPECT_EQ(f.state.queue.rows.size(), 30u);
  EXPECT_TRUE(f.state.queue.has_next_page);
  EXPECT_EQ(f.state.queue.rows[7], (playlists::QueueRow{"Artist", "3:07", p("song107"), "Title 107", 7, true}));

  f.state.queue.page_offset = 30;
  f.queue_handlers.reload_queue_page();
  ASSERT_EQ(f.state.queue.rows.size(), 2u);
  EXPECT_FALSE(f.state.queue.has_next_page);
  EXPECT_EQ(f.state.queue.rows[1], (playlists::QueueRow{"", "", "/gone/a.b.mp3", "a.b", 31, false}));

  // A search finds a path without a library row; an offset past the end resets.
  f.state.queue.filter_text = "  gone ";
  f.state.queue.page_offset = 60;
  f.queue_handlers.reload_queue_page();
  EXPECT_EQ(f.state.queue.page_offset, 0);
  ASSERT_EQ(f.state.queue.rows.size(), 1u);
  EXPECT_EQ(f.state.queue.rows[0].path, "/gone/a.b.mp3");
}

// The queue's search finds exactly the songs its fields match, in queue
// order, whether the queue holds the library or a few of its songs, and
// after a song is retagged. The expected rows come from the fields
// themselves.
TEST_F(QueueTest, SearchFindsWhatTheFieldsMatchForAnyQueueLength) {
  struct Song {
    std::string name, title, artist, album;
  };
  const std::vector<Song> songs = {
      {"a", "Canción del Río", "Zoë", "Mar"}, {"b", "RIVER night", "Ñandú", "Río"}, {"c", "Otra", "Ana", "Canción"},
      {"d", "Plain", "Bob", "Night Road"},    {"e", "İstanbul", "Çelik", "Kış"},    {"f", "Nada", "Nadie", "Ningún"},
  };
  for (const Song& s : songs) {
    f.add_track(p("lib/" + s.name), s.title, true, ", artist, album", ", '" + s.artist + "', '" + s.album + "'");
  }
  const std::vector<std::string> searches = {"río",  "RÍO night", "canción", "zoë", "lib/b", "i\u0307stanbul",
                                             "gone", "nad nin",   "x y",     "mp3"};
  const auto expected = [&](const std::string& search) {
    auto stmt = f.db().prepare(
        "SELECT q.path FROM queue q LEFT JOIN tracks t ON t.local_path = q.path "
        "WHERE melvo_matches(?1, t.title, t.artist, t.album, q.path) ORDER BY q.position");
    EXPECT_TRUE(stmt.is_ok());
    stmt->bind(1, search);
    auto rows = stmt->read_texts();
    EXPECT_TRUE(rows.is_ok());
    return *rows;
  };
  const auto found = [&](const std::string& search) {
    auto page = queue_view::query_queue_page(f.db(), search, 0);
    EXPECT_TRUE(page.is_ok()) << page.message();
    std::vector<std::string> paths;
    for (const auto& row : *page) paths.push_back(row.path);
    return paths;
  };
  const auto check = [&](const std::string& queue) {
    for (const std::string& search : searches) {
      SCOPED_TRACE(queue + ": " + search);
      EXPECT_EQ(found(search), expected(search));
    }
  };
  // The whole library, backwards, and a path that is no library track.
  f.queue(ps({"lib/f", "lib/e", "lib/d", "lib/c", "lib/b", "lib/a"}));
  f.queue({"/gone/río.mp3"});
  check("whole library");
  EXPECT_EQ(found("río"), (std::vector<std::string>{p("lib/b"), p("lib/a"), "/gone/río.mp3"}));
  f.exec("UPDATE tracks SET title = 'Nadie en el río' WHERE local_path = '" + p("lib/d") + "'");
  check("whole library, retagged");
  EXPECT_EQ(found("río").size(), 4u);

  ASSERT_TRUE(queue_view::clear_queue(f.db()).is_ok());
  f.queue(ps({"lib/d", "lib/a"}));
  check("two songs");
  EXPECT_EQ(found("río"), (std::vector<std::string>{p("lib/d"), p("lib/a")}));
}

TEST_F(QueueTest, SidePanelWindowAndMissingFiles) {
  // The panel's parallel lists, read back as one record per row, so a field
  // dropped or taken from a neighbour shows.
  using PanelRow = std::tuple<std::string, std::string, std::string, std::string, bool>;
  const auto panel = [&] {
    std::vector<PanelRow> rows;
    const auto& s = f.state;
    EXPECT_EQ(s.queue_panel_covers.size(), s.queue_panel_titles.size());
    for (std::size_t i = 0; i < s.queue_panel_titles.size(); ++i)
      rows.emplace_back(s.queue_panel_titles.at(i), s.queue_panel_subtitles.at(i), s.queue_panel_durations.at(i),
                        s.queue_panel_paths.at(i), s.queue_panel_flags.at(i));
    return rows;
  };
  f.add_track(p("a"), "Alba", true, ", artist, duration_seconds", ", 'Ana', 61");
  for (char c : std::string("bcdefghij")) f.add_track(p(std::string(1, c)), std::string(1, c));
  f.add_track(p("k"), "Kilo", true, ", artist, duration_seconds", ", 'Kay', 201");
  f.add_track(p("l"), "Lima", true, ", duration_seconds", ", 62");  // a duration without an artist
  f.queue(ps({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  f.queue({"/gone/a.b.mp3"});
  f.queue_handlers.rebuild_queue_model(20);
  EXPECT_EQ(f.state.queue_window_start, 10);
  EXPECT_EQ(f.owner.length(), 13);
  EXPECT_EQ(panel(), (std::vector<PanelRow>{
                         {"Kilo", "Kay", "3:21", p("k"), false},
                         {"Lima", "", "1:02", p("l"), false},
                         {"a.b · archivo no disponible", "Archivo no disponible", "", "/gone/a.b.mp3", false},
                     }));
  f.queue_handlers.rebuild_queue_model(0);
  EXPECT_EQ(f.state.queue_window_start, 0);
  const auto whole = panel();
  ASSERT_EQ(whole.size(), 13u);
  EXPECT_EQ(whole.front(), (PanelRow{"Alba", "Ana", "1:01", p("a"), false}));
  EXPECT_EQ(whole[1], (PanelRow{"b", "", "", p("b"), false}));
  // The missing file's texts come from the translation table like any other.
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::English));
  f.queue_handlers.rebuild_queue_model(20);
  locale::apply_language(locale::LanguagePreference::Spanish);
  EXPECT_EQ(panel(), (std::vector<PanelRow>{
                         {"Kilo", "Kay", "3:21", p("k"), false},
                         {"Lima", "", "1:02", p("l"), false},
                         {"a.b · file unavailable", "File unavailable", "", "/gone/a.b.mp3", false},
                     }));

  f.exec("DELETE FROM queue");
  f.owner.written();
  f.queue_handlers.queue_refresh();
  EXPECT_TRUE(f.state.queue_panel_titles.empty());
  EXPECT_EQ(f.state.queue_window_start, 0);
  EXPECT_EQ(f.owner.length(), 0);
}

TEST(QueueText, RowLookup) {
  std::vector<playlists::QueueRow> rows(3);
  rows[0].path = "/a";
  rows[1].path = rows[2].path = "/b";
  EXPECT_EQ(queue_view::row_of_path("/b", rows), 1);
  EXPECT_EQ(queue_view::row_of_path("/c", rows), -1);
}

TEST(QueueNoLibrary, HandlersDoNothingOrReport) {
  NoLibrary n;
  n.queue_handlers.move_queued_song("/a", "/b", false);
  n.queue_handlers.remove_from_queue(0);
  n.queue_handlers.step_queue_selection(1, false);
  EXPECT_TRUE(n.host.notices.empty());
  n.state.queue.removed_path = "/a";
  n.queue_handlers.restore_removed_track();
  EXPECT_EQ(n.state.queue.notice, "No se pudo restaurar la canción");
  n.queue_handlers.clear_queue();
  EXPECT_EQ(n.host.last_notice(), "No se pudo vaciar la cola");
}

}  // namespace
}  // namespace melvo::test
