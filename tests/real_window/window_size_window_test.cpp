// The main window of the real program on screens smaller than it would
// like, under a window manager: at start and when the interface size grows
// while it is open, the window and every button of its title bar lie inside
// the screen's work area, the interface size in effect being the largest
// the screen holds while the chosen one stays saved, and going back to a
// smaller size returns the window to the size and place it had.
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"
#include "real_window/window_manager.h"

namespace melvo::test {
namespace {

// The title bar's buttons: their middles' distance from the window's right
// edge at 100 %, and the height of the middles.
constexpr double kClose = 9 + 19.5;
constexpr double kMaximise = kClose + 39;
constexpr double kMinimise = kMaximise + 39;
constexpr double kThemeSwitch = kMinimise + 19.5 + 43;
constexpr struct {
  const char* name;
  double from_right;
} kTitleButtons[] = {
    {"close", kClose},
    {"maximise", kMaximise},
    {"minimise", kMinimise},
    {"theme switch", kThemeSwitch},
    {"compact player", kThemeSwitch + 43 + 19.5},
    {"focus mode", kThemeSwitch + 43 + 39 + 19.5},
};
constexpr double kTitleButtonY = 25;
// The least height at 100 %; it grows by 6 px a per cent.
constexpr int kLeastHeight = 600;

class SmallScreen : public RealWindow {
 protected:
  explicit SmallScreen(QSize screen) : RealWindow(screen), work_area(QPoint(0, 0), screen) {}

  void SetUp() override {
    RealWindow::SetUp();
    ASSERT_TRUE(manager.running()) << "openbox did not start";
    prefs.language = settings::LanguageChoice::es;
    prefs.scan_at_start = false;
    opens_at_saved_size = false;
  }

  // Found while shown, kept while minimised.
  std::string window_id() const {
    if (id_.empty()) id_ = find_x_window("Melvo", melvo->processId()).value_or("");
    return id_;
  }
  QRect frame() const {
    const auto g = x_window_geometry(window_id());
    return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
  }
  // The least size the window gives the window manager.
  QSize least_size() const {
    const ProcessResult r = run_x_client(QStringLiteral("xprop"),
                                         {"-id", QString::fromStdString(window_id()), "WM_NORMAL_HINTS"}, {}, 10000);
    static const std::regex kMinimum(R"(minimum size: (\d+) by (\d+))");
    std::smatch m;
    if (!std::regex_search(r.out, m, kMinimum)) return {};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }
  bool maximized() const {
    return x_window_states(window_id()).find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  }
  static QPoint button_at(const QRect& window, double from_right, int percent) {
    return QPoint(int(window.right() + 1 - from_right * percent / 100.0),
                  int(window.y() + kTitleButtonY * percent / 100.0));
  }

  // Waits until the window lies inside the work area with the least size
  // of `in_effect`, and returns where it is.
  QRect expect_inside(int in_effect) {
    QRect now;
    QSize least;
    EXPECT_TRUE(eventually([&] {
      now = frame();
      least = least_size();
      return work_area.contains(now) && std::abs(least.height() - kLeastHeight * in_effect / 100) <= 1 &&
             work_area.width() >= least.width();
    })) << "the window at "
        << describe(now) << " with its least size " << least.width() << "x" << least.height() << ", not inside "
        << work_area.width() << "x" << work_area.height() << " at " << in_effect << " %";
    for (const auto& button : kTitleButtons) {
      EXPECT_TRUE(work_area.contains(button_at(now, button.from_right, in_effect))) << button.name;
    }
    return now;
  }

  // The window back at the size and place it had before it grew.
  void expect_back_at(const QRect& before) {
    QRect back;
    EXPECT_TRUE(eventually([&] { return (back = frame()) == before && !maximized(); }))
        << "the window came back at " << describe(back) << ", not " << describe(before);
  }
  static std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
  }

  // The title bar's buttons answer where they are: the theme switch, the
  // maximise button both ways, the minimise button, and at last the close
  // button, which ends the program.
  void expect_title_buttons_work(int in_effect) {
    const std::string theme = saved_preferences().theme_mode;
    pointer_click(button_at(frame(), kThemeSwitch, in_effect));
    EXPECT_TRUE(eventually([&] { return saved_preferences().theme_mode != theme; })) << "the theme switch did nothing";

    const bool was_maximized = maximized();
    pointer_click(button_at(frame(), kMaximise, in_effect));
    EXPECT_TRUE(eventually([&] { return maximized() != was_maximized; })) << "the maximise button did nothing";
    pointer_click(button_at(expect_inside(in_effect), kMaximise, in_effect));
    EXPECT_TRUE(eventually([&] { return maximized() == was_maximized; })) << "the restore button did nothing";

    pointer_click(button_at(expect_inside(in_effect), kMinimise, in_effect));
    EXPECT_TRUE(eventually([&] {
      return x_window_states(window_id()).find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    })) << "the minimise button did nothing";
    run_x_client(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::fromStdString(window_id())}, {},
                 10000);
    const QRect shown = expect_inside(in_effect);

