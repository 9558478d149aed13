// The albums, artists and genres card grids of the real program on a large
// generated library whose song files do not exist (as on an unplugged
// drive), each opened from the songs list: the grid draws its first cards,
// the window goes on answering and its memory stays that of one page.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "library_fixture.h"
#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// In a 1100 x 720 window at 100 %: the first card of the grid at (248, 245),
// 225 px wide in two columns, its picture tile 10 px inside it and 126 px
// tall with an artist card's icon 45 px down it, its title at y 389; the
// grid's left margin, where nothing but the page is drawn; the sidebar's
// "Canciones" and the middles of the section tabs "Álbumes", "Artistas"
// and "Géneros".
constexpr QRect kFirstTileTop{262, 259, 196, 30};
constexpr QRect kFirstTitle{258, 389, 150, 23};
constexpr QPoint kGridMargin{230, 300};
constexpr QPoint kSongsEntry{kSidebarEntryX, kFirstSidebarEntryY + kSidebarEntryPitch};
constexpr int kTabsY = 153;

// A peak of resident memory far above a page of cards (the program stays
// near 120 MB here) and far below a card for every song of the library
// (well over a gigabyte for these 10,000 songs).
constexpr long kMemoryBoundKiB = 400 * 1024;

// The peak resident memory of a running process since its last reset,
// from /proc.
std::optional<long> peak_resident_kib(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return std::nullopt;
}
bool reset_peak_resident(qint64 pid) {
  std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

class CollectionGridWindow : public RealWindow {
 protected:
  // The first card as drawn: a tile of one colour that is not the page's,
  // with a title under it.
  bool first_card_drawn() const {
    const QImage all = screenshot();
    if (all.isNull()) return false;
    const QImage tile = all.copy(kFirstTileTop.translated(origin));
    const QPoint margin = kGridMargin + origin;
    return one_colour(tile) && tile.pixel(0, 0) != all.pixel(margin) &&
           !one_colour(all.copy(kFirstTitle.translated(origin)));
  }
};

TEST_F(CollectionGridWindow, EachGridOpenedFromTheSongsListDrawsItsCardsAndTheWindowAnswers) {
  fs::create_directories(library_file().parent_path());
  write_scanned_library(library_file(), 10'000);
  prefs.view = "Canciones";
  start();
  // The songs list keeps its rows on demand, one for each of the songs.
  const QImage songs = stood_still(kContentArea);
  ASSERT_FALSE(songs.isNull()) << "the songs list never stood still";

  struct Tab {
    const char* name;
    int x;
  };
  for (const Tab& tab : {Tab{"Álbumes", 494}, Tab{"Artistas", 561}, Tab{"Géneros", 625}}) {
    SCOPED_TRACE(tab.name);
    ASSERT_TRUE(reset_peak_resident(melvo->processId()));
    pointer_click(at({tab.x, kTabsY}));
    ASSERT_TRUE(eventually([&] { return first_card_drawn(); })) << "no first card";
    // The window answers: the sidebar's songs entry brings the list back.
    const QImage grid = screen(kContentArea);
    pointer_click(at(kSongsEntry));
    ASSERT_TRUE(drawn_differently(grid, kContentArea)) << "the window did not answer with the songs list";
    ASSERT_FALSE(stood_still(kContentArea).isNull()) << "the songs list never stood still";
    const auto peak = peak_resident_kib(melvo->processId());
    ASSERT_TRUE(peak);
    EXPECT_LT(*peak, kMemoryBoundKiB) << "peak resident memory in KiB";
  }
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
