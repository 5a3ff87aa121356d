// One running copy per name: a lock held on a file named after the name in
// $XDG_RUNTIME_DIR (or /tmp), one per user, or in a folder given (the save
// folder, shared by whoever runs the programs on it). The lock goes with the
// holder, even when the program dies, because the system drops it with the
// file handle.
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
  // (or the lock file could not be opened, see Error). Only a regular file
  // serves as the lock file: anything else in its place (a FIFO, a device,
  // a folder, a link) is refused and left as it is.
  bool Held() const { return fd_ >= 0; }
  // Another holder has the lock (not merely a lock file that cannot be made).
  bool Busy() const { return error_ == "busy"; }
  // Why the lock is not held: "" when held, "busy" when another holder has
  // it, "not a regular file" when something else stands in the lock file's
  // place, otherwise the system's error text.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  void Release();

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

// A lock that any number of copies hold together, each for its whole life,
// in the same lock file as an InstanceLock of that name. The copy that finds
// no other holder gets it alone at first (Alone()), which tells it that no
// other copy is running, and then shares it (Share()) so that later copies
// start beside it. A copy that finds it held still starts, holding it shared
// (never alone). An InstanceLock of the same name is taken only while no
// copy holds this one, and while it is held a new copy waits briefly and
// then starts without holding it.
class SharedInstanceLock {
 public:
  explicit SharedInstanceLock(const std::string& name, const std::string& folder = {});
  ~SharedInstanceLock();
  SharedInstanceLock(const SharedInstanceLock&) = delete;
  SharedInstanceLock& operator=(const SharedInstanceLock&) = delete;

  // Held alone or shared.
  bool Held() const { return fd_ >= 0; }
  // Held alone: no other copy holds the lock.
  bool Alone() const { return alone_; }
  // From alone to shared; nothing when already shared or not held.
  void Share();
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  bool alone_ = false;
  std::string path_;
};

// The file that stands for the lock `name`.
std::string InstanceLockPath(const std::string& name, const std::string& folder = {});

}  // namespace plat