    pointer_click(button_at(shown, kClose, in_effect));
    EXPECT_TRUE(melvo->waitForFinished(20000)) << "the close button did not close the window";
  }

  // A desktop panel 30 px thick along `edge`; the work area is what it
  // leaves.
  void reserve_panel(QSize screen, Panel::Edge edge) {
    panel.emplace(screen, edge, 30);
    ASSERT_TRUE(panel->reserved()) << "the window manager kept no room for the panel";
    work_area = panel->work_area();
  }

  WindowManager manager;
  QRect work_area;
  std::optional<Panel> panel;
  mutable std::string id_;
};

struct StartCase {
  QSize screen;
  int chosen;
  int in_effect;
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) {
  return out << c.screen.width() << "x" << c.screen.height() << " at " << c.chosen << " %";
}

class StartOnASmallScreen : public SmallScreen, public ::testing::WithParamInterface<StartCase> {
 protected:
  StartOnASmallScreen() : SmallScreen(GetParam().screen) {}
};

// Saved at the preferred size of the chosen interface size, as a first start
// at that size has it.
TEST_P(StartOnASmallScreen, OpensInsideTheWorkAreaAtTheLargestSizeItHolds) {
  const StartCase& c = GetParam();
  prefs.interface_size = c.chosen;
  prefs.window_width = 1100 * c.chosen / 100;
  prefs.window_height = 720 * c.chosen / 100;
  start();
  expect_inside(c.in_effect);
  EXPECT_EQ(saved_preferences().interface_size, c.chosen) << "the chosen size stays set";
  expect_title_buttons_work(c.in_effect);
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, StartOnASmallScreen,
                         ::testing::Values(StartCase{{1366, 768}, 125, 125}, StartCase{{1366, 768}, 150, 125},
                                           StartCase{{1600, 900}, 125, 125}, StartCase{{1600, 900}, 150, 146}),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param.screen.width()) + "x" +
                                  std::to_string(param_info.param.screen.height()) + "_" +
                                  std::to_string(param_info.param.chosen);
                         });

// Screens from a laptop's to a large desktop's, each on its own X server,
// without a panel and then with one along the bottom.
class AnyScreen : public SmallScreen, public ::testing::WithParamInterface<QSize> {
 protected:
  AnyScreen() : SmallScreen(GetParam()) {}

  // Waits until the window has the size it opens at for the chosen size
  // (its saved 1100 x 720, grown to its least size there and held to the
  // work area), and returns where it is.
  QRect opened(int chosen) {
    QRect now;
    QSize least;
    EXPECT_TRUE(eventually([&] {
      now = frame();
      least = least_size();
      if (least.isEmpty() || (chosen > 100 && least.height() <= kLeastHeight)) return false;
      return now.size() == QSize(1100, 720).expandedTo(least).boundedTo(work_area.size());
    })) << "the window at "
        << describe(now) << " with its least size " << least.width() << "x" << least.height();
    return now;
  }
};

