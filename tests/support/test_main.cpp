// The shared main of every GoogleTest executable: a Qt application object
// for the code under test, and fresh private directories for each case.
#include <clocale>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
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
