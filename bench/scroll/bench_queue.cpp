// The full-size queue view over 10,000 queued songs on a real library file,
// offscreen with the software renderer, with the queue logic answering the
// view's requests as in the program (each request rebuilds the page before
// it returns). One iteration is one user step and the frame that shows it:
// opening the view on a page somewhere in the queue, or moving a song one
// place (a key press in moving mode) or across the page (a drag). `max_ms`
// is the slowest step, `frames_over_16ms` how many missed a 60 Hz frame,
// `first_ms` the process's first opening, which also loads the view's types.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/playlists/queue_handlers.h"
#include "app/playlists/queue_writer.h"
#include "app/shell/panel_state.h"
#include "frame_stats.h"
#include "globals/globals_access.h"
#include "globals/state_globals.h"
#include "library/database.h"
#include "scene_property.h"

namespace {

namespace fs = std::filesystem;
constexpr int kQueued = 10000;
// The window at rest before the view first opens, as an empty library's
// home start leaves it: two of the home page's texts in their fonts (its
// title, and the recent songs' empty line in the window's usual font), and
// one of each shared part that the window shows from its start (its title
// bar's buttons, action buttons with icons and tooltips, optional parts,
// the scroll views' bar), whose types the view also uses. The program's
// first opening finds these fonts and types loaded.
constexpr const char* kWindowAtRest = R"(
  import QtQuick
  import Melvo
  Item {
    Text { text: "Las canciones que escuches aparecerán aquí."; font.pixelSize: Theme.px(13) }
    Text { y: 20; text: "Inicio · Tu biblioteca personal"; font.pixelSize: Theme.px(20); font.weight: Font.Bold }
    ToolbarButton { x: 100; icon: "close"; tooltip: "Cerrar" }
    ActionButton { x: 200; width: 30; height: 30; tooltip: "Ver"; Icon { name: "play"; width: 14; height: 14 } }
    OptionalPart { active: true; Item { width: 10; height: 10 } }
    Flickable {
      id: flick
      y: 100; width: 100; height: 100; contentHeight: 300
      PlainScrollBar { flick: flick; orientation: Qt.Vertical; height: 100 }
    }
  })";

struct QueueScene {
  fs::path dir;
  melvo::library::LibraryConnection library;
  // As in the program, the writer's thread takes the window connection's
  // checkpoints: left to the connection, the move whose commit fills the
  // log copies it into the file inside that step (about 17 ms).
  std::unique_ptr<melvo::collections::QueueWriter> writer;
  melvo::playlists::WindowState state;
  melvo::playlists::QuietWindowHost host;
  std::unique_ptr<melvo::playlists::Queue> queue;
  std::unique_ptr<melvo::playlists::WaitingWrites> writes;
  std::unique_ptr<melvo::queue_view::QueueHandlers> handlers;
  std::unique_ptr<QQmlEngine> engine;
  std::unique_ptr<QQuickWindow> window;
  melvo::ui::QueueState* global = nullptr;

  // Runs one handler on the page the view asks for and hands the rebuilt
  // page back, as the window's wiring does.
  template <typename F>
  void run(F&& handler) {
    state.queue.filter_text = melvo::bench::scene_property(global, "filter_text").toString().toStdString();
    state.queue.page_offset = melvo::bench::scene_property(global, "page_offset").toInt();
    handler();
    global->rows()->replace(melvo::app::queue_row_records(state.queue.rows));
    melvo::bench::set_scene_property(global, "page_offset", state.queue.page_offset);
    melvo::bench::set_scene_property(global, "has_next_page", state.queue.has_next_page);
  }

  // Made from its file at every opening, as the window's loader makes it:
  // the first opening of a process loads the view's types and their
  // imports, later ones find them loaded. Kept out of line so that a
  // profiler can cut a run at each opening (callgrind
  // --dump-before/--dump-after=*open_view*).
  [[gnu::noinline]] QQuickItem* open_view() {
    QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/Melvo/queue_view/QueueView.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("width"), 1100}, {QStringLiteral("height"), 720}}));
    if (!view) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::abort();
    }
    view->setParentItem(window->contentItem());
    return view;
  }
};