std::string screen_name(const ::testing::TestParamInfo<QSize>& info) {
  return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

// A first start, with no saved place, at 100, 125 and 150 %: the window is
// centred in the work area for the size it opens at, its whole frame inside
// it.
TEST_P(AnyScreen, AFirstStartOpensCentredInTheWorkAreaAtEverySize) {
  prefs.main_position.reset();
  for (const bool with_panel : {false, true}) {
    if (with_panel) reserve_panel(GetParam(), Panel::Edge::bottom);
    if (HasFatalFailure()) return;
    for (const int chosen : {100, 125, 150}) {
      SCOPED_TRACE(std::string(with_panel ? "with" : "without") + " a panel at " + std::to_string(chosen) + " %");
      prefs.interface_size = chosen;
      start();
      const QRect now = opened(chosen);
      EXPECT_TRUE(work_area.contains(now)) << describe(now);
      EXPECT_LE(std::abs((now.left() - work_area.left()) - (work_area.right() - now.right())), 1) << describe(now);
      EXPECT_LE(std::abs((now.top() - work_area.top()) - (work_area.bottom() - now.bottom())), 1) << describe(now);
      quit();
      id_.clear();
    }
  }
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, AnyScreen,
                         ::testing::Values(QSize(1366, 768), QSize(1920, 1080), QSize(1920, 1200), QSize(2560, 1440)),
                         screen_name);

// Screens that hold the window at 150 %.
class LargeScreen : public AnyScreen {};

// Saved in the work area's bottom right corner, above the panel: each
// Ctrl + "+" from 100 % to 150 % grows the window within the work area.
TEST_P(LargeScreen, GrownByKeysFromTheWorkAreasCornerStaysInside) {
  reserve_panel(GetParam(), Panel::Edge::bottom);
  if (HasFatalFailure()) return;
  prefs.prefer_primary_monitor = false;
  prefs.main_position = settings::Position{work_area.right() + 1 - 1100, work_area.bottom() + 1 - 720};
  start();
  QRect now = opened(100);
  EXPECT_EQ(now.bottomRight(), work_area.bottomRight()) << describe(now);
  pointer_click(now.topLeft() + QPoint(100, 560));
  for (int percent = 105; percent <= 150; percent += 5) {
    SCOPED_TRACE(std::to_string(percent) + " %");
    const QRect before = now;
    keyboard_key(QStringLiteral("ctrl+plus"));
    ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == percent; })) << "not saved";
    EXPECT_TRUE(eventually([&] {
      now = frame();
      return now.size() != before.size() && work_area.contains(now);
    })) << "grown to "
        << describe(now) << " from " << describe(before);
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, LargeScreen,
                         ::testing::Values(QSize(1920, 1080), QSize(1920, 1200), QSize(2560, 1440)), screen_name);

class LaptopScreen : public SmallScreen {
 protected:
  LaptopScreen() : SmallScreen({1366, 768}) {}
};

// Places in a 1280 px wide window at 100 %: the Appearance entry of the
// settings' section strip and the interface-size box, which keeps to the
// page's right edge.
constexpr QPoint kAppearanceEntry{662, kSettingsStripY};
constexpr QPoint kInterfaceSizeBox{1160, 336};

// Typed in the Apariencia page: 150 grows the window to the work area at
// the 125 % the screen holds, and 100 then gives it back its size and place.
TEST_F(LaptopScreen, ASizeTypedWhileOpenKeepsTheWindowInsideAndGoingBackRestoresIt) {
  prefs.window_width = 1280;
  prefs.window_height = 720;
  start();
  const QRect before = expect_inside(100);
  origin = before.topLeft();
  open_settings();
  const QImage settings = screen(kContentArea);
  pointer_click(at(kAppearanceEntry));
  ASSERT_TRUE(drawn_differently(settings, kContentArea)) << "Apariencia did not open";

  pointer_click(at(kInterfaceSizeBox));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("150"));
  keyboard_key(QStringLiteral("Return"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 150; })) << "150 % was not saved";
  expect_inside(125);
  QRect grown;
  EXPECT_TRUE(eventually([&] { return (grown = frame()) == work_area && maximized(); }))
      << "not grown to the work area, maximised, but to " << grown.width() << "x" << grown.height();

  // The box, at 125 % in the grown window.
  pointer_click(
      QPoint(grown.right() + 1 - (1280 - kInterfaceSizeBox.x()) * 5 / 4, grown.y() + kInterfaceSizeBox.y() * 5 / 4));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("100"));
  keyboard_key(QStringLiteral("Return"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 100; })) << "100 % was not saved";
  expect_back_at(before);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// Ten Ctrl + "+" from 100 %: the size grows by the ladder's steps to the
