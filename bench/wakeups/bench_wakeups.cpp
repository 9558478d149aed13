// Wake-ups of the real program, per thread: starts it on a private X server
// and session bus with fresh HOME and XDG directories, lets it settle, and
// counts each thread's context switches (/proc/PID/task/TID/status) over a
// measured stretch.
//
//   bench_wakeups [--program PATH] [--files N] [--collection DIR] [--play]
//                 [--pause] [--long-title] [--sway] [--compact] [--main-hidden]
//                 [--scale N] [--seconds S] [--settle S]
//
// Idle (the default): nothing plays; with --files N the library first holds
// a generated collection of N files (made in DIR, or reused when DIR holds
// it) and the program has gone quiet after indexing it. --play resumes a
// song (longer than the measurement) through the desktop media controls and
// measures while it plays with the window shown; ALSA's default device is a
// file output drained at a sound card's pace, so the engine runs as it
// would on a real device. --pause starts the song the same way, pauses it
// through the media controls once it plays, and measures while it stays
// paused with the window shown. --long-title gives the song a title longer
// than the compact player's card and the main window's title line, so it
// scrolls in both. --sway runs the program on a headless sway
// instead of the X server (its main window an ordinary Wayland window);
// --compact, also on sway, shows the compact player from the tray menu
// once the program went quiet, a layer surface there, and measures with it
// shown; --main-hidden then closes the main window (to the tray), so the
// compact player's title steps on its own clock. --scale N gives sway's
// output the integer scale N.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "app/library/resume_point.h"
#include "floating/compositor.h"
#include "real_program.h"
#include "real_window/paced_output.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/test_dirs.h"
#include "support/tray_watcher.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string program = MELVO_EXECUTABLE;
  int files = 0;
  std::optional<fs::path> collection;
  bool play = false;
  bool pause = false;
  bool long_title = false;
  bool sway = false;
  bool compact = false;
  bool main_hidden = false;
  int scale = 1;
  int seconds = 20;
  int settle_seconds = 5;
};

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--play") {
      o.play = true;
      continue;
    }
    if (arg == "--pause") {
      o.play = o.pause = true;
      continue;
    }
    if (arg == "--long-title") {
      o.long_title = true;
      continue;
    }
    if (arg == "--sway" || arg == "--compact" || arg == "--main-hidden") {
      o.sway = true;
      o.compact = o.compact || arg != "--sway";
      o.main_hidden = o.main_hidden || arg == "--main-hidden";
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (arg == "--program") {
      o.program = value;
    } else if (arg == "--files") {
      o.files = std::atoi(value.c_str());
    } else if (arg == "--collection") {
      o.collection = value;
    } else if (arg == "--seconds") {
      o.seconds = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--settle") {
      o.settle_seconds = std::atoi(value.c_str());
    } else if (arg == "--scale") {
      o.scale = std::max(1, std::atoi(value.c_str()));
    } else {
      return std::nullopt;
    }
  }
  return o;
}

struct ThreadCount {
  std::string name;
  long long voluntary = 0;
  long long involuntary = 0;
};

// Every thread of the process by its id, with its switches so far.
std::map<int, ThreadCount> thread_counts(pid_t pid) {
  std::map<int, ThreadCount> all;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tasks, ec)) {
    ThreadCount count;
    std::ifstream in(entry.path() / "status");
    for (std::string line; std::getline(in, line);) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      if (key == "Name") count.name = value;
      if (key == "voluntary_ctxt_switches") count.voluntary = std::atoll(value.c_str());
      if (key == "nonvoluntary_ctxt_switches") count.involuntary = std::atoll(value.c_str());
    }
    if (!count.name.empty()) all[std::atoi(entry.path().filename().c_str())] = count;
  }
  return all;
}

// Wake-ups per second of each thread name over the stretch; a thread that
// was started during it counts from zero, one that ended is left out.
void report(const std::map<int, ThreadCount>& before, const std::map<int, ThreadCount>& after, double seconds) {
  struct Row {
    int threads = 0;
    long long voluntary = 0;
    long long involuntary = 0;
  };
  std::map<std::string, Row> rows;
  for (const auto& [tid, now] : after) {
    const auto then = before.find(tid);
    Row& row = rows[now.name];
    ++row.threads;
    row.voluntary += now.voluntary - (then != before.end() ? then->second.voluntary : 0);
    row.involuntary += now.involuntary - (then != before.end() ? then->second.involuntary : 0);
  }
  std::vector<std::pair<std::string, Row>> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.second.voluntary + a.second.involuntary > b.second.voluntary + b.second.involuntary;
  });
  const auto rate = [seconds](long long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(n) / seconds);
    return std::string(text);
  };
  Row total;
  std::cout << "| thread | threads | voluntary/s | involuntary/s | total/s |\n|---|---:|---:|---:|---:|\n";
  for (const auto& [name, row] : sorted) {
    std::cout << "| " << name << " | " << row.threads << " | " << rate(row.voluntary) << " | " << rate(row.involuntary)
              << " | " << rate(row.voluntary + row.involuntary) << " |\n";
    total.threads += row.threads;
    total.voluntary += row.voluntary;
    total.involuntary += row.involuntary;
  }
  std::cout << "| **all** | " << total.threads << " | " << rate(total.voluntary) << " | " << rate(total.involuntary)
            << " | " << rate(total.voluntary + total.involuntary) << " |\n";
}

