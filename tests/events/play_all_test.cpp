// "Reproducir todo" in Favoritos with the whole program in-process: the
// window's own signals, the wiring, the real engine and the queue writer
// on the library file.
#include <string>

#include "app/playback/state.h"
#include "app/playlists/queue_writer.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

class PlayAll : public UiTour {
 protected:
  // The titles of the rows from `from` on, as group_concat joins them.
  static std::string titles_in(const std::vector<QQuickItem*>& rows, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < rows.size(); ++i) out += (out.empty() ? "" : ",") + title_of(rows[i]).toStdString();
    return out;
  }
};

// The heart of the song that Play all started, clicked while the rest of
// the favourites waits to be queued: the favourite is taken out, and the
// queue is the rest of the favourites all the same, which Next plays.
TEST_F(PlayAll, TheStartedSongsHeartIsSavedAndTheRestIsStillQueued) {
  ASSERT_TRUE(ctx.library->db.exec("INSERT INTO favorites(track_id, added_order) SELECT id, id FROM tracks"));
  open_view(catalog::ViewKey::Favorites);
  ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == 5; }));
  const std::vector<QQuickItem*> shown = rows_of(catalog::RowKind::Track);
  // The rows go once the list is read again: their titles stay.
  const QString first = title_of(shown.front());
  const QString second = title_of(shown[1]);
  const std::string rest = titles_in(shown, 1);

  ASSERT_TRUE(ctx.queue_writer);
  ctx.queue_writer->hold();
  ASSERT_TRUE(main->raise(mw::play_collection));
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("now_playing_title").toString() == first; }));
  ASSERT_TRUE(ctx.playback->queue_pending);
  QQuickItem* heart = item_named(track_row_titled(first), QStringLiteral("favorite_button"));
  ASSERT_NE(heart, nullptr);
  click_centre(heart);
  ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM favorites") == 4; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM favorites f JOIN tracks t ON t.id = f.track_id WHERE t.title = '" +
                  first.toStdString() + "'"),
            0);
  // Said at once: the short song's end says "Reproducción finalizada"
  // later, in the same line.
  EXPECT_TRUE(wait_until([&] {
    return qml(*main).get("notice_text").toString() == QStringLiteral("Canción quitada de Favoritos");
  })) << qml(*main).get("notice_text").toString().toStdString();

  ctx.queue_writer->release();
  ASSERT_TRUE(wait_until([&] { return !ctx.playback->queue_pending; }));
  auto queued = ctx.library->db.query_text(
      "SELECT COALESCE(group_concat(title), '') FROM (SELECT t.title FROM queue q JOIN tracks t ON t.local_path = "
      "q.path ORDER BY q.position)");
  ASSERT_TRUE(queued) << queued.message();
  EXPECT_EQ(*queued, rest);
  EXPECT_EQ(qml(*main).get("queue_length").toInt(), 4);

  ASSERT_TRUE(main->raise(mw::play_random));
  EXPECT_TRUE(wait_until([&] { return qml(*main).get("now_playing_title").toString() == second; }))
      << qml(*main).get("now_playing_title").toString().toStdString();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
