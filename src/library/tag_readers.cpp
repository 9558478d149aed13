#include "library/tag_readers.h"

#include <system_error>

#include "util/loaded_library.h"

namespace melvo::library {
namespace {

namespace fs = std::filesystem;

// An installed program finds its module under the library folder beside
// its own (MELVO_TAG_READERS_INSTALLED is relative to the program's
// folder); a program run from the build tree, or copied out of it, the one
// built with it.
std::vector<fs::path> module_files() {
  std::vector<fs::path> files;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back(program.parent_path() / MELVO_TAG_READERS_INSTALLED);
  files.emplace_back(MELVO_TAG_READERS_BUILT);
  return files;
}

}  // namespace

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
    for (const fs::path& file : module_files()) {
      std::error_code error;
      if (!fs::is_regular_file(file, error)) continue;
      if (const TagReaders* readers = load_tag_readers(file)) return readers;
    }
    return static_cast<const TagReaders*>(nullptr);
  }();
  return loaded;
}

}  // namespace melvo::library