// A song longer than the measurement, remembered as the last one played,
// so the program opens with it paused.
bool remember_song(const fs::path& file, int seconds, const std::string& title) {
  melvo::test::AudioFixture f;
  f.seconds = seconds;
  f.tags = {title, "Intérprete", "Álbum", "", "", "", 0};
  if (melvo::test::write_audio_fixture(file, f).empty()) return false;
  melvo::playback::ResumeSnapshot last;
  last.remember_track = true;
  last.current_path = file.string();
  last.duration = melvo::playback::PlayTime{static_cast<std::uint64_t>(seconds), 0};
  last.title = title;
  last.artist = "Intérprete";
  return melvo::playback::save_resume_point(last, {});
}

std::string player_status() {
  const auto r = melvo::test::run_process(QStringLiteral("playerctl"), {"-p", "melvo", "status"}, {}, 10000);
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return r.exit_code == 0 ? out : std::string();
}

// Sends a media-control command and waits for the status it leads to.
bool control(const char* command, const std::string& status) {
  (void)melvo::test::run_process(QStringLiteral("playerctl"), {"-p", "melvo", command}, {}, 10000);
  return melvo::test::eventually([&] { return player_status() == status; }, std::chrono::seconds(60));
}

// The real program on a private session bus with a tray host and a headless
// sway of its own, ended (terminated, then killed if it lingers) when this
// goes.
class SwayProgram {
 public:
  explicit SwayProgram(int scale)
      : scale_(scale),
        sway_(melvo::test::HeadlessCompositor::Kind::sway, scale),
        tray_(bus_.address(), QVariant(true)) {}
  ~SwayProgram() { stop(); }
  SwayProgram(const SwayProgram&) = delete;
  SwayProgram& operator=(const SwayProgram&) = delete;

  bool start(const std::string& program, const QStringList& args, const fs::path& errors) {
    if (!bus_.running() || !sway_.ready()) {
      std::cerr << "no session bus or no sway: " << sway_.error() << "\n";
      return false;
    }
    if (!sway_.start_client(process_, QString::fromStdString(program), args, {"QT_QUICK_BACKEND=software"}, errors) ||
        !melvo::test::eventually([&] { return sway_.laid_out_window(process_.processId()).has_value(); }, 60s)) {
      std::cerr << "the program's window never appeared\n";
      return false;
    }
    return true;
  }

  // Shows the compact player from the tray menu and waits until it stands
  // drawn at its place, bottom right.
  bool show_compact() {
    using melvo::test::HeadlessCompositor;
    melvo::test::TrayMenu menu(bus_.address(), tray_.watcher());
    if (!menu.wait_for({"Mostrar minirreproductor", "Show mini player"})) {
      std::cerr << "no tray menu\n";
      return false;
    }
    // In the output's own pixels, as the screenshot is.
    const QRect place((HeadlessCompositor::kWidth - 368 - 14) * scale_,
                      (HeadlessCompositor::kHeight - 74 - 64) * scale_, 368 * scale_, 74 * scale_);
    const QImage before = sway_.screenshot().copy(place);
    menu.choose(menu.entry({"Mostrar minirreproductor", "Show mini player"}));
    QImage last;
    if (!melvo::test::eventually(
            [&] {
              const QImage now = sway_.screenshot().copy(place);
              const bool drawn = !now.isNull() && now != before && now == last;
              last = now;
              return drawn;
            },
            60s)) {
      std::cerr << "the compact player was never drawn\n";
      return false;
    }
    return true;
  }

