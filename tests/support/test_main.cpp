// The shared main of every GoogleTest executable: a Qt application object
// for the code under test, and fresh private directories for each case.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include <gtest/gtest.h>

#ifdef MELVO_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "support/test_dirs.h"

namespace {

class PrivateDirsListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { melvo::test::enter_fresh_dirs(); }
  void OnTestEnd(const testing::TestInfo&) override { melvo::test::leave_dirs(); }
};

// The application object is made before the first case has its private
// directories. Without a runtime directory Qt falls back on a shared one in
// /tmp (and says so in every test's output), so the process gets its own
// while no case runs.
class ProcessRuntimeDir {
 public:
  ProcessRuntimeDir() {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvo-test-runtime-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    path_ = tmpl;
    ::setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
  }
  ~ProcessRuntimeDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ProcessRuntimeDir(const ProcessRuntimeDir&) = delete;
  ProcessRuntimeDir& operator=(const ProcessRuntimeDir&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const ProcessRuntimeDir runtime_dir;
  // A broken link between the shell and a window stops the program at
  // once, in this process and in every program a test starts.
  ::setenv("MELVO_STRICT_WINDOW_LINKS", "1", 0);
#ifdef MELVO_TEST_GUI
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  std::setlocale(LC_NUMERIC, "C");
  testing::UnitTest::GetInstance()->listeners().Append(new PrivateDirsListener);
  return RUN_ALL_TESTS();
}
