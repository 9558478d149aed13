#include "real_program.h"

#include <sqlite3.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace melvo::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 100;

}  // namespace

// Folders of 100 files; each folder gets an album, artist and genre of its
// own (four encoded templates, copied), so the catalog has as many albums
// as folders rather than one.
void make_collection(const fs::path& music, int files) {
  const fs::path marker = music / ".complete";
  std::string made;
  std::ifstream(marker) >> made;
  if (made == std::to_string(files)) return;
  fs::remove_all(music);
  const melvo::test::AudioFormat formats[] = {melvo::test::AudioFormat::Mp3, melvo::test::AudioFormat::Flac,
                                              melvo::test::AudioFormat::OggVorbis, melvo::test::AudioFormat::Wav};
  const int folders = (files + kFilesPerFolder - 1) / kFilesPerFolder;
  int written = 0;
  for (int d = 0; d < folders; ++d) {
    const std::string artist = "Artista " + std::to_string(d / 10);
    const std::string album = "Álbum " + std::to_string(d);
    const fs::path dir = music / artist / album;
    fs::create_directories(dir);
    std::vector<fs::path> templates;
    for (melvo::test::AudioFormat format : formats) {
      melvo::test::AudioFixture f;
      f.format = format;
      f.seconds = 1.0;
      f.tags = {"Canción " + std::to_string(d),     artist, album,        artist,
                "Género " + std::to_string(d % 20), "1/4",  2000 + d % 25};
      templates.push_back(
          melvo::test::write_audio_fixture(music / (std::string(".template.") + melvo::test::extension(format)), f));
    }
    for (int i = 0; i < kFilesPerFolder && written < files; ++i, ++written) {
      const fs::path& from = templates[static_cast<std::size_t>(i) % templates.size()];
      fs::copy_file(from, dir / ("pista " + std::to_string(i) + from.extension().string()));
    }
  }
  for (const char* ext : {"mp3", "flac", "ogg", "wav"}) fs::remove(music / (std::string(".template.") + ext));
  std::ofstream(marker) << files;
}

// The number of rows in the library's track table, or -1 while it cannot
// be read.
long long library_tracks(const fs::path& db_file) {
  if (!fs::exists(db_file)) return -1;
  sqlite3* db = nullptr;
  long long count = -1;
  if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM tracks", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      count = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return count;
}

// User and system CPU ticks of a process so far.
long long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  // Fields 3..13 come before utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) rest >> field;
  long long utime = 0;
  long long stime = 0;
  rest >> utime >> stime;
  return utime + stime;
}

void sleep_pumping(std::chrono::milliseconds d) {
  const auto end = Clock::now() + d;
  while (Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::this_thread::sleep_for(20ms);
  }
}

// Waits until the process used less than 2 % of one core in each of three
// seconds in a row.
bool wait_quiet(pid_t pid, std::chrono::seconds timeout) {
  const auto end = Clock::now() + timeout;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  int quiet = 0;
  long long last = cpu_ticks(pid);
  while (Clock::now() < end) {
    sleep_pumping(1s);
    const long long now = cpu_ticks(pid);
    if (now < 0) return false;
    quiet = (now - last) * 50 < ticks_per_second ? quiet + 1 : 0;
    last = now;
    if (quiet >= 3) return true;
  }
  return false;
}

bool RunningProgram::start(const std::string& program, const QStringList& args, const fs::path& errors) {
  if (!bus_.running() || !display_.running()) {
    std::cerr << "no session bus or X server\n";
    return false;
  }
  process_.setProcessEnvironment(melvo::test::child_environment({"QT_QPA_PLATFORM=xcb"}));
  // Started again should the fresh server refuse its first client.
  if (!melvo::test::start_x_client(
          process_, QString::fromStdString(program), args, errors,
          [&] { return melvo::test::find_x_window("Melvo", process_.processId()).has_value(); }, 60s)) {
    std::cerr << "the program's window never appeared\n";
    return false;
  }
  return true;
}

RunningProgram::~RunningProgram() { stop(); }

void RunningProgram::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(20000)) process_.kill();
  process_.waitForFinished(5000);
}

}  // namespace melvo::bench