  // Closes the main window as its title bar's cross does; with the tray
  // shown it goes to the tray.
  bool hide_main() {
    sway_.sway_ipc({QString("[pid=%1] kill").arg(process_.processId())});
    if (!melvo::test::eventually([&] { return !sway_.laid_out_window(process_.processId()).has_value(); }, 60s)) {
      std::cerr << "the main window never went\n";
      return false;
    }
    return true;
  }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(20000)) process_.kill();
    process_.waitForFinished(5000);
  }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  bool running() const { return process_.state() == QProcess::Running; }

 private:
  int scale_;
  melvo::test::SessionBus bus_;
  melvo::test::HeadlessCompositor sway_;
  melvo::test::WatcherThread tray_;
  QProcess process_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: bench_wakeups [--program PATH] [--files N] [--collection DIR] [--play] [--pause] "
                 "[--long-title] [--sway] [--compact] [--main-hidden] [--scale N] [--seconds S] [--settle S]\n";
    return 2;
  }
  melvo::test::enter_fresh_dirs();
  const fs::path work = melvo::test::dirs().work;
  QCoreApplication app(argc, argv);

  std::optional<melvo::test::PacedOutput> output;
  if (options->play) {
    output.emplace();
    const std::string title = options->long_title ? "Canción medida con un título mucho más largo que la tarjeta del "
                                                    "minirreproductor y que la línea del título de la ventana"
                                                  : "Canción medida";
    if (!output->ready() ||
        !remember_song(work / (title + ".wav"), options->seconds + options->settle_seconds + 60, title)) {
      std::cerr << "no paced output or no song\n";
      return 1;
    }
  }
  QStringList args;
  fs::path music;
  if (options->files > 0) {
    music = options->collection.value_or(work / "music");
    std::cerr << "collection of " << options->files << " files in " << music << "\n";
    melvo::bench::make_collection(music, options->files);
    args << QString::fromStdString(music.string());
  }

  std::optional<melvo::bench::RunningProgram> on_x;
  std::optional<SwayProgram> on_sway;
  const fs::path errors = work / "melvo.stderr";
  if (options->sway ? !on_sway.emplace(options->scale).start(options->program, args, errors)
                    : !on_x.emplace().start(options->program, args, errors)) {
    return 1;
  }
  const pid_t pid = on_sway ? on_sway->pid() : on_x->pid();
  const auto running = [&] { return on_sway ? on_sway->running() : on_x->running(); };
  int status = 0;
  const fs::path db_file = melvo::test::dirs().config_home / "melvo" / "library.sqlite3";
  if (options->files > 0 &&
      !melvo::test::eventually([&] { return melvo::bench::library_tracks(db_file) >= options->files; }, 600s)) {
    std::cerr << "the library never held every file\n";
    status = 1;
  } else if (!melvo::bench::wait_quiet(pid, 120s)) {
    std::cerr << "the program never went quiet\n";
    status = 1;
  } else if (options->compact && !on_sway->show_compact()) {
    status = 1;
  } else if (options->main_hidden && !on_sway->hide_main()) {
    status = 1;
  } else if (options->play) {
    if (!melvo::test::eventually([] { return player_status() == "Paused"; }, 60s)) {
      std::cerr << "the remembered song was not restored\n";
      status = 1;
    } else {
      if (!control("play", "Playing")) {
        std::cerr << "the song never played\n";
        status = 1;
      } else if (options->pause && !control("pause", "Paused")) {
        std::cerr << "the song never paused\n";
        status = 1;
      }
    }
  }
  if (status == 0) {
    melvo::bench::sleep_pumping(std::chrono::seconds(options->settle_seconds));
    const auto before = thread_counts(pid);
    const auto start = Clock::now();
    melvo::bench::sleep_pumping(std::chrono::seconds(options->seconds));
    const auto after = thread_counts(pid);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string expected = options->pause ? "Paused" : "Playing";
    if (!running() || (options->play && player_status() != expected)) {
      std::cerr << "the program ended or left its playback state during the measurement\n";
      status = 1;
    } else {
      std::cout << options->program << ", "
                << (options->files > 0 ? std::to_string(options->files) + " files indexed, "
                                       : std::string("empty library, "))
                << (options->pause  ? "paused"
                    : options->play ? "playing"
                                    : "nothing playing")
                << (options->long_title ? ", long title" : "")
                << (options->main_hidden ? ", the compact player shown on sway, the main window hidden"
                    : options->compact   ? ", the compact player shown on sway"
                    : options->sway      ? ", the main window on sway"
                                         : "")
                << (options->scale > 1 ? ", output scale " + std::to_string(options->scale) : std::string()) << ", "
                << options->seconds << " s measured after " << options->settle_seconds << " s\n\n";
      report(before, after, seconds);
    }
  }
  if (on_sway) on_sway->stop();
  if (on_x) on_x->stop();
  if (!options->collection && !music.empty()) fs::remove_all(music);
  output.reset();
  melvo::test::leave_dirs();
  return status;
}
