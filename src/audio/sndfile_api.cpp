#include "audio/sndfile_api.h"

#include <optional>

#include "util/loaded_library.h"

namespace melvo::audio::sndfile {
namespace {

std::optional<Api> load() {
  const LoadedLibrary library = LoadedLibrary::open("libsndfile.so.1");
  const Api functions{
      library.function<decltype(Api::open)>("sf_open"),
      library.function<decltype(Api::open_fd)>("sf_open_fd"),
      library.function<decltype(Api::open_virtual)>("sf_open_virtual"),
      library.function<decltype(Api::close)>("sf_close"),
      library.function<decltype(Api::seek)>("sf_seek"),
      library.function<decltype(Api::readf_short)>("sf_readf_short"),
      library.function<decltype(Api::readf_float)>("sf_readf_float"),
      library.function<decltype(Api::error)>("sf_error"),
  };
  if (!functions.open || !functions.open_fd || !functions.open_virtual || !functions.close || !functions.seek ||
      !functions.readf_short || !functions.readf_float || !functions.error) {
    return std::nullopt;
  }
  return functions;
}

}  // namespace

const Api* api() {
  static const std::optional<Api> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace melvo::audio::sndfile
