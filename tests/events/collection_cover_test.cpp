// The cover an open album or artist shows in its header: the first cover
// among the collection's leading songs, read off the UI thread, and never
// a cover left over from another collection.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QThreadPool>

#include "app/catalog/navigation.h"
#include "app/catalog/view.h"
#include "app/catalog/worker.h"
#include "globals/window_picture.h"
#include "library/short_jobs.h"
#include "pump_rig.h"
#include "support/audio_fixtures.h"

namespace melvo::test {
namespace {

class CollectionCoverTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    // Sorted by title, the album's first song has no cover and its
    // second has a blue one; the artist's only song has none.
    add("uno.wav", "A uno", "Mareas", "Ana", std::nullopt);
    add("dos.flac", "B dos", "Mareas", "Ana", QColor(20, 20, 220));
    add("tres.flac", "C tres", "Mareas", "Ana", QColor(220, 20, 20));
    add("otro.wav", "Otro", "Lejos", "Bruno", std::nullopt);
    auto worker = catalog::CatalogWorker::spawn(library->path());
    ASSERT_TRUE(worker) << worker.message();
    host_ = std::make_shared<app::WindowCatalogHost>(*main);
    ctx.catalog = std::make_shared<catalog::CatalogView>(*host_, std::move(*worker));
    host_->attach(ctx.catalog.get());
    ctx.catalog_host = host_;
    install_running();
  }

  void add(const std::string& name, const std::string& title, const std::string& album, const std::string& artist,
           std::optional<QColor> cover) {
    AudioFixture fixture;
    fixture.format = name.ends_with(".flac") ? AudioFormat::Flac : AudioFormat::Wav;
    fixture.seconds = 0.2;
    fixture.cover = cover;
    fixture.cover_size = 300;
    write_audio_fixture(path(name), fixture);
    library->add_track({.path = path(name), .title = title, .artist = artist, .album = album});
  }

  void open(catalog::FilterKind::Kind kind, const std::string& title, const std::string& key) {
    catalog::PreferenceAccess access{*ctx.prefs, [](const settings::Preferences&) { return Status::ok(); }};
    catalog::open_collection(*ctx.catalog, access, kind, title, key);
  }

  QVariantList covers() const { return prop("collection_covers").toList(); }

  // The colour in the middle of the shown cover; invalid while none is.
  QColor shown_colour() const {
    const QVariantList list = covers();
    if (list.isEmpty()) return {};
    const QImage image = ui::picture_of(list.first());
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  }

  // Until the collection's page is in and its cover read has finished.
  void settle() {
    ASSERT_TRUE(wait_for([&] { return !ctx.catalog->state().catalog_busy; }));
    ASSERT_TRUE(wait_for([&] { return pumps->get()->state.collection_cover.requested; }));
    library::short_jobs().waitForDone();
    tick();
  }

  std::shared_ptr<app::WindowCatalogHost> host_;
};

TEST_F(CollectionCoverTest, AnOpenAlbumShowsTheFirstCoverAmongItsSongs) {
  EXPECT_TRUE(covers().isEmpty());
  open(catalog::FilterKind::Albums, "Mareas", "Ana");
  ASSERT_TRUE(wait_for([&] { return shown_colour().isValid(); }));
  const QColor colour = shown_colour();
  EXPECT_GT(colour.blue(), 150) << colour.name().toStdString();
  EXPECT_LT(colour.red(), 100) << colour.name().toStdString();
  // Read at the header's size: 174 px at 100 %, never enlarged past the picture.
  const QImage image = ui::picture_of(covers().first());
  EXPECT_EQ(image.width(), 174);
  EXPECT_EQ(covers().size(), 1);
}

TEST_F(CollectionCoverTest, AnotherCollectionOrViewNeverKeepsTheLastCover) {
  open(catalog::FilterKind::Albums, "Mareas", "Ana");
  ASSERT_TRUE(wait_for([&] { return shown_colour().isValid(); }));

  // An artist whose songs have no cover shows none, not the album's.
  open(catalog::FilterKind::Artists, "Bruno", "");
  tick();
  EXPECT_TRUE(covers().isEmpty());
  settle();
  EXPECT_TRUE(covers().isEmpty());

  // Back to the album, then out of it to the albums: no header, no cover.
  open(catalog::FilterKind::Albums, "Mareas", "Ana");
  ASSERT_TRUE(wait_for([&] { return shown_colour().isValid(); }));
  catalog::PreferenceAccess access{*ctx.prefs, [](const settings::Preferences&) { return Status::ok(); }};
  catalog::navigate_back(*ctx.catalog, access);
  tick();
  EXPECT_EQ(ctx.catalog->state().current_view, catalog::ViewKey::Albums);
  EXPECT_TRUE(covers().isEmpty());
}

}  // namespace
}  // namespace melvo::test
