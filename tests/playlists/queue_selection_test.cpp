// The queue view's keyboard selection, driven key by key against the real
// queue logic on a real library file: each case starts from a queue, a page
// and a selection, presses one key and checks what the view handled, what
// it selected, which page it shows and the queue left in the database.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/panel_state.h"
#include "globals/state_globals.h"
#include "playlists/fixture.h"
#include "queue_view/queue_selection.h"

namespace melvo::test {
namespace {

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// The queue view's global as the window's wiring keeps it: its signals run
// the queue handlers and every handler's page is copied back before the
// signal returns.
class QueueSelectionTest : public ::testing::Test {
 protected:
  QueueSelectionTest() {
    f.state.queue.view_open = true;
    selection.set_queue_state(&global);
    selection.setProperty("row_height", 42);
    selection.setProperty("visible_height", 420);
    QObject::connect(&global, &ui::QueueState::reload_page, &global,
                     [this] { run([&] { f.queue_handlers.reload_queue_page(); }); });
    QObject::connect(&global, &ui::QueueState::position_of_path, &global, [this](const QString& path) {
      run([&] { f.queue_handlers.emit_queue_position(path.toStdString()); });
    });
    QObject::connect(&selection, &ui::QueueSelection::move_song, &global,
                     [this](const QString& path, const QString& target, bool after) {
                       ++moves;
                       run([&] { f.queue_handlers.move_queued_song(path.toStdString(), target.toStdString(), after); });
                     });
  }

  template <typename F>
  void run(F&& handler) {
    f.state.queue.filter_text = global.property("filter_text").toString().toStdString();
    f.state.queue.page_offset = global.property("page_offset").toInt();
    handler();
    global.rows()->replace(app::queue_row_records(f.state.queue.rows));
    global.setProperty("page_offset", f.state.queue.page_offset);
    global.setProperty("has_next_page", f.state.queue.has_next_page);
  }

  static std::string name(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "s%02d", i);
    return buf;
  }
  std::string path(int i) const { return (f.music / (name(i) + ".wav")).string(); }
  // Queues songs 0..n-1 and shows the page at `offset`.
  void queue_songs(int n, int offset) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(path(i));
    f.queue(paths);
    global.setProperty("page_offset", offset);
    emit global.reload_page();
  }
  // The queue as song numbers.
  std::vector<int> queued() {
    std::vector<int> out;
    for (const std::string& p : f.queue_paths()) out.push_back(std::stoi(p.substr(p.size() - 6, 2)));
    return out;
  }
  QString selected() const { return selection.selected_path(); }

  PlaylistsFixture f;
  ui::QueueState global;
  ui::QueueSelection selection;
  int moves = 0;
};

// What a key does: -1 as a song number means no song (nothing selected).
struct KeyCase {
  const char* what;
  int songs, offset, selected;
  bool moving;
  int key;
  int modifiers;
  bool auto_repeat;
  bool song_starting;
  // Expected.
  bool handled;
  int now_selected, now_offset;
  bool now_moving;
  // The song moved and where it now is in the queue; -1: nothing moved.
  int moved_song, moved_to;
  int removed_song;
};

