#include "library/tag_readers.h"

#include <system_error>

#include "util/loaded_library.h"

namespace melvo::library {

namespace fs = std::filesystem;

// The installed program never falls back on the build tree's file: that
// folder is often gone by then, and whoever makes it again would choose the
// code the program runs. A program is taken as installed where it runs
// from the configured program folder or has the installed module's folder
// beside it, as every install leaves it.
std::vector<fs::path> tag_reader_files(const fs::path& program) {
  const fs::path installed = program.parent_path() / MELVO_TAG_READERS_INSTALLED;
  std::error_code error;
  const bool is_installed = program.parent_path() == fs::path(MELVO_INSTALLED_PROGRAM_DIR) ||
                            fs::is_directory(installed.parent_path(), error);
  if (is_installed) return {installed};
  return {installed, fs::path(MELVO_TAG_READERS_BUILT)};
}

const TagReaders* load_tag_readers(const fs::path& file, std::string* failure) {
  const LoadedLibrary module = LoadedLibrary::open(file.c_str());
  const auto entry = module.function<TagReadersEntry>(kTagReadersEntry);
  const TagReaders* readers = entry != nullptr ? entry() : nullptr;
  if (readers != nullptr && readers->size == sizeof(TagReaders) && readers->read_tags != nullptr &&
      readers->first_picture != nullptr) {
    return readers;
  }
  if (failure != nullptr)
    *failure = module.loaded() ? file.string() + ": not this build's tag readers" : module.failure();
  return nullptr;
}

const TagReaders* tag_readers() {
  static const TagReaders* const loaded = [] {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (const fs::path& file : error ? std::vector<fs::path>{MELVO_TAG_READERS_BUILT} : tag_reader_files(program)) {
      if (!fs::is_regular_file(file, error)) continue;
      if (const TagReaders* readers = load_tag_readers(file)) return readers;
    }
    return static_cast<const TagReaders*>(nullptr);
  }();
  return loaded;
}

}  // namespace melvo::library
