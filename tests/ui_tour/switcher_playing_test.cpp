// The playlist switcher marks the playlist that plays, with its dot and
// " · reproduciendo", also when the song changes inside that playlist
// while the switcher is open on a search, and the search is then cleared.
#include <gtest/gtest.h>

#include "tour_fixture.h"

namespace melvo::test {
namespace {

class SwitcherPlaying : public UiTour {
 protected:
  QObject* switcher() const { return content_host()->property("switcher_popup").value<QObject*>(); }
  QQuickItem* switcher_item(const char* name) const {
    auto* popup = switcher();
    QQuickItem* content = popup != nullptr ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content != nullptr ? item_named(content, QString::fromLatin1(name)) : nullptr;
  }
  // The switcher's row titled `title`, as shown now; null when none.
  QQuickItem* switcher_row(const QString& title) const {
    QQuickItem* list = switcher_item("switcher_list");
    if (list == nullptr) return nullptr;
    for (int i = 0; i < 12; ++i) {
      QQuickItem* row = item_named(list, QStringLiteral("switcher_row_%1").arg(i));
      if (row != nullptr && row->property("title").toString() == title) return row;
    }
    return nullptr;
  }
  QString now_playing() const { return qml(*main).get("now_playing_title").toString(); }
};

TEST_F(SwitcherPlaying, TheSongChangingInsideThePlayingPlaylistKeepsItsMarkAfterTheSearchIsCleared) {
  const std::int64_t id = playlist_of("Viaje", "title IN ('Alba', 'Brisa', 'Cierzo')");
  ASSERT_GT(id, 0);
  ASSERT_GT(playlist_of("Otra", "title = 'Eco'"), 0);
  ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "open_collection", Q_ARG(int, catalog::FilterKind::Playlist),
                                        Q_ARG(QString, QStringLiteral("Viaje")), Q_ARG(QString, QString::number(id))));
  // The list may be laid out again while the library's first pages settle,
  // which takes a double click on the row it replaced: the row is found
  // again and clicked again until the song plays.
  const auto started = [&] { return now_playing() == "Alba" && qml(*main).get("playing_playlist_id").toInt() == id; };
  for (int attempt = 0; attempt < 5 && !started(); ++attempt) {
    QQuickItem* first = nullptr;
    ASSERT_TRUE(wait_until([&] { return (first = track_row_titled(QStringLiteral("Alba"))) != nullptr; }));
    double_click(first);
    wait_until(started, 3000);
  }
  ASSERT_TRUE(started()) << "the playlist's first song did not start from it: playing \"" << now_playing().toStdString()
                         << "\" from playlist " << qml(*main).get("playing_playlist_id").toInt() << ", not " << id;

  ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "show_playlist_switcher"));
  ASSERT_TRUE(wait_until([&] { return switcher_row(QStringLiteral("Viaje")) != nullptr; }));
  for (const Qt::Key key : {Qt::Key_O, Qt::Key_T, Qt::Key_R}) QTest::keyClick(window(), key);
  ASSERT_TRUE(wait_until([&] {
    return switcher_row(QStringLiteral("Otra")) != nullptr && switcher_row(QStringLiteral("Viaje")) == nullptr;
  })) << "the search did not narrow the list";

  // The next song of the playlist, with the switcher still open.
  ASSERT_TRUE(main->raise(mw::play_random));
  ASSERT_TRUE(wait_until([&] { return now_playing() == "Brisa" || now_playing() == "Cierzo"; }))
      << now_playing().toStdString();

  QQuickItem* clear = switcher_item("PlaylistSearchClearButton");
  ASSERT_NE(clear, nullptr);
  click_centre(clear);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(wait_until([&] { return (row = switcher_row(QStringLiteral("Viaje"))) != nullptr; }));
  EXPECT_TRUE(wait_until([&] {
    return row->property("playing").toBool() &&
           row->property("subtitle").toString().endsWith(QStringLiteral(" · reproduciendo"));
  })) << "the playing playlist reads \""
      << row->property("subtitle").toString().toStdString() << "\", playing " << row->property("playing").toBool();
  EXPECT_EQ(qml(*main).get("playing_playlist_id").toInt(), id);
  QQuickItem* other = switcher_row(QStringLiteral("Otra"));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->property("playing").toBool());
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