TEST_F(QueueSelectionTest, EachKeyMovesTheSelectionOrTheSongAsTheViewPromises) {
  constexpr int U = Qt::Key_Up, D = Qt::Key_Down, R = Qt::Key_Return, E = Qt::Key_Escape, X = Qt::Key_Delete;
  constexpr int none = -1;
  const std::vector<KeyCase> cases = {
      // what                                         songs off sel moving key mods rep start | handled sel off moving
      // moved to removed
      {"down on an empty page selects nothing", 0, 0, none, false, D, 0, false, false, true, none, 0, false, none, none,
       none},
      {"up on an empty page selects nothing", 0, 0, none, false, U, 0, false, false, true, none, 0, false, none, none,
       none},
      {"return without a selection goes on", 0, 0, none, false, R, 0, false, false, false, none, 0, false, none, none,
       none},
      {"delete on an empty page removes nothing", 0, 0, none, false, X, 0, false, false, true, none, 0, false, none,
       none, none},
      {"down with nothing selected takes the first row", 3, 0, none, false, D, 0, false, false, true, 0, 0, false, none,
       none, none},
      {"up with nothing selected takes the last row", 3, 0, none, false, U, 0, false, false, true, 2, 0, false, none,
       none, none},
      {"up", 3, 0, 1, false, U, 0, false, false, true, 0, 0, false, none, none, none},
      {"down, auto-repeated", 3, 0, 1, false, D, 0, true, false, true, 2, 0, false, none, none, none},
      {"up on the first row of the first page stays", 3, 0, 0, false, U, 0, false, false, true, 0, 0, false, none, none,
       none},
      {"down on the last row of the last page stays", 3, 0, 2, false, D, 0, false, false, true, 2, 0, false, none, none,
       none},
      {"up on a page's first row goes to the page before", 61, 30, 30, false, U, 0, false, false, true, 29, 0, false,
       none, none, none},
      {"down on a page's last row goes to the next page", 61, 0, 29, false, D, 0, false, false, true, 30, 30, false,
       none, none, none},
      {"return starts moving", 3, 0, 1, false, R, 0, false, false, true, 1, 0, true, none, none, none},
      {"return ends moving", 3, 0, 1, true, R, 0, false, false, true, 1, 0, false, none, none, none},
      {"auto-repeated return changes nothing", 3, 0, 1, false, R, 0, true, false, true, 1, 0, false, none, none, none},
      {"escape ends moving", 3, 0, 1, true, E, 0, false, false, true, 1, 0, false, none, none, none},
      {"auto-repeated escape keeps moving", 3, 0, 1, true, E, 0, true, false, true, 1, 0, true, none, none, none},
      {"a first escape goes on to the window", 3, 0, 1, false, E, 0, false, false, false, 1, 0, false, none, none,
       none},
      {"an auto-repeated escape is swallowed", 3, 0, 1, false, E, 0, true, false, true, 1, 0, false, none, none, none},
      {"moving down", 3, 0, 0, true, D, 0, false, false, true, 0, 0, true, 0, 1, none},
      {"moving up", 3, 0, 2, true, U, 0, false, false, true, 2, 0, true, 2, 1, none},
      {"moving up on the first row of the first page", 3, 0, 0, true, U, 0, false, false, true, 0, 0, true, none, none,
       none},
      {"moving down on the last row of the last page", 3, 0, 2, true, D, 0, false, false, true, 2, 0, true, none, none,
       none},
      {"moving down across the page edge", 61, 0, 29, true, D, 0, false, false, true, 29, 30, true, 29, 30, none},
      {"moving up across the page edge", 61, 30, 30, true, U, 0, false, false, true, 30, 0, true, 30, 29, none},
      {"moving while a song starts changes nothing", 3, 0, 0, true, D, 0, false, true, true, 0, 0, true, none, none,
       none},
      {"moving across the page edge while a song starts keeps the page", 61, 0, 29, true, D, 0, false, true, true, 29,
       0, true, none, none, none},
      {"delete selects the row that takes the song's place", 3, 0, 1, false, X, 0, false, false, true, 2, 0, false,
       none, none, 1},
      {"delete on the last row selects the new last row", 3, 0, 2, false, X, 0, false, false, true, 1, 0, false, none,
       none, 2},
      {"delete on the only row clears the selection", 1, 0, 0, false, X, 0, false, false, true, none, 0, false, none,
       none, 0},
      {"delete ends moving", 3, 0, 0, true, X, 0, false, false, true, 1, 0, false, none, none, 0},
      {"control+up goes on", 3, 0, 1, false, U, Qt::ControlModifier, false, false, false, 1, 0, false, none, none,
       none},
      {"shift+delete goes on", 3, 0, 1, false, X, Qt::ShiftModifier, false, false, false, 1, 0, false, none, none,
       none},
      {"alt+return goes on", 3, 0, 1, false, R, Qt::AltModifier, false, false, false, 1, 0, false, none, none, none},
      {"another key goes on", 3, 0, 1, false, Qt::Key_A, 0, false, false, false, 1, 0, false, none, none, none},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.exec("DELETE FROM queue");
    f.host.playing.track_starting = false;
    moves = 0;
    queue_songs(c.songs, c.offset);
    selection.set_selected_path(c.selected < 0 ? QString() : qtext(path(c.selected)));
    selection.set_moving(c.moving);
    f.host.playing.track_starting = c.song_starting;

    EXPECT_EQ(selection.handle_key(c.key, c.modifiers, c.auto_repeat), c.handled);

    EXPECT_EQ(selected(), c.now_selected < 0 ? QString() : qtext(path(c.now_selected)));
    EXPECT_EQ(global.property("page_offset").toInt(), c.now_offset);
    EXPECT_EQ(selection.moving(), c.now_moving);
    std::vector<int> expected;
    for (int i = 0; i < c.songs; ++i)
      if (i != c.removed_song) expected.push_back(i);
    if (c.moved_song >= 0) {
      expected.erase(expected.begin() + c.moved_song);
      expected.insert(expected.begin() + c.moved_to, c.moved_song);
    }
    EXPECT_EQ(queued(), expected);
    // The selected song is on the page shown.
    if (!selected().isEmpty()) {
      EXPECT_GE(global.rows()->row_of(selected()), 0);
    }
  }
}

