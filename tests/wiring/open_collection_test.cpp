// Opening a collection from the window: the kind crosses as a FilterKind
// number from QML into the catalog's browsing state.
#include <QQmlContext>
#include <QQmlExpression>

#include "wiring_fixture.h"

namespace melvo::test {
namespace {

class OpenCollectionWiring : public WiringFixture {
 protected:
  void SetUp() override {
    WiringFixture::SetUp();
    open_library();
    open_catalog();
    register_all();
  }

  catalog::BrowseState& browse() { return ctx.catalog->state(); }

  // Calls the window's open_collection as a QML row or card does.
  void open_from_qml(const QString& kind, const char* title, const char* key) {
    const QString call = QStringLiteral("open_collection(%1, \"%2\", \"%3\")")
                             .arg(kind, QString::fromUtf8(title), QString::fromUtf8(key));
    QQmlExpression expression(qmlContext(main->window()), main->window(), call);
    expression.evaluate();
    ASSERT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
  }
};

TEST_F(OpenCollectionWiring, EveryCollectionKindOpensItsCollection) {
  namespace FilterKind = catalog::FilterKind;
  namespace ViewKey = catalog::ViewKey;
  const struct {
    const char* qml;
    FilterKind::Kind kind;
    const char* title;
    const char* key;
    ViewKey::Key view;
  } cases[] = {
      {"FilterKind.Playlist", FilterKind::Playlist, "Viaje", "7", ViewKey::Songs},
      {"FilterKind.Albums", FilterKind::Albums, "Mareas", "Coro Norte", ViewKey::Songs},
      {"FilterKind.Artists", FilterKind::Artists, "Coro Norte", "", ViewKey::Songs},
      {"FilterKind.Genres", FilterKind::Genres, "Jazz", "", ViewKey::Songs},
      {"FilterKind.Source", FilterKind::Source, "/musica", "Rock", ViewKey::Songs},
      {"FilterKind.Directory", FilterKind::Directory, "/musica", "rock/live", ViewKey::Folders},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml);
    browse().current_view = ViewKey::Home;
    browse().catalog_filter_kind = FilterKind::Unfiltered;
    open_from_qml(QString::fromLatin1(c.qml), c.title, c.key);
    EXPECT_EQ(browse().catalog_filter_kind, c.kind);
    EXPECT_EQ(browse().catalog_filter_label, c.title);
    EXPECT_EQ(browse().catalog_filter_value, c.key);
    EXPECT_EQ(browse().current_view, c.view);
    EXPECT_EQ(qml(*main).get("current_view").toInt(), c.view);
  }
  EXPECT_EQ(browse().open_playlist_id, 7) << "the playlist case opened its playlist";
}

// Nothing to open (no collection, single files), or a number from QML that
// names no kind: the open collection, the view and the saved view stay.
TEST_F(OpenCollectionWiring, AKindThatNamesNoCollectionChangesNothing) {
  open_from_qml(QStringLiteral("FilterKind.Genres"), "Jazz", "");
  ASSERT_EQ(browse().catalog_filter_kind, catalog::FilterKind::Genres);
  const auto saved_before = saved_preferences();
  ASSERT_TRUE(saved_before);
  for (const char* kind : {"FilterKind.Unfiltered", "FilterKind.Individual", "-1", "FilterKind.Genres + 1", "0.5"}) {
    SCOPED_TRACE(kind);
    open_from_qml(QString::fromLatin1(kind), "Otra", "x");
    EXPECT_EQ(browse().catalog_filter_kind, catalog::FilterKind::Genres);
    EXPECT_EQ(browse().catalog_filter_label, "Jazz");
    EXPECT_EQ(browse().catalog_filter_value, "");
    EXPECT_EQ(browse().current_view, catalog::ViewKey::Songs);
    const auto saved = saved_preferences();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->view, saved_before->view);
  }
}

}  // namespace
}  // namespace melvo::test
