// A shared library loaded at run time by path, and its symbols by name.
#pragma once

#include <string>

namespace plat {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  explicit SharedLibrary(const std::string& path) { Open(path); }
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;

  // Loads the library at `path` (a path without '/' is taken in the current
  // folder, never from the system's search list); closes a library held
  // before. False on failure, with the reason in Error().
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The address of `name`, or nullptr (with the reason in Error()).
  void* Symbol(const std::string& name);

  template <class F>
  F* Function(const std::string& name) {
    return reinterpret_cast<F*>(Symbol(name));
  }

  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace plat
