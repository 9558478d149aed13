// `cmake --install` of the build, as a user installs it for themselves and
// as a package build stages it: every file lands where the freedesktop
// specifications look, the program needs nothing from the source tree, and
// the desktop's own validators accept the entry and the metadata.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImageReader>

#include "library/tag_readers.h"
#include "support/installed_tree.h"
#include "support/test_dirs.h"
#include "updates/version.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::vector<std::string> expected_files() {
  std::vector<std::string> files = {"bin/melvo", "share/applications/io.github.qorvath.Melvo.desktop",
                                    "share/icons/hicolor/scalable/apps/io.github.qorvath.Melvo.svg",
                                    "share/metainfo/io.github.qorvath.Melvo.metainfo.xml", MELVO_TAG_READERS_FILE};
  for (int size : kIconSizes) {
    files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                    "/apps/io.github.qorvath.Melvo.png");
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct InstallCase {
  const char* name;
  bool staged;         // below a DESTDIR, as a package build: prefix /usr
  const char* folder;  // else the prefix, in the home folder
};

class InstalledTree : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstalledTree, EveryFileLandsWhereTheDesktopLooksAndValidates) {
  const fs::path destdir = GetParam().staged ? dirs().work / "stage" : fs::path();
  const fs::path prefix = GetParam().staged ? fs::path("/usr") : dirs().home / GetParam().folder;
  const ProcessResult install = install_build(prefix, destdir);
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  // Where the files are now; what the entry names is the prefix itself.
  const fs::path root = destdir.empty() ? prefix : destdir / prefix.relative_path();

  EXPECT_EQ(files_below(root), expected_files());
  EXPECT_NE(fs::status(root / "bin/melvo").permissions() & fs::perms::owner_exec, fs::perms::none);
  // The tag readers the installed program loads are this build's.
  std::string module_failure;
  EXPECT_NE(library::load_tag_readers(root / MELVO_TAG_READERS_FILE, &module_failure), nullptr) << module_failure;
  for (int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    QImageReader icon(QString::fromStdString(
                          (root / "share/icons/hicolor" / folder / "apps" / "io.github.qorvath.Melvo.png").string()),
                      "png");
    EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
    EXPECT_TRUE(icon.read().hasAlphaChannel()) << folder;
  }

  const fs::path entry = root / "share/applications/io.github.qorvath.Melvo.desktop";
  const std::string text = read_file(entry);
  // A path with a space is quoted, or the desktop would start "…/Mis".
  const std::string program = (prefix / "bin/melvo").string();
  EXPECT_EQ(desktop_entry_value(text, "Exec"),
            program.find(' ') == std::string::npos ? program : "\"" + program + "\"");
  EXPECT_EQ(desktop_entry_value(text, "Icon"), kAppId);
  EXPECT_EQ(desktop_entry_value(text, "MimeType"), "") << "a second start drops the files it is given";
  // The strict validators: any warning fails, not only an error.
  const ProcessResult desktop = run_process(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry)});
  EXPECT_EQ(desktop.exit_code, 0) << desktop.out << desktop.err;
  EXPECT_EQ(desktop.out + desktop.err, "");

  const fs::path metainfo = root / "share/metainfo/io.github.qorvath.Melvo.metainfo.xml";
  const ProcessResult appstream = run_process(QStringLiteral("appstreamcli"),
                                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                               QStringLiteral("--strict"), QString::fromStdString(metainfo.string())});
  EXPECT_EQ(appstream.exit_code, 0) << appstream.out << appstream.err;
  // The release it names is the version the updater compares with.
  std::smatch release;
  const std::string metadata = read_file(metainfo);
  ASSERT_TRUE(std::regex_search(metadata, release, std::regex(R"re(<release version="([^"]+)")re")));
  EXPECT_EQ(release[1], std::string(updates::kRunningVersion)) << "add a release entry for the running version";
}

INSTANTIATE_TEST_SUITE_P(Installs, InstalledTree,
                         ::testing::Values(InstallCase{"ForOneUser", false, ".local"},
                                           InstallCase{"InAFolderWithASpace", false, "Mis programas"},
                                           InstallCase{"StagedForAPackage", true, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace melvo::test
