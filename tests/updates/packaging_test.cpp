// How the program tells an AppImage or a Flatpak from a plain build whose
// environment merely inherited their variables.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/packaging_env.h"
#include "updates/packaging.h"

namespace melvo::updates {
namespace {

namespace fs = std::filesystem;
using test::PackagingEnv;

struct Value {
  const char* what;
  std::optional<std::string> value;
};

// Every combination of the three variables and the Flatpak's own file: an
// AppImage only where APPDIR holds the running executable and APPIMAGE names
// a regular file by an absolute path, and no Flatpak; a Flatpak only where
// FLATPAK_ID is present, even empty, and the sandbox's file is there (a
// plain build started from a Flatpak inherits the variable alone).
TEST(Packaging, EveryCombinationOfTheVariablesAndTheFlatpakFile) {
  PackagingEnv env;
  const fs::path exe_dir = PackagingEnv::executable_dir();
  const fs::path image = PackagingEnv::appimage_file();
  const fs::path other_dir = test::dirs().work / "other-mount";
  fs::create_directories(other_dir);
  ASSERT_TRUE(fs::relative(image).is_relative() && fs::is_regular_file(fs::relative(image)));
  const std::vector<Value> flatpaks = {
      {"no FLATPAK_ID", std::nullopt}, {"empty FLATPAK_ID", ""}, {"FLATPAK_ID", "io.github.qorvath.Melvo"}};
  struct AppDir : Value {
    bool holds_exe;
  };
  const std::vector<AppDir> appdirs = {
      {{"no APPDIR", std::nullopt}, false},
      {{"empty APPDIR", ""}, false},
      {{"APPDIR of the executable", exe_dir.string()}, true},
      {{"APPDIR of the executable with a slash", exe_dir.string() + "/"}, true},
      {{"APPDIR above the executable", exe_dir.parent_path().string()}, true},
      {{"APPDIR of another AppImage", other_dir.string()}, false},
      // A name that only begins like the executable's folder.
      {{"APPDIR sharing a prefix", exe_dir.string().substr(0, exe_dir.string().size() - 1)}, false},
  };
  struct Image : Value {
    bool usable;
  };
  const std::vector<Image> images = {
      {{"no APPIMAGE", std::nullopt}, false},
      {{"empty APPIMAGE", ""}, false},
      {{"relative APPIMAGE", image.filename().string()}, false},
      // The file itself, named from the current folder.
      {{"relative APPIMAGE of the file", fs::relative(image).string()}, false},
      {{"APPIMAGE of a missing file", (test::dirs().work / "gone.AppImage").string()}, false},
      {{"APPIMAGE of a folder", other_dir.string()}, false},
      {{"APPIMAGE of a regular file", image.string()}, true},
  };
  struct Marker {
    const char* what;
    fs::path path;
    bool usable;
  };
  const std::vector<Marker> markers = {
      {"no Flatpak file", test::dirs().work / "no-flatpak-info", false},
      {"a folder for the Flatpak file", other_dir, false},
      {"the Flatpak file", PackagingEnv::flatpak_marker(), true},
  };
  for (const Marker& marker : markers)
    for (const Value& flatpak : flatpaks)
      for (const AppDir& appdir : appdirs)
        for (const Image& appimage : images) {
          SCOPED_TRACE(std::string(marker.what) + ", " + flatpak.what + ", " + appdir.what + ", " + appimage.what);
          PackagingEnv::set("FLATPAK_ID", flatpak.value);
          PackagingEnv::set("APPDIR", appdir.value);
          PackagingEnv::set("APPIMAGE", appimage.value);
          const bool is_flatpak = flatpak.value && marker.usable;
          const bool is_appimage = !is_flatpak && appdir.holds_exe && appimage.usable;
          EXPECT_EQ(running_flatpak(marker.path), is_flatpak);
          EXPECT_EQ(running_appimage(marker.path), is_appimage ? std::optional<fs::path>(image) : std::nullopt);
          EXPECT_EQ(running_format(marker.path), is_flatpak    ? std::optional<std::string>("flatpak")
                                                 : is_appimage ? std::optional<std::string>("appimage")
                                                               : std::nullopt);
        }
}

}  // namespace
}  // namespace melvo::updates
