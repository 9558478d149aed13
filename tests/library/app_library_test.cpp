// The shell's ways into the library store: the UI thread's connection and
// the cover worker, both placed in the configuration directory.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/library/cover_worker.h"
#include "app/library/library_db.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

using test::dirs;

TEST(LibraryDatabase, OpenLibraryDbUsesTheConfigurationDirectory) {
  auto conn = open_library_db();
  ASSERT_TRUE(conn) << conn.message();
  EXPECT_EQ(conn->path, dirs().config_home / "melvo" / "library.sqlite3");
  EXPECT_TRUE(std::filesystem::is_regular_file(conn->path));

  // The directory cannot be made: its parent is a file.
  test::set_env("XDG_CONFIG_HOME", (dirs().work / "plain-file").string());
  test::write_file(dirs().work / "plain-file", "x");
  EXPECT_FALSE(open_library_db());

  test::unset_env("XDG_CONFIG_HOME");
  test::unset_env("HOME");
  auto none = open_library_db();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.message(), "directorio de datos de Melvo no disponible");
}

TEST(CoverWorkerStart, StartsInTheConfigurationDirectory) {
  auto handle = covers::spawn_worker();
  ASSERT_TRUE(handle) << handle.message();
  EXPECT_EQ((*handle)->dir(), test::dirs().config_home / "melvo" / "covers");
  EXPECT_TRUE(std::filesystem::is_directory((*handle)->dir()));
  handle->reset();

  test::unset_env("XDG_CONFIG_HOME");
  test::unset_env("HOME");
  auto none = covers::spawn_worker();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.message(), "No hay directorio de datos");
}

}  // namespace
}  // namespace melvo::app
