// The real program on weston, which has no layer shell: the compact player
// is an ordinary window there, and each time it is shown (from the tray's
// menu, as a tray host asks over D-Bus) its toplevel is a child of the main
// window's, as the program's protocol log (WAYLAND_DEBUG=client) says. The
// compositor moves it when its cover is dragged, every drag of a row.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QRect>

#include "app/settings/preferences.h"
#include "floating/compositor.h"
#include "real_window/x_input.h"
#include "support/alsa_capture.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/tray_watcher.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

using namespace std::chrono_literals;

// One xdg_toplevel the program made, from its protocol log.
struct Toplevel {
  std::string id;       // "xdg_toplevel@N"
  std::string surface;  // its "wl_surface@N"
  std::string parent;   // the toplevel named in its last set_parent, if any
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
      made.push_back(Toplevel{m[2], surface_of_xdg[m[1]], "", "", false, false});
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

// The real program on weston with a tray host, and the menu it offers.
class CompactPlayerOnWeston : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bus.running()); }

  void TearDown() override {
    // Kept with MELVO_KEEP_TEST_DIRS for a look at what was on screen.
    if (HasFailure() && x) screenshot().save(QString::fromStdString((dirs().work / "failure.png").string()));
    if (HasFailure()) report_program_end();
    if (melvo.state() == QProcess::NotRunning) return;
    melvo.terminate();
    EXPECT_TRUE(melvo.waitForFinished(20000));
    EXPECT_EQ(melvo.exitCode(), 0);
  }

  // How the program ended, if it did, and the last things it said besides
  // its protocol log: a failure on a busy machine is read from the test's
  // output alone, its directories being gone.
  void report_program_end() {
    if (melvo.state() == QProcess::NotRunning) {
      std::cerr << "the program had ended: " << (melvo.exitStatus() == QProcess::CrashExit ? "signal " : "exit code ")
                << melvo.exitCode() << "\n";
    }
    std::vector<std::string> said;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.front() == '[' || line.front() == ' ') continue;
      said.push_back(line);
    }
    const std::size_t from = said.size() > 30 ? said.size() - 30 : 0;
    for (std::size_t i = from; i < said.size(); ++i) std::cerr << "program: " << said[i] << "\n";
  }

  // Starts weston of `kind` and the program on it with its protocol log,
  // and waits until its tray menu is offered.
  void start_on(HeadlessCompositor::Kind kind) {
    weston = std::make_unique<HeadlessCompositor>(kind);
    ASSERT_TRUE(weston->ready()) << weston->error();
    settings::Preferences prefs = settings::default_preferences();
    prefs.startup_sound = false;
    ASSERT_TRUE(settings::save_preferences(prefs));
    ASSERT_TRUE(weston->start_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, log));
    tray = std::make_unique<TrayMenu>(bus.address(), tray_host.watcher());
    ASSERT_TRUE(tray->wait_for({"Mostrar Melvo", "Show Melvo"})) << "the tray's menu was never offered";
  }

  SessionBus bus;
  WatcherThread tray_host{bus.address(), QVariant(true)};
  AlsaCapture sound;
  // weston's output is a window on this X server where weston needs one.
  std::unique_ptr<Xvfb> x;
  std::unique_ptr<HeadlessCompositor> weston;
  const std::filesystem::path log = dirs().work / "melvo.stderr";
  QProcess melvo;
  std::unique_ptr<TrayMenu> tray;
};

TEST_F(CompactPlayerOnWeston, EveryShowingMakesItAChildOfTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(start_on(HeadlessCompositor::Kind::weston_desktop));
  const int show_mini = tray->entry({"Mostrar minirreproductor", "Show mini player"});
  const int show_main = tray->entry({"Mostrar Melvo", "Show Melvo"});
  const auto choose = [&](int id) { tray->choose(id); };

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
}

// What the program last heard of the pointer past `from` (a length of its
// protocol log): the surface the pointer was on and its place there.
struct PointerSeen {
  std::string surface;
  QPointF at;
};

