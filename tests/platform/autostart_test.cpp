#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/linux/autostart/autostart.h"
#include "support/packaging_env.h"
#include "support/test_dirs.h"

namespace melvo::platform::autostart {
namespace {

namespace fs = std::filesystem;
using test::dirs;

class Autostart : public ::testing::Test {
 protected:
  static fs::path entry() { return dirs().config_home / "autostart" / "io.github.qorvath.Melvo.desktop"; }
  static std::string content_for(const std::string& program) {
    return "[Desktop Entry]\nType=Application\nName=Melvo\nExec=\"" + program + "\"\nTerminal=false\nHidden=false\n";
  }
  static std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

  test::PackagingEnv packaging_;
};

TEST_F(Autostart, EntryPathFollowsAnAbsoluteConfigHomeElseHome) {
  EXPECT_EQ(*entry_path(), entry());
  test::set_env("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(*entry_path(), dirs().home / ".config/autostart/io.github.qorvath.Melvo.desktop");
  test::set_env("XDG_CONFIG_HOME", "");
  EXPECT_EQ(*entry_path(), dirs().home / ".config/autostart/io.github.qorvath.Melvo.desktop");
}

// Which program the entry starts, under the AppImage variables of each case.
struct ExecCase {
  const char* name;
  bool appdir_holds_exe;  // APPDIR is the running executable's directory
  const char* appdir;     // otherwise this APPDIR (nullptr: unset)
  const char* appimage;   // "@" for a real file in the work dir
  const char* flatpak;
  bool expect_appimage;
};

class AutostartExec : public Autostart, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(AutostartExec, EnablingWritesTheEntryStartingTheRightProgram) {
  const ExecCase& c = GetParam();
  const fs::path image = test::PackagingEnv::appimage_file();
  if (c.appdir_holds_exe) test::set_env("APPDIR", test::PackagingEnv::executable_dir().string());
  if (c.appdir) test::set_env("APPDIR", c.appdir);
  if (c.appimage) test::set_env("APPIMAGE", std::string(c.appimage) == "@" ? image.string() : c.appimage);
  if (c.flatpak) test::set_env("FLATPAK_ID", c.flatpak);

  ASSERT_FALSE(fs::exists(entry().parent_path()));
  ASSERT_TRUE(apply(true).is_ok());
  EXPECT_EQ(test::read_file(entry()), content_for(c.expect_appimage ? image.string() : self()));
  EXPECT_FALSE(fs::exists(entry().parent_path() / "io.github.qorvath.Melvo.tmp"));
  EXPECT_TRUE(*probe());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartExec,
    ::testing::Values(ExecCase{"PlainBinary", false, nullptr, nullptr, nullptr, false},
                      ExecCase{"AppImage", true, nullptr, "@", nullptr, true},
                      ExecCase{"AppImageEmpty", true, nullptr, "", nullptr, false},
                      ExecCase{"AppImageRelative", true, nullptr, "Melvo.AppImage", nullptr, false},
                      ExecCase{"AppImageMissingFile", true, nullptr, "/nonexistent/Melvo.AppImage", nullptr, false},
                      // A stale APPIMAGE inherited from another AppImage that launched us.
                      ExecCase{"ExecutableOutsideAppDir", false, "/tmp/.mount_other", "@", nullptr, false},
                      // FLATPAK_ID alone, without the sandbox's file: inherited from a Flatpak.
                      ExecCase{"InheritedFlatpakIdKeepsTheAppImage", true, nullptr, "@", "io.github.qorvath.Melvo",
                               true},
                      ExecCase{"InheritedEmptyFlatpakIdKeepsTheAppImage", true, nullptr, "@", "", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Autostart, DisablingRemovesTheEntryAndSucceedsWhenItIsGone) {
  ASSERT_TRUE(apply(true).is_ok());
  ASSERT_TRUE(fs::exists(entry()));
  EXPECT_TRUE(apply(false).is_ok());
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_FALSE(*probe());
  EXPECT_TRUE(apply(false).is_ok());
}

TEST_F(Autostart, UnwritableDirectoryFailsAndChangesNothing) {
  // A file where the autostart directory belongs: creating it fails even
  // for root, who ignores permission bits.
  const fs::path blocker = dirs().config_home / "autostart";
  fs::create_directories(dirs().config_home);
  test::write_file(blocker, "keep me");
  EXPECT_FALSE(apply(true).is_ok());
  EXPECT_FALSE(apply(false).is_ok());
  EXPECT_EQ(test::read_file(blocker), "keep me");
  EXPECT_EQ(fs::directory_iterator(dirs().config_home)->path(), blocker);
  EXPECT_FALSE(probe().is_ok() && *probe());
}

TEST_F(Autostart, FailedRenameKeepsTheOldEntryWhole) {
  ASSERT_TRUE(apply(true).is_ok());
  const std::string before = test::read_file(entry());
  // A directory in the temporary file's place: the write fails before the rename.
  fs::create_directory(entry().parent_path() / "io.github.qorvath.Melvo.tmp");
  EXPECT_FALSE(apply(true).is_ok());
  EXPECT_EQ(test::read_file(entry()), before);
  EXPECT_FALSE(replace_file(entry().parent_path() / "missing.tmp", entry()).is_ok());
  EXPECT_EQ(test::read_file(entry()), before);
}

TEST_F(Autostart, NoHomeAndNoConfigHomeIsAnError) {
  test::set_env("XDG_CONFIG_HOME", "relative");
  test::unset_env("HOME");
  // Root's home from the user database still counts; only check the text
  // when the database has none either.
  const auto path = entry_path();
  if (!path) {
    EXPECT_EQ(path.message(), kNoConfigDir);
    EXPECT_EQ(apply(true).message(), kNoConfigDir);
  } else {
    EXPECT_EQ(path->filename(), "io.github.qorvath.Melvo.desktop");
  }
}

TEST(AutostartExecValue, QuotesSoThatTheDesktopGetsThePathBack) {
  struct Case {
    std::string path;
    std::string exec;
  };
  const Case cases[] = {
      {"/usr/bin/melvo", R"("/usr/bin/melvo")"},
      {"/opt/Mi Música/melvo", R"("/opt/Mi Música/melvo")"},
      {R"(/a"b)", R"("/a\\"b")"},
      {"/a$HOME", R"("/a\\$HOME")"},
      {"/a`id`", R"("/a\\`id\\`")"},
      {R"(/a\b)", R"("/a\\\\b")"},
  };
  for (const Case& c : cases) {
    const auto got = exec_value(c.path);
    ASSERT_TRUE(got.is_ok()) << c.path;
    EXPECT_EQ(*got, c.exec) << c.path;
  }
}

// A "%" is refused too: written as "%%", as the Desktop Entry rules say,
// it makes GLib-based desktops drop the whole entry.
TEST(AutostartExecValue, RefusesControlCharactersBrokenUtf8AndPercentSigns) {
  for (const std::string& path :
       {std::string("/100%/melvo"), std::string("/a%%b"), std::string("/a\nb"), std::string("/a\tb"),
        std::string("/a\x7f"), std::string("/a\xc2\x85"), std::string("/a\xff"), std::string("/a\xc3"),
        std::string("/a\xc0\xaf"), std::string("/a\xed\xa0\x80")}) {
    const auto got = exec_value(path);
    ASSERT_FALSE(got.is_ok()) << path;
    EXPECT_EQ(got.message(), kUnrepresentablePath);
  }
  EXPECT_TRUE(exec_value("/a\xc2\xa0").is_ok());  // U+00A0 is past the C1 range
}

}  // namespace
}  // namespace melvo::platform::autostart
