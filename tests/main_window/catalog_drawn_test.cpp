// The catalog's worker leaves its idle work (reading whole tables) until
// the window has drawn the page it answered: the window's catalog host
// tells it after the next frame, or at once while the window is hidden and
// draws nothing.
#include <atomic>
#include <memory>

#include <QQuickWindow>

#include "app/shell/adapters.h"
#include "window_fixture.h"

namespace melvo::test {
namespace {

using CatalogDrawnTest = MainWindowFixture;

TEST_F(CatalogDrawnTest, TheHostTellsOnceTheShownWindowHasDrawnAndAtOnceWhileItIsHidden) {
  app::WindowCatalogHost host(*main);
  int hidden = 0;
  host.after_drawn([&] { ++hidden; });
  EXPECT_EQ(hidden, 1) << "a hidden window draws nothing";

  ASSERT_NO_FATAL_FAILURE(show());
  // Frames swap on the render thread where there is one, also after the
  // test's end until the window goes: the count outlives the test.
  const auto frames = std::make_shared<std::atomic<int>>(0);
  QObject::connect(
      main->window(), &QQuickWindow::frameSwapped, main->window(), [frames] { ++*frames; }, Qt::DirectConnection);
  std::atomic<int> drawn{0};
  host.after_drawn([&] { ++drawn; });
  EXPECT_EQ(drawn.load(), 0) << "told before any frame";
  ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.load() > 0; }, 20000)) << "no frame came";
  EXPECT_GE(frames->load(), 1);

  const int seen = frames->load();
  main->window()->update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames->load() > seen; }, 20000));
  EXPECT_EQ(drawn.load(), 1) << "told once, not at every frame";
  EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace melvo::test
