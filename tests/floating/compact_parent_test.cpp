// The real program on weston, which has no layer shell: the compact player
// is an ordinary window there, and each time it is shown (from the tray's
// menu, as a tray host asks over D-Bus) its toplevel is a child of the main
// window's, as the program's protocol log (WAYLAND_DEBUG=client) says.
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/settings/preferences.h"
#include "floating/compositor.h"
#include "support/alsa_capture.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/tray_watcher.h"

namespace melvo::test {
namespace {

using namespace std::chrono_literals;

// One xdg_toplevel the program made, from its protocol log.
struct Toplevel {
  std::string id;      // "xdg_toplevel@N"
  std::string parent;  // the toplevel named in its last set_parent, if any
  std::string title;
  bool drawn = false;  // its surface was given a picture
  bool destroyed = false;
};

// The program's toplevels in the order it made them. Object ids are used
// again once freed, so each line is read in order.
std::vector<Toplevel> toplevels(const std::string& log) {
  std::vector<Toplevel> made;
  std::map<std::string, std::size_t> live;            // toplevel id → index in `made`
  std::map<std::string, std::string> surface_of_xdg;  // xdg_surface → wl_surface
  std::map<std::string, std::size_t> by_surface;      // wl_surface → index in `made`
  static const std::regex kGetToplevel(R"(-> (xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\))");
  static const std::regex kGetXdgSurface(
      R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\))");
  static const std::regex kToplevelCall(R"re(-> (xdg_toplevel@\d+)\.(set_parent|set_title|destroy)\((.*)\))re");
  static const std::regex kAttach(R"(-> (wl_surface@\d+)\.attach\(wl_buffer@)");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, kGetXdgSurface)) {
      surface_of_xdg[m[1]] = m[2];
    } else if (std::regex_search(line, m, kGetToplevel)) {
      live[m[2]] = made.size();
      by_surface[surface_of_xdg[m[1]]] = made.size();
      made.push_back(Toplevel{m[2], "", "", false, false});
    } else if (std::regex_search(line, m, kToplevelCall)) {
      const auto it = live.find(m[1]);
      if (it == live.end()) continue;
      Toplevel& t = made[it->second];
      const std::string arg = m[3];
      if (m[2] == "set_parent") {
        t.parent = arg == "nil" ? "" : arg;
      } else if (m[2] == "set_title") {
        t.title = arg.size() >= 2 ? arg.substr(1, arg.size() - 2) : arg;
      } else {
        t.destroyed = true;
        live.erase(it);
      }
    } else if (std::regex_search(line, m, kAttach)) {
      const auto it = by_surface.find(m[1]);
      if (it != by_surface.end() && !made[it->second].destroyed) made[it->second].drawn = true;
    }
  }
  return made;
}

bool is_compact(const Toplevel& t) {
  return t.title == "Melvo · Mini player" || t.title == "Melvo · Reproductor compacto";
}

TEST(CompactPlayerOnWeston, EveryShowingMakesItAChildOfTheMainWindow) {
  SessionBus bus;
  ASSERT_TRUE(bus.running());
  WatcherThread tray_host(bus.address(), QVariant(true));
  AlsaCapture sound;
  HeadlessCompositor weston(HeadlessCompositor::Kind::weston_desktop);
  ASSERT_TRUE(weston.ready()) << weston.error();
  settings::Preferences prefs = settings::default_preferences();
  prefs.startup_sound = false;
  ASSERT_TRUE(settings::save_preferences(prefs));

  const std::filesystem::path log = dirs().work / "melvo.stderr";
  QProcess melvo;
  ASSERT_TRUE(weston.start_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, log));
  TrayMenu tray(bus.address(), tray_host.watcher());
  ASSERT_TRUE(tray.wait_for({"Mostrar Melvo", "Show Melvo"})) << "the tray's menu was never offered";
  const int show_mini = tray.entry({"Mostrar minirreproductor", "Show mini player"});
  const int show_main = tray.entry({"Mostrar Melvo", "Show Melvo"});
  const auto choose = [&](int id) { tray.choose(id); };

  // Shown and put away three times: each showing is a new toplevel.
  const auto compacts = [&](auto&& which) {
    int n = 0;
    for (const Toplevel& t : toplevels(read_file(log)))
      if (is_compact(t) && which(t)) ++n;
    return n;
  };
  for (int shown = 1; shown <= 3; ++shown) {
    choose(show_mini);
    ASSERT_TRUE(eventually([&] { return compacts([](const Toplevel& t) { return t.drawn; }) == shown; }))
        << "showing " << shown << " of the compact player was not drawn";
    choose(show_main);
    ASSERT_TRUE(eventually([&] { return compacts([](const Toplevel& t) { return t.destroyed; }) == shown; }))
        << "showing " << shown << " of the compact player did not end";
  }

  const std::vector<Toplevel> made = toplevels(read_file(log));
  ASSERT_FALSE(made.empty());
  const Toplevel& main_window = made.front();
  EXPECT_FALSE(is_compact(main_window));
  for (const Toplevel& t : made) {
    if (!is_compact(t)) continue;
    EXPECT_EQ(t.parent, main_window.id) << t.id << " was shown without the main window as its parent";
  }
  melvo.terminate();
  EXPECT_TRUE(melvo.waitForFinished(20000));
  EXPECT_EQ(melvo.exitCode(), 0);
}

}  // namespace
}  // namespace melvo::test
