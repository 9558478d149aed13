// The music sources reached through the window's own callbacks.
#include "app/sources/sources.h"
#include "support/test_dirs.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

class SourcesWiring : public WiringFixture {};

// The sources know nothing of the queue table: the wiring hands them the
// queue's own removal, which runs inside the exclusion.
TEST_F(SourcesWiring, ExcludingASongFromTheLibraryTakesItOutOfTheQueue) {
  open_library();
  std::vector<std::string> paths;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    paths.push_back((dirs().work / name).string());
    write_file(paths.back(), "x");
  }
  ASSERT_EQ(sources::add_individual_files(ctx.library->db, paths).value(), 3);
  ASSERT_TRUE(ctx.library->db.exec("INSERT INTO queue(position, path) SELECT id - 1, local_path FROM tracks"));
  register_all();
  const auto id_of = [&](const std::string& path) {
    auto stmt = ctx.library->db.prepare("SELECT id FROM tracks WHERE local_path = ?1");
    stmt->bind(1, path);
    EXPECT_TRUE(stmt->step().value());
    return qint64{stmt->column_int(0)};
  };

  ASSERT_TRUE(main->raise(mw::remove_from_library, id_of(paths[1])));
  EXPECT_EQ(qml(*main).get("notice_text").toString(),
            QStringLiteral("Canción excluida de la biblioteca; el archivo original se conserva"));
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(),
            (QStringList{QString::fromStdString(paths[0]), QString::fromStdString(paths[2])}));
  // The gap is closed: the two songs left hold the first two places.
  const auto placed = ctx.library->db.query_int("SELECT COUNT(*) FROM queue WHERE position IN (0, 1)");
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, 2);
  const auto left = ctx.library->db.query_int("SELECT COUNT(*) FROM tracks");
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, 2);
}

}  // namespace
}  // namespace melvo::test
