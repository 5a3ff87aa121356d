// One running copy per name: a lock held on a file named after the name in
// $XDG_RUNTIME_DIR (or /tmp). The lock goes with the holder, even when the
// program dies, because the system drops it with the file handle.
#pragma once

#include <string>

namespace plat {

class InstanceLock {
 public:
  // Tries to take the lock `name` (letters, digits, '-', '_' and '.' are kept;
  // any other character becomes '_'). `folder` overrides the lock folder.
  explicit InstanceLock(const std::string& name, const std::string& folder = {});
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;

  // True when this object holds the lock; false when another copy holds it
  // (or the lock file could not be opened, see Error).
  bool Held() const { return fd_ >= 0; }
  // Another holder has the lock (not merely a lock file that cannot be made).
  bool Busy() const { return error_ == "busy"; }
  // Why the lock is not held: "" when held, "busy" when another holder has
  // it, otherwise the system's error text.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  void Release();

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

// The file that stands for the lock `name`.
std::string InstanceLockPath(const std::string& name, const std::string& folder = {});

}  // namespace plat