std::optional<PointerSeen> pointer_seen(const std::string& log, std::size_t from) {
  static const std::regex kEnter(R"(wl_pointer@\d+\.enter\(\d+, (wl_surface@\d+), ([-\d.]+), ([-\d.]+)\))");
  static const std::regex kLeave(R"(wl_pointer@\d+\.leave\()");
  static const std::regex kMotion(R"(wl_pointer@\d+\.motion\(\d+, ([-\d.]+), ([-\d.]+)\))");
  std::string focus;
  std::optional<PointerSeen> seen;
  std::istringstream lines(log);
  std::size_t offset = 0;
  for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
    std::smatch m;
    const bool late = offset >= from;
    if (std::regex_search(line, m, kEnter)) {
      focus = m[1];
      if (late) seen = PointerSeen{focus, QPointF(std::stod(m[2]), std::stod(m[3]))};
    } else if (std::regex_search(line, m, kLeave)) {
      focus.clear();
    } else if (std::regex_search(line, m, kMotion) && late && !focus.empty()) {
      seen = PointerSeen{focus, QPointF(std::stod(m[1]), std::stod(m[2]))};
    }
  }
  return seen;
}

int moves_asked(const std::string& log, const Toplevel& t) {
  int n = 0;
  const std::string request = "-> " + t.id + ".move(";
  for (std::size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) ++n;
  return n;
}

void xdotool(const QStringList& args) { run_x_client(QStringLiteral("xdotool"), args, {}, 10000); }

