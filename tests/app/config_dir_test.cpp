#include <gtest/gtest.h>

#include "app/config_dir.h"
#include "support/test_dirs.h"

namespace melvo::settings {
namespace {

using test::dirs;
using test::set_env;
using test::unset_env;

TEST(ConfigDir, FollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(config_dir(), dirs().config_home / "melvo");
  // Empty, and relative (it would follow the working directory), count as unset.
  for (const char* value : {"", "relative/config"}) {
    set_env("XDG_CONFIG_HOME", value);
    EXPECT_EQ(config_dir(), dirs().home / ".config" / "melvo") << value;
  }
  unset_env("XDG_CONFIG_HOME");
  EXPECT_EQ(config_dir(), dirs().home / ".config" / "melvo");
  unset_env("HOME");
  EXPECT_EQ(config_dir(), std::nullopt);
}

TEST(ConfigDir, MovesTheOlderDirectoryOnceAtStartUp) {
  std::filesystem::create_directories(dirs().config_home / "tavrelo");
  test::write_file(dirs().config_home / "tavrelo" / "preferences.conf", "volume=0.5\n");
  // Before the move, the older directory is the one in use.
  EXPECT_EQ(config_dir(), dirs().config_home / "tavrelo");
  migrate_legacy_config_dir();
  EXPECT_EQ(config_dir(), dirs().config_home / "melvo");
  EXPECT_EQ(test::read_file(dirs().config_home / "melvo" / "preferences.conf"), "volume=0.5\n");
  EXPECT_FALSE(std::filesystem::exists(dirs().config_home / "tavrelo"));
}

TEST(ConfigDir, LeavesTheOlderDirectoryAloneWhenBothExist) {
  std::filesystem::create_directories(dirs().config_home / "tavrelo");
  std::filesystem::create_directories(dirs().config_home / "melvo");
  migrate_legacy_config_dir();
  EXPECT_EQ(config_dir(), dirs().config_home / "melvo");
  EXPECT_TRUE(std::filesystem::exists(dirs().config_home / "tavrelo"));
}

}  // namespace
}  // namespace melvo::settings
