// Resident memory of the real program: starts it on a private X server and
// session bus with a fresh HOME, and reads /proc/PID/status and smaps once
// it has settled, either with an empty library or at idle after indexing a
// generated collection given on its command line.
//
//   bench_memory [--program PATH] [--files N] [--collection DIR]
//                [--settle SECONDS] [--top K] [--threads 1] [--sections 1]
//
// --files 0 (the default) measures an empty library SECONDS (5) after its
// window appeared. With N files the collection (folders of 100, the four formats,
// tags of their own per folder) is made in DIR, or reused when DIR already
// holds it, handed to the program as a folder to add, and measured SECONDS
// after the library holds every file and the program's CPU has gone quiet.
// --top lists the K mappings that hold the most. --threads 1 lists each
// thread with the resident pages of its stack, then glibc's thread arenas
// (which thread took which cannot be told from outside: ask the process,
// e.g. a malloc of more than a page in each thread under gdb). --sections 1
// lists each loaded section of the program file with its resident part.
#include <sys/types.h>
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
#include <QStringList>

#include "process_maps.h"
#include "program_sections.h"
#include "real_program.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using melvo::bench::Mapping;
using melvo::bench::mappings;
using namespace std::chrono_literals;
using melvo::bench::library_tracks;
using melvo::bench::make_collection;
using melvo::bench::sleep_pumping;
using melvo::bench::wait_quiet;

struct Options {
  std::string program = MELVO_EXECUTABLE;
  int files = 0;
  std::optional<fs::path> collection;
  int settle_seconds = 5;
  int top = 0;
  bool threads = false;
  bool sections = false;
};

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (arg == "--program") {
      o.program = value;
    } else if (arg == "--files") {
      o.files = std::atoi(value.c_str());
    } else if (arg == "--collection") {
      o.collection = value;
    } else if (arg == "--settle") {
      o.settle_seconds = std::atoi(value.c_str());
    } else if (arg == "--top") {
      o.top = std::atoi(value.c_str());
    } else if (arg == "--threads") {
      o.threads = std::atoi(value.c_str()) != 0;
    } else if (arg == "--sections") {
      o.sections = std::atoi(value.c_str()) != 0;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

std::map<std::string, long long> status_fields(qint64 pid) {
  std::map<std::string, long long> fields;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream value(line.substr(colon + 1));
    long long n = 0;
    if (value >> n) fields[line.substr(0, colon)] = n;
  }
  return fields;
}

std::string category(const Mapping& m, const std::string& program) {
  const std::string& n = m.name;
  if (n == "[heap]") return "heap: main arena";
  if (n == "[stack]") return "stack of the main thread";
  if (n.find("JSGCHeap") != std::string::npos) return "QML JavaScript heaps";
  if (n.rfind("/memfd:", 0) == 0 || n.rfind("/dev/shm", 0) == 0 || n.rfind("/SYSV", 0) == 0)
    return "shared memory (window buffers)";
  if (n == "[anon]") {
    // glibc gives each further arena a 64 MiB reservation; thread stacks
    // are 8 MiB (plus guard) and the rest is engine and image memory.
    if (m.size_kb >= 8 * 1024 && m.size_kb <= 8 * 1024 + 8) return "thread stacks";
    return "other anonymous (thread arenas, mmap'd blocks)";
  }
  if (n.rfind('[', 0) == 0) return "kernel ([vdso] …)";
  if (fs::path(n) == fs::path(program)) return "program file";
  if (n.find("library.sqlite3") != std::string::npos) return "library database (mmap)";
  if (n.find("libQt6") != std::string::npos || n.find("/qt6/") != std::string::npos) return "Qt libraries and plugins";
  if (n.find(".so") != std::string::npos) return "other libraries";
  if (n.find("/fonts/") != std::string::npos || n.find("fontconfig") != std::string::npos) return "fonts";
  return "other files";
}

// The stack pointer of a thread blocked in a system call: the next to last
// field of its syscall file ("running" while it runs).
std::optional<unsigned long long> stack_pointer(const fs::path& task) {
  std::ifstream in(task / "syscall");
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.size() < 3) return std::nullopt;
  return std::stoull(fields[fields.size() - 2], nullptr, 16);
}