TEST_F(CompactPlayerOnWeston, ThreeDragsOfTheCoverInARowEachMoveThePlayerWithThePointer) {
  x = std::make_unique<Xvfb>();
  ASSERT_TRUE(x->running()) << "Xvfb did not start";
  // The X server's pointer is weston's.
  ASSERT_NO_FATAL_FAILURE(start_on(HeadlessCompositor::Kind::weston_desktop_keyboard));
  QPoint output;
  ASSERT_TRUE(eventually([&] {
    const ProcessResult r =
        run_x_client(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--class", "^Weston Compositor$", "getwindowgeometry", "--shell"});
    std::smatch m;
    static const std::regex kPlace(R"(X=(-?\d+)\nY=(-?\d+))");
    if (r.exit_code != 0 || !std::regex_search(r.out, m, kPlace)) return false;
    output = QPoint(std::stoi(m[1]), std::stoi(m[2]));
    return true;
  })) << "weston's window is not on the X server";
  // The pointer rests in the output's corner; the picture to compare with
  // shows the main window drawn, three pictures in a row the same.
  pointer_move(output + QPoint(1, 1));
  ASSERT_TRUE(eventually([&] {
    const std::vector<Toplevel> made = toplevels(read_file(log));
    return !made.empty() && made.front().drawn;
  })) << "the main window was never drawn";
  QImage before;
  int same = 0;
  ASSERT_TRUE(eventually([&] {
    const QImage now = screenshot();
    same = !now.isNull() && now == before ? same + 1 : 0;
    before = now;
    return same >= 2;
  })) << "the screen never settled";
  tray->choose(tray->entry({"Mostrar minirreproductor", "Show mini player"}));
  std::optional<Toplevel> compact;
  ASSERT_TRUE(eventually([&] {
    for (const Toplevel& t : toplevels(read_file(log)))
      if (is_compact(t) && t.drawn && !t.destroyed) compact = t;
    return compact.has_value();
  })) << "the compact player was never drawn";

  // Where weston put it: the first place, in reading order, from which
  // the screen changed over a stretch the player's size (the main window
  // may change too, as it loses the focus); then, exactly, from the place
  // the program is told the pointer has in it.
  std::optional<QPoint> changed;
  ASSERT_TRUE(eventually([&] {
    const QImage now = screenshot();
    if (now.size() != before.size()) return false;
    const auto differs = [&](int column, int row) {
      return now.valid(column, row) && now.pixel(column, row) != before.pixel(column, row);
    };
    std::optional<QPoint> found;
    for (int row = 0; row < now.height() && !found; ++row)
      for (int column = 0; column < now.width() && !found; ++column)
        if (differs(column, row) && differs(column + 300, row) && differs(column, row + 60) &&
            differs(column + 300, row + 60))
          found = QPoint(column, row);
    const bool settled = found && found == changed;
    changed = found;
    return settled;
  })) << "the player was never drawn still";
  // The window's corner from where the program is told the pointer is on
  // it: once two places told in a row lie apart by the pointer's last
  // step, each step longer than the one before (back and forth), so that
  // a place told late for an earlier pointer is not taken. weston may
  // still find the window where it was drawn before its last move: the
  // pointer goes on stepping until it is told on the player.
  std::string told;
  const auto corner_by_pointer = [&](QPoint at) -> std::optional<QPoint> {
    std::optional<PointerSeen> last;
    told = "nothing";
    for (int step = 0; step < 12; ++step) {
      const QPoint by(step % 2 == 0 ? -step : step, 0);
      at += by;
      const std::size_t from = read_file(log).size();
      pointer_move(at);
      std::optional<PointerSeen> seen;
      if (!eventually([&] { return (seen = pointer_seen(read_file(log), from)).has_value(); }, 20s)) break;
      told = seen->surface + " at " + std::to_string(seen->at.x()) + "," + std::to_string(seen->at.y());
      if (seen->surface != compact->surface) {
        last.reset();
        continue;
      }
      if (last && step > 0 && seen->at == last->at + QPointF(by))
        return at - QPoint(qRound(seen->at.x()), qRound(seen->at.y()));
      last = seen;
    }
    return std::nullopt;
  };
  std::optional<QPoint> corner = corner_by_pointer(*changed + QPoint(30, 30));
  ASSERT_TRUE(corner) << "the pointer at the new picture's cover (" << changed->x() << "," << changed->y()
                      << ") was not over the compact player (" << compact->surface << ") but told " << told;

  // Three drags in a row, each from the cover, with no click between:
  // each asks weston to move the window, which then keeps the spot
  // pressed under the pointer. Each step before the move is made once the
  // program was told of the last; the rest once weston runs the move.
  const QPoint cover(30, 30);
  const std::vector<QPoint> ends = {output + QPoint(300, 200), output + QPoint(820, 470), output + QPoint(520, 330)};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE("drag " + std::to_string(i + 1));
    const QPoint grab = *corner + cover;
    pointer_move(grab);
    ASSERT_TRUE(eventually([&] {
      const std::optional<PointerSeen> seen = pointer_seen(read_file(log), 0);
      return seen && seen->surface == compact->surface && seen->at == QPointF(cover);
    })) << "the pointer never reached the cover";
    const int moves = moves_asked(read_file(log), *compact);
    xdotool({"mousedown", "1"});
    for (const QPoint nudge : {QPoint(3, 2), QPoint(6, 4), QPoint(12, 7)}) {
      const std::size_t from = read_file(log).size();
      pointer_move(grab + nudge);
      ASSERT_TRUE(eventually([&] { return pointer_seen(read_file(log), from).has_value(); }))
          << "a held move was never told";
      if (moves_asked(read_file(log), *compact) > moves) break;
    }
    ASSERT_TRUE(eventually([&] { return moves_asked(read_file(log), *compact) > moves; }))
        << "no move of the window was asked for";
    // weston has taken the pointer for the move once it tells the window
    // the pointer left it (for its shell's grab surface).
    ASSERT_TRUE(eventually([&] {
      static const std::regex kLeave(R"(wl_pointer@\d+\.leave\()");
      const std::string now = read_file(log);
      return std::regex_search(now.begin() + static_cast<std::ptrdiff_t>(now.rfind("-> " + compact->id + ".move(")),
                               now.end(), kLeave);
    })) << "weston never took the pointer for the move";
    const QPoint from_spot = grab + QPoint(12, 7);
    for (int step = 1; step <= 8; ++step) pointer_move(from_spot + (ends[i] - from_spot) * step / 8);
    xdotool({"mouseup", "1"});
    // weston keeps the spot pressed under the pointer: the window moved
    // by the pointer's whole distance.
    const QPoint want = ends[i] - cover;
    // A little aside, the pointer is told over the window again.
    corner = corner_by_pointer(ends[i] + QPoint(5, 3));
    ASSERT_TRUE(corner) << "the player did not follow the pointer to " << ends[i].x() << "," << ends[i].y() << ": told "
                        << told;
    EXPECT_EQ(*corner, want);
  }
}

}  // namespace
}  // namespace melvo::test
