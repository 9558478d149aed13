#pragma once

#include <dlfcn.h>

#include <string>

namespace melvo {

// A shared library the program opens on first use rather than at start,
// so that a run which never needs it neither maps it nor binds its symbols.
// It stays loaded until the process ends: code and types of its own may be
// in use anywhere by then.
class LoadedLibrary {
 public:
  // `file` is a file name the dynamic linker looks up (a soname such as
  // "libsndfile.so.1") or a path.
  static LoadedLibrary open(const char* file) {
    LoadedLibrary library;
    library.handle_ = ::dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library.handle_ == nullptr) {
      const char* text = ::dlerror();
      library.failure_ = text != nullptr ? text : std::string("cannot load ") + file;
    }
    return library;
  }

  bool loaded() const { return handle_ != nullptr; }
  // Why it did not load; empty once loaded.
  const std::string& failure() const { return failure_; }

  // The function `name` of the library as type F (a function pointer
  // type), or null.
  template <typename F>
  F function(const char* name) const {
    return handle_ != nullptr ? reinterpret_cast<F>(::dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace melvo
