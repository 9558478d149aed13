// The real window at the sizes it accepts: at its least size and at its
// preferred size for each interface size, in both languages and with a
// sans and a serif font, every main view lies whole: every control inside
// the window, none drawn over another, no word broken across lines, and
// at the preferred size no label of the program cut short.
#include <sstream>

#include "ui_tour/layout_check.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

struct Look {
  const char* font;
  int interface_size;
};

class WindowLayout : public UiTour, public ::testing::WithParamInterface<Look> {
 protected:
  // Waits until the window has its size and everything is laid out anew.
  void resize_to(int width, int height) {
    window()->resize(width, height);
    ASSERT_TRUE(wait_until([&] { return window()->width() == width && window()->height() == height; }))
        << window()->width() << "x" << window()->height();
    QTest::qWait(60);
  }
  // The settings have no content host: they show once their screen does.
  // The add-songs picker opens from its playlist's page.
  void show_view(const char* view) {
    if (std::string_view(view) == "Añadir canciones") return open_picker(QStringLiteral("Viaje de verano"));
    if (std::string_view(view) != "Ajustes") return open_view(view);
    ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
    ASSERT_TRUE(wait_until([&] { return item_named(window()->contentItem(), QStringLiteral("settings_screen")); }));
    QTest::qWait(250);
  }
};

TEST_P(WindowLayout, EveryViewLiesWholeAtTheLeastAndThePreferredSize) {
  const Look look = GetParam();
  ASSERT_TRUE(main->raise(mw::select_font_family, QString::fromLatin1(look.font)));
  ASSERT_TRUE(main->raise(mw::set_interface_size, look.interface_size));
  const double scale = look.interface_size / 100.0;
  ASSERT_TRUE(wait_until([&] { return std::abs(qml(*main).get("ui_scale").toDouble() - scale) < 1e-9; }));
  ASSERT_TRUE(save_playlist(QStringLiteral("Viaje de verano")));
  // A song played, so the home page lists it under its column captions.
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return !qml(*main).get("catalog_busy").toBool(); }));
  QQuickItem* song = track_row_titled(QStringLiteral("Alba"));
  ASSERT_NE(song, nullptr);
  double_click(song);
  ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM recent_tracks") > 0; }));

  const std::vector<const char*> views = {"Mi música", "Canciones", "Recientes",        "Favoritos",
                                          "Álbumes",   "Artistas",  "Géneros",          "Carpetas",
                                          "Archivos",  "Listas",    "Añadir canciones", "Ajustes"};
  std::vector<std::string> faults;
  for (const int language : {1, 2}) {
    ASSERT_TRUE(main->raise(mw::select_language, language));
    QTest::qWait(100);
    struct Size {
      const char* name;
      int width;
      int height;
    };
    const std::vector<Size> sizes = {
        {"least", window()->minimumWidth(), window()->minimumHeight()},
        {"preferred", static_cast<int>(std::lround(1100 * scale)), static_cast<int>(std::lround(720 * scale))},
    };
    for (const Size& size : sizes) {
      resize_to(size.width, size.height);
      if (HasFatalFailure()) return;
      for (const char* view : views) {
        show_view(view);
        if (HasFatalFailure()) return;
        const std::string where = std::string(language == 1 ? "es " : "en ") + size.name + " " +
                                  std::to_string(size.width) + "x" + std::to_string(size.height) + " " + view + ": ";
        for (const std::string& fault : layout_faults(window(), std::string_view(size.name) == "preferred")) {
          faults.push_back(where + fault);
        }
      }
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FontsAndInterfaceSizes, WindowLayout,
                         ::testing::Values(Look{"DejaVu Sans", 80}, Look{"DejaVu Sans", 100}, Look{"DejaVu Sans", 110},
                                           Look{"DejaVu Sans", 125}, Look{"DejaVu Sans", 150}, Look{"DejaVu Serif", 80},
                                           Look{"DejaVu Serif", 100}, Look{"DejaVu Serif", 110},
                                           Look{"DejaVu Serif", 125}, Look{"DejaVu Serif", 150}),
                         [](const ::testing::TestParamInfo<Look>& param) {
                           std::string font = param.param.font;
                           font.erase(std::remove(font.begin(), font.end(), ' '), font.end());
                           return font + "_" + std::to_string(param.param.interface_size);
                         });

}  // namespace
}  // namespace melvo::test
