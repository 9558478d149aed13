// The add-songs picker marks what its playlist already holds: such a song
// reads "✓" with "Ya añadida: …" and ignores clicks, a folder group whose
// every song is there reads "Grupo añadido", the others pick and unpick;
// what "Añadir selección" added is marked the next time the picker opens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tour_fixture.h"

namespace melvo::test {
namespace {

class PickerMarks : public UiTour {
 protected:
  static QQuickItem* pick_box(QQuickItem* row) {
    QQuickItem* loader = item_named(row, QStringLiteral("pick_toggle"));
    return loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
  }

  // What each song row's box and each folder group's button say, by title
  // and folder.
  std::map<QString, std::pair<QString, QString>> marks() const {
    std::map<QString, std::pair<QString, QString>> out;
    for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
      if (QQuickItem* box = pick_box(row)) {
        out[title_of(row)] = {box->property("label").toString(), box->property("tooltip").toString()};
      }
    }
    for (QQuickItem* row : rows_of(catalog::RowKind::FolderGroup)) {
      QQuickItem* title = item_named(row, QStringLiteral("title_text"));
      QQuickItem* pick = item_named(row, QStringLiteral("group_pick"));
      if (title != nullptr && pick != nullptr) {
        out[QStringLiteral("folder ") + title->property("text").toString()] = {pick->property("label").toString(),
                                                                               QString()};
      }
    }
    return out;
  }

  // Leaves the picker as its "Cancelar" button does.
  void close_picker() {
    click_centre(item_named(window()->contentItem(), QStringLiteral("cancel_button")));
    ASSERT_TRUE(
        wait_until([&] { return main->global(mw::PlaylistPickerState)->property("picker_playlist_id").toInt() < 0; }));
  }

  int picked() const { return main->global(mw::PlaylistPickerState)->property("picked_track_count").toInt(); }
};

const QString kTick = QStringLiteral("\u2713");
const QString kBox = QStringLiteral("\u25A1");

TEST_F(PickerMarks, SongsAlreadyInThePlaylistAreMarkedAndStaySoAfterAnAdd) {
  ASSERT_GT(playlist_of("Fijos", "title IN ('Alba', 'Cierzo')"), 0);
  open_picker(QStringLiteral("Fijos"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] { return marks()[QStringLiteral("Alba")].first == kTick; }))
      << "a song the playlist holds is not marked";
  auto now = marks();
  EXPECT_EQ(now[QStringLiteral("Alba")], std::pair(kTick, QStringLiteral("Ya añadida: Alba")));
  EXPECT_EQ(now[QStringLiteral("Cierzo")], std::pair(kTick, QStringLiteral("Ya añadida: Cierzo")));
  EXPECT_EQ(now[QStringLiteral("Brisa")], std::pair(kBox, QStringLiteral("Seleccionar Brisa")));
  EXPECT_EQ(now[QStringLiteral("Duna")], std::pair(kBox, QStringLiteral("Seleccionar Duna")));

  // A click on a marked song picks nothing; the others pick and unpick.
  click_centre(pick_box(track_row_titled(QStringLiteral("Alba"))));
  QTest::qWait(100);
  EXPECT_EQ(picked(), 0);
  EXPECT_EQ(marks()[QStringLiteral("Alba")].first, kTick);
  QQuickItem* brisa = pick_box(track_row_titled(QStringLiteral("Brisa")));
  click_centre(brisa);
  ASSERT_TRUE(wait_until([&] { return picked() == 1; }));
  EXPECT_EQ(brisa->property("label").toString(), kTick);
  click_centre(brisa);
  ASSERT_TRUE(wait_until([&] { return picked() == 0; }));
  EXPECT_EQ(brisa->property("label").toString(), kBox);

  // Duna alone fills its folder "extra": once added, the folder is added.
  click_centre(pick_box(track_row_titled(QStringLiteral("Duna"))));
  ASSERT_TRUE(wait_until([&] { return picked() == 1; }));
  click_centre(item_named(window()->contentItem(), QStringLiteral("add_selection_button")));
  ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM playlist_tracks") == 3; }));
  ASSERT_TRUE(
      wait_until([&] { return main->global(mw::PlaylistPickerState)->property("picker_playlist_id").toInt() < 0; }));

  open_picker(QStringLiteral("Fijos"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] { return marks()[QStringLiteral("Duna")].first == kTick; }))
      << "the song just added is not marked when the picker opens again";
  now = marks();
  EXPECT_EQ(now[QStringLiteral("Duna")].second, QStringLiteral("Ya añadida: Duna"));
  EXPECT_EQ(now[QStringLiteral("Alba")].first, kTick);
  EXPECT_EQ(now[QStringLiteral("Brisa")].first, kBox);
  EXPECT_EQ(now[QStringLiteral("folder extra")].first, QStringLiteral("Grupo añadido"));
  EXPECT_EQ(now[QStringLiteral("folder musica")].first, QStringLiteral("Seleccionar grupo"))
      << "a folder whose songs are only partly in the playlist";
  close_picker();

  // A picker of another playlist marks only that one's songs.
  ASSERT_GT(playlist_of("Vacía", "0"), 0);
  open_picker(QStringLiteral("Vacía"));
  if (HasFatalFailure()) return;
  for (const auto& [name, mark] : marks()) {
    EXPECT_NE(mark.first, kTick) << name.toStdString() << " is marked in a playlist that holds nothing";
  }
  close_picker();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
