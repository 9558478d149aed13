#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_dirs.h"

namespace melvo::test {

// The variables that say how the program was packaged, cleared while it
// lives and put back afterwards, so a test run from inside an AppImage or
// a Flatpak sees only what the test sets.
class PackagingEnv {
 public:
  PackagingEnv() {
    for (const char* name : {"FLATPAK_ID", "APPDIR", "APPIMAGE"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~PackagingEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  PackagingEnv(const PackagingEnv&) = delete;
  PackagingEnv& operator=(const PackagingEnv&) = delete;

  // Sets `name`, or clears it for nullopt.
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // The folder of the running executable, as an AppImage's APPDIR holds it.
  static std::filesystem::path executable_dir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
  }

  // A file standing for the AppImage, in the test's own folder.
  static std::filesystem::path appimage_file() {
    const std::filesystem::path file = dirs().work / "Melvo-x86_64.AppImage";
    if (!std::filesystem::exists(file)) write_file(file, "an AppImage");
    return file;
  }

  // A file standing for the description a Flatpak sandbox has at its root.
  static std::filesystem::path flatpak_marker() {
    const std::filesystem::path file = dirs().work / "flatpak-info";
    if (!std::filesystem::exists(file)) write_file(file, "[Application]\nname=io.github.qorvath.Melvo\n");
    return file;
  }

  // What an AppImage sets: its mount holding the executable and its file.
  static std::filesystem::path enter_appimage() {
    set("APPDIR", executable_dir().string());
    set("APPIMAGE", appimage_file().string());
    return appimage_file();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace melvo::test