void report_threads(qint64 pid, const std::vector<Mapping>& all) {
  const auto holding = [&all](unsigned long long address) -> const Mapping* {
    for (const Mapping& m : all)
      if (m.start <= address && address < m.end) return &m;
    return nullptr;
  };
  std::cout << "\n| thread | stack resident KiB |\n|---|---:|\n";
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    const auto sp = stack_pointer(task.path());
    const Mapping* stack = sp ? holding(*sp) : nullptr;
    std::cout << "| " << name << " | " << (stack ? std::to_string(stack->rss_kb) : std::string("?")) << " |\n";
  }
  // glibc places each further arena at a 64 MiB boundary.
  constexpr unsigned long long kArenaAlignment = 64ull << 20;
  std::cout << "\n| thread arena | size KiB | resident KiB |\n|---|---:|---:|\n";
  for (const Mapping& m : all) {
    if (m.name != "[anon]" || m.start % kArenaAlignment != 0) continue;
    char start[32];
    std::snprintf(start, sizeof start, "%llx", m.start);
    std::cout << "| " << start << " | " << m.size_kb << " | " << m.rss_kb << " |\n";
  }
}

void report(qint64 pid, const std::string& program, int top) {
  const auto status = status_fields(pid);
  const auto mib = [](long long kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.1f", static_cast<double>(kb) / 1024.0);
    return std::string(text);
  };
  for (const char* field : {"VmRSS", "RssAnon", "RssFile", "RssShmem", "VmHWM"})
    std::cout << field << std::string(10 - std::char_traits<char>::length(field), ' ') << mib(status.at(field))
              << " MiB\n";
  std::cout << "Threads     " << status.at("Threads") << "\n\n";

  const auto all = mappings(pid);
  std::map<std::string, std::pair<long long, long long>> by_category;
  for (const Mapping& m : all) {
    auto& [rss, anon] = by_category[category(m, program)];
    rss += m.rss_kb;
    anon += m.anonymous_kb;
  }
  std::vector<std::pair<std::string, std::pair<long long, long long>>> sorted(by_category.begin(), by_category.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  std::cout << "| what | RSS MiB | of it written (anonymous) MiB |\n|---|---:|---:|\n";
  for (const auto& [name, sizes] : sorted)
    std::cout << "| " << name << " | " << mib(sizes.first) << " | " << mib(sizes.second) << " |\n";

  if (top > 0) {
    std::map<std::string, long long> by_name;
    for (const Mapping& m : all) by_name[m.name] += m.rss_kb;
    std::vector<std::pair<std::string, long long>> names(by_name.begin(), by_name.end());
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::cout << "\n";
    for (int i = 0; i < top && i < static_cast<int>(names.size()); ++i)
      std::cout << mib(names[static_cast<std::size_t>(i)].second) << " MiB  "
                << names[static_cast<std::size_t>(i)].first << "\n";
  }
}

// Starts the program, waits as the options say and reports; the exit status.
int measure(const Options& options, const QStringList& args, const fs::path& home) {
  // Its standard error goes to a file beside the HOME.
  melvo::bench::RunningProgram melvo;
  if (!melvo.start(options.program, args, home / "melvo.stderr")) return 1;
  const pid_t pid = melvo.pid();
  int status = 0;
  if (options.files > 0) {
    const fs::path db_file = home / "config" / "melvo" / "library.sqlite3";
    const auto indexed = [&] { return library_tracks(db_file) >= options.files; };
    if (!melvo::test::eventually(indexed, 600s)) {
      std::cerr << "the library never held every file\n";
      status = 1;
    } else if (!wait_quiet(pid, 120s)) {
      std::cerr << "the program never went quiet\n";
      status = 1;
    }
  }
  if (status == 0) {
    sleep_pumping(std::chrono::seconds(options.settle_seconds));
    if (!melvo.running()) {
      std::cerr << "the program ended\n";
      status = 1;
    } else {
      std::cout << options.program << ", "
                << (options.files > 0 ? std::to_string(options.files) + " files indexed, "
                                      : std::string("empty library, "))
                << options.settle_seconds << " s later\n\n";
      report(pid, options.program, options.top);
      if (options.threads) report_threads(pid, mappings(pid));
      if (options.sections) melvo::bench::report_program_sections(pid, options.program);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: bench_memory [--program PATH] [--files N] [--collection DIR] [--settle SECONDS] [--top K] "
                 "[--threads 1] [--sections 1]\n";
    return 2;
  }
  std::string tmpl = (fs::temp_directory_path() / "melvo-memory-XXXXXX").string();
  const fs::path home = mkdtemp(tmpl.data());
  for (const char* sub : {"config", "data", "cache", "run"}) fs::create_directories(home / sub);
  fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  QCoreApplication app(argc, argv);

  QStringList args;
  fs::path music;
  if (options->files > 0) {
    music = options->collection.value_or(home / "music");
    std::cerr << "collection of " << options->files << " files in " << music << "\n";
    make_collection(music, options->files);
    args << QString::fromStdString(music.string());
  }

  const int status = measure(*options, args, home);
  if (!options->collection) fs::remove_all(music);
  fs::remove_all(home);
  return status;
}