TEST_F(QueueSelectionTest, ASongThatLeftThePageIsLikeNoSelectionAndIsNeverMoved) {
  queue_songs(3, 0);
  const QString gone = qtext(path(7));
  struct Case {
    int key;
    bool moving;
    QString now_selected;
    bool now_moving;
  };
  for (const Case& c : std::vector<Case>{{Qt::Key_Down, false, qtext(path(0)), false},
                                         {Qt::Key_Up, false, qtext(path(2)), false},
                                         {Qt::Key_Down, true, gone, false},
                                         {Qt::Key_Up, true, gone, false},
                                         {Qt::Key_Delete, false, gone, false}}) {
    SCOPED_TRACE(c.key);
    selection.set_selected_path(gone);
    selection.set_moving(c.moving);
    EXPECT_TRUE(selection.handle_key(c.key, 0, false));
    EXPECT_EQ(selected(), c.now_selected);
    EXPECT_EQ(selection.moving(), c.now_moving);
    EXPECT_EQ(queued(), (std::vector<int>{0, 1, 2}));
  }
  EXPECT_EQ(moves, 0);
}

TEST_F(QueueSelectionTest, AFocusedRowIsScrolledJustIntoViewAndAnEdgeRowStaysPut) {
  // Rows 42 high in a list 420 high: ten rows in view.
  queue_songs(30, 0);
  struct Case {
    double scrolled;
    int row;
    double now_scrolled;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {0, 9, 0},        // touches the bottom edge
                                         {0, 10, 42},      // one row below
                                         {0, 29, 840},     // the last row at the bottom edge
                                         {200, 2, 84},     // above: to the top edge
                                         {84, 2, 84},      // touches the top edge
                                         {840, 25, 840}})  // wholly in view
  {
    SCOPED_TRACE(c.row);
    selection.set_scroll_y(c.scrolled);
    selection.focus_row(c.row);
    EXPECT_EQ(selected(), qtext(path(c.row)));
    EXPECT_DOUBLE_EQ(selection.scroll_y(), c.now_scrolled);
  }
  // A row outside the page clears the selection and leaves the list where it is.
  selection.set_scroll_y(120);
  for (int row : {-1, 30}) {
    selection.set_selected_path(qtext(path(1)));
    selection.focus_row(row);
    EXPECT_EQ(selected(), QString());
    EXPECT_DOUBLE_EQ(selection.scroll_y(), 120);
  }
}

}  // namespace
}  // namespace melvo::test