// 125 % the screen holds; the step that finds that limit keeps 130 % chosen
// and the steps past it change nothing, so as many Ctrl + "−" as there were
// steps that showed come back to 100 % and the window to its size and place.
// A view key after each press, whose view is saved, tells that the press
// was handled before the chosen size is read: a press past the limit leaves
// nothing else to wait for.
TEST_F(LaptopScreen, SizeKeysPastTheScreensLimitPileNoHiddenStepsAndComeBack) {
  prefs.view = "Mi música";
  start();
  const QRect before = expect_inside(100);
  pointer_click(before.topLeft() + QPoint(100, 560));
  const struct {
    const char* key;
    int saved;
    int in_effect;
  } steps[] = {{"ctrl+plus", 105, 105},  {"ctrl+plus", 110, 110},  {"ctrl+plus", 115, 115},  {"ctrl+plus", 120, 120},
               {"ctrl+plus", 125, 125},  {"ctrl+plus", 130, 125},  {"ctrl+plus", 130, 125},  {"ctrl+plus", 130, 125},
               {"ctrl+plus", 130, 125},  {"ctrl+plus", 130, 125},  {"ctrl+minus", 120, 120}, {"ctrl+minus", 115, 115},
               {"ctrl+minus", 110, 110}, {"ctrl+minus", 105, 105}, {"ctrl+minus", 100, 100}};
  const struct {
    const char* key;
    const char* view;
  } marks[] = {{"ctrl+2", "Canciones"}, {"ctrl+4", "Artistas"}};
  std::size_t pressed = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.key) + " to " + std::to_string(step.saved));
    keyboard_key(QString::fromLatin1(step.key));
    const auto& mark = marks[pressed++ % 2];
    keyboard_key(QString::fromLatin1(mark.key));
    ASSERT_TRUE(eventually([&] { return saved_preferences().view == mark.view; })) << mark.view << " was not saved";
    EXPECT_EQ(saved_preferences().interface_size, step.saved);
    expect_inside(step.in_effect);
  }
  expect_back_at(before);
  EXPECT_EQ(saved_preferences().interface_size, 100);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

class WideLaptopScreen : public SmallScreen {
 protected:
  WideLaptopScreen() : SmallScreen({1600, 900}) {}
};

// Ctrl + "+" up to 150 %: the window grows step by step within the work
// area, which it fills at the 146 % the screen holds; a step down goes from
// that size to the 5 % ladder's next, and Ctrl + 0 returns the window to
// its size at 100 %.
TEST_F(WideLaptopScreen, ALargerSizeByKeysStaysInsideAndCtrlZeroRestoresTheWindow) {
  start();
  const QRect before = expect_inside(100);
  pointer_click(before.topLeft() + QPoint(100, 560));
  for (int percent = 105; percent <= 150; percent += 5) {
    keyboard_key(QStringLiteral("ctrl+plus"));
    ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == percent; }))
        << percent << " % was not saved";
    expect_inside(std::min(percent, 146));
  }
  EXPECT_TRUE(eventually([&] { return frame() == work_area && maximized(); }))
      << "the window does not fill the work area, maximised";
  expect_inside(146);

  keyboard_key(QStringLiteral("ctrl+minus"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 145; })) << "145 % was not saved";
  expect_inside(145);

  keyboard_key(QStringLiteral("ctrl+0"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 100; })) << "100 % was not saved";
  expect_back_at(before);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// A saved place near the screen's edge, or on its panel, with "prefer the
// primary monitor" off: the window opens at that place as far as the work
// area the panel leaves allows, wholly inside it.
struct PlaceCase {
  const char* name;
  Panel::Edge panel;
  QPoint saved;
  QPoint opens_at;
};

class PanelScreen : public SmallScreen, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  PanelScreen() : SmallScreen({1600, 1000}) {}

  void SetUp() override {
    SmallScreen::SetUp();
    if (HasFatalFailure()) return;
    reserve_panel(QSize(1600, 1000), GetParam().panel);
  }
};

TEST_P(PanelScreen, ASavedPlaceNearTheEdgeOpensInsideTheWorkArea) {
  const PlaceCase& c = GetParam();
  prefs.prefer_primary_monitor = false;
  prefs.main_position = settings::Position{c.saved.x(), c.saved.y()};
  start();
  QRect now;
  EXPECT_TRUE(eventually([&] { return (now = frame()).topLeft() == c.opens_at; }))
      << "opened at " << describe(now) << ", not at " << c.opens_at.x() << "," << c.opens_at.y();
  EXPECT_EQ(now.size(), QSize(1100, 720));
  expect_inside(100);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

INSTANTIATE_TEST_SUITE_P(Places, PanelScreen,
                         ::testing::Values(PlaceCase{"BottomRightCorner", Panel::Edge::bottom, {1500, 950}, {500, 250}},
                                           PlaceCase{"OverTheBottomPanel", Panel::Edge::bottom, {200, 980}, {200, 250}},
                                           PlaceCase{"ByTheRightEdge", Panel::Edge::bottom, {1200, 100}, {500, 100}},
                                           PlaceCase{"OnTheTopPanel", Panel::Edge::top, {40, 10}, {40, 30}},
                                           PlaceCase{"UnderTheTopPanel", Panel::Edge::top, {300, 900}, {300, 280}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace melvo::test
