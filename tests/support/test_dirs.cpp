#include "support/test_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace melvo::test {
namespace {

TestDirs g_dirs;

}  // namespace

const TestDirs& dirs() { return g_dirs; }

void set_env(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
void unset_env(const char* name) { ::unsetenv(name); }

void enter_fresh_dirs() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "melvo-test-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  TestDirs d;
  d.root = tmpl;
  d.home = d.root / "home";
  d.config_home = d.root / "config";
  d.runtime = d.root / "runtime";
  d.work = d.root / "work";
  for (const auto& p : {d.home, d.config_home, d.work, d.root / "data", d.root / "cache"}) {
    std::filesystem::create_directories(p);
  }
  ::mkdir(d.runtime.c_str(), 0700);
  set_env("HOME", d.home.string());
  set_env("XDG_CONFIG_HOME", d.config_home.string());
  set_env("XDG_DATA_HOME", (d.root / "data").string());
  set_env("XDG_CACHE_HOME", (d.root / "cache").string());
  set_env("XDG_RUNTIME_DIR", d.runtime.string());
  // No test may reach the developer's own session bus by accident; tests
  // that need a bus start a private one (SessionBus).
  set_env("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (d.root / "no-session-bus").string());
  g_dirs = d;
}

void leave_dirs() {
  if (g_dirs.root.empty()) return;
  if (std::getenv("MELVO_KEEP_TEST_DIRS") == nullptr) {
    std::error_code ec;
    std::filesystem::permissions(g_dirs.root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(g_dirs.root, ec);
  }
  g_dirs = TestDirs{};
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path build_dir() {
  if (const char* d = std::getenv("MELVO_BUILD_DIR")) return d;
  return std::filesystem::current_path();
}

}  // namespace melvo::test