void set_up(QueueScene& out) {
  std::string pattern = (fs::temp_directory_path() / "melvo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  out.dir = pattern;
  auto library = melvo::app::connect_library_db(out.dir / "library.sqlite3");
  if (!library) std::abort();
  out.library = std::move(*library);
  const char* fill = R"(
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
    INSERT INTO tracks(local_path, title, artist, duration_seconds)
      SELECT '/music/' || printf('%05d', i) || '.mp3', 'Canción número ' || i || ' con un título algo largo',
             'Artista ' || (i % 37), 120 + i % 300 FROM n;
    INSERT INTO queue(position, path) SELECT id - 1, local_path FROM tracks ORDER BY id;)";
  if (!out.library.db.exec(fill)) std::abort();
  auto writer = melvo::collections::QueueWriter::spawn(out.dir / "library.sqlite3");
  if (!writer) std::abort();
  out.writer = std::move(*writer);
  out.writer->serve_window_connection(out.library.db);
  out.state.queue.view_open = true;
  out.queue = std::make_unique<melvo::playlists::Queue>(&out.library.db);
  out.writes = std::make_unique<melvo::playlists::WaitingWrites>(&out.library.db);
  out.handlers = std::make_unique<melvo::queue_view::QueueHandlers>(out.state, out.host, *out.queue, *out.writes);

  out.engine = melvo::bench::scene_engine();
  out.global = melvo::ui::global<melvo::ui::QueueState>(out.engine.get());
  QObject::connect(out.global, &melvo::ui::QueueState::reload_page, out.global,
                   [&out] { out.run([&out] { out.handlers->reload_queue_page(); }); });
  out.window = std::make_unique<QQuickWindow>();
  out.window->resize(1100, 720);
  out.window->show();
  // The program's window has drawn its first frames, with text in its usual
  // font, before the view first opens: the renderer's first frame and the
  // font database are no part of an opening.
  QQuickItem* at_rest = melvo::bench::create_scene_item(*out.engine, kWindowAtRest, "WindowAtRest.qml");
  at_rest->setParentItem(out.window->contentItem());
  out.window->grabWindow();
  at_rest->setVisible(false);
}

// Made on first use, gone while the application still exists (see the
// song list's scene).
QueueScene& scene() {
  static std::optional<QueueScene> s;
  if (!s) {
    set_up(s.emplace());
    qAddPostRoutine([] { s.reset(); });
  }
  return *s;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000.0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename Step>
void time_steps(benchmark::State& state, std::vector<double>& steps, Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  steps.push_back(seconds * 1000.0);
  state.SetIterationTime(seconds);
}

void BM_QueueViewOpens(benchmark::State& state) {
  QueueScene& s = scene();
  const double before = melvo::bench::resident_mb();
  std::mt19937 random(11);
  std::vector<double> steps, logic, create;
  for (auto _ : state) {
    // Opening asks for a page; the page offset survives the view, so it
    // opens anywhere in the queue.
    melvo::bench::set_scene_property(s.global, "page_offset",
                                     std::uniform_int_distribution<int>(0, kQueued / 30 - 1)(random) * 30);
    QQuickItem* view = nullptr;
    time_steps(state, steps, [&] {
      const auto start = std::chrono::steady_clock::now();
      emit s.global->reload_page();
      logic.push_back(ms_since(start));
      const auto made = std::chrono::steady_clock::now();
      view = s.open_view();
      create.push_back(ms_since(made));
      s.window->grabWindow();
    });
    delete view;
    // The closing's own frame takes the view's scene nodes away, as when
    // the user closes it; the next opening's step starts from a bare window.
    s.window->grabWindow();
  }
  // The process's first opening also loads the view's types.
  if (!steps.empty()) state.counters["first_ms"] = steps.front();
  melvo::bench::report_frames(state, steps, before);
  state.counters["logic_p50_ms"] = median(logic);
  state.counters["create_p50_ms"] = median(create);
}

// Moves one song of the open view's page by `places` and shows the page.
void move_frames(benchmark::State& state, int places) {
  QueueScene& s = scene();
  const double before = melvo::bench::resident_mb();
  std::mt19937 random(5);
  melvo::bench::set_scene_property(s.global, "page_offset", 0);
  emit s.global->reload_page();
  QQuickItem* view = s.open_view();
  s.window->grabWindow();
  std::vector<double> steps, logic;
  for (auto _ : state) {
    const int offset = std::uniform_int_distribution<int>(0, kQueued / 30 - 1)(random) * 30;
    melvo::bench::set_scene_property(s.global, "page_offset", offset);
    emit s.global->reload_page();
    const int from = std::uniform_int_distribution<int>(0, 29 - places)(random);
    const std::string moved = s.state.queue.rows[std::size_t(from)].path;
    const std::string target = s.state.queue.rows[std::size_t(from + places)].path;
    time_steps(state, steps, [&] {
      const auto start = std::chrono::steady_clock::now();
      s.run([&] { s.handlers->move_queued_song(moved, target, true); });
      logic.push_back(ms_since(start));
      s.window->grabWindow();
    });
  }
  delete view;
  melvo::bench::report_frames(state, steps, before);
  // The queue logic's share: the move and both rebuilt pages.
  state.counters["logic_p50_ms"] = median(logic);
}

void BM_QueueViewMovesASongOnePlace(benchmark::State& state) { move_frames(state, 1); }
void BM_QueueViewDragsASongAcrossThePage(benchmark::State& state) { move_frames(state, 29); }

}  // namespace

BENCHMARK(BM_QueueViewOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_QueueViewMovesASongOnePlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_QueueViewDragsASongAcrossThePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
