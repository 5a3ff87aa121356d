/*
 * Owns one handle from dlopen and closes it with dlclose on Close, on destruction, on a new Open,
 * or when moved over. Copying is deleted; a move hands the handle over. The latest failure's
 * reason is kept in error_.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace plat {

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(other.handle_), error_(std::move(other.error_)) {
  // Emptying the source leaves one owner, so the handle is closed only once.
  other.handle_ = nullptr;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    error_ = std::move(other.error_);
    other.handle_ = nullptr;
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& path) {
  Close();
  error_.clear();
  if (path.empty()) {
    error_ = "no library path";
    return false;
  }
  // dlopen searches the library path for a bare name; the game means a file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // Clears any earlier error so the dlerror read after a failure belongs to this dlopen.
  dlerror();
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = dlerror();
    error_ = e ? e : "cannot load " + path;
    return false;
  }
  return true;
}

void SharedLibrary::Close() {
  if (handle_) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

void* SharedLibrary::Symbol(const std::string& name) {
  if (!handle_) {
    error_ = "no library loaded";
    return nullptr;
  }
  dlerror();
  void* sym = dlsym(handle_, name.c_str());
  if (!sym) {
    const char* e = dlerror();
    // A null symbol with no pending error gets a message of its own.
    error_ = e ? e : name + " is null";
  }
  return sym;
}

}  // namespace plat
