// A temporary program folder for one test: created with the game's three
// folders (brimaxdata/, brimaxogg/, savedata/) and removed with everything in
// it when the object goes. Point the game's paths at Path() to use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // The folder, ending in '/'.
  const std::string& Path() const { return path_; }
  std::string At(const std::string& relPath) const { return path_ + relPath; }
  std::string DataPath(const std::string& name) const { return path_ + "brimaxdata/" + name; }
  std::string OggPath(const std::string& name) const { return path_ + "brimaxogg/" + name; }
  std::string SavePath(const std::string& name) const { return path_ + "savedata/" + name; }

  // Writes a file below the folder (its folders are made as needed).
  void PutFile(const std::string& relPath, const std::string& bytes) const;
  void PutFile(const std::string& relPath, const std::vector<std::uint8_t>& bytes) const;
  // Copies a file from anywhere into the folder.
  void CopyIn(const std::string& fromPath, const std::string& relPath) const;
  std::optional<std::string> ReadFile(const std::string& relPath) const;
  bool Exists(const std::string& relPath) const;
  void Remove(const std::string& relPath) const;

 private:
  std::string path_;
};

// Paths into the source and build trees (from BRIMAX_SOURCE_DIR and
// BRIMAX_BINARY_DIR, which the test runner sets), ending without '/' when
// `rel` is empty.
std::string SourcePath(const std::string& rel = {});
std::string BinaryPath(const std::string& rel = {});

// The names of the .txt files in a folder of the source tree, sorted (none
// when the folder is missing): the route, wrong-route and proof files.
std::vector<std::string> TextFilesIn(const std::string& rel);
// A parameterised test's name for one such file: its name up to the first
// dot, other characters than letters and digits as '_' ("None" when empty).
std::string FileCaseName(const std::string& file);

}  // namespace harness
