/*
 * Makes a per-test temporary folder with the game's three subfolders and removes it afterwards,
 * offering file helpers relative to it that report write and copy failures as non-fatal test
 * failures. It also resolves source and build paths from environment variables, and lists and
 * names the text-file cases of parameterised tests.
 */
#include "support/run_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace harness {

RunFolder::RunFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used when set and not empty; otherwise /tmp. mkdtemp replaces the trailing X's.
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/brimax-run-XXXXXX";
  // mkdtemp writes into its argument, so it needs a writable NUL-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    // path_ stays empty, which the destructor checks before removing anything.
    return;
  }
  path_ = std::string(buf.data()) + "/";
  for (const char* sub : {"brimaxdata", "brimaxogg", "savedata"}) fs::create_directory(path_ + sub);
}

RunFolder::~RunFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void RunFolder::PutFile(const std::string& relPath, const std::string& bytes) const {
  const fs::path p = path_ + relPath;
  // relPath may name subfolders, which are made first; trunc replaces an existing file.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << p;
}

void RunFolder::PutFile(const std::string& relPath, const std::vector<std::uint8_t>& bytes) const {
  PutFile(relPath, std::string(bytes.begin(), bytes.end()));
}

void RunFolder::CopyIn(const std::string& fromPath, const std::string& relPath) const {
  const fs::path to = path_ + relPath;
  fs::create_directories(to.parent_path());
  std::error_code ec;
  // overwrite_existing lets a test replace a file it copied in earlier.
  fs::copy_file(fromPath, to, fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << fromPath << ": " << ec.message();
}

std::optional<std::string> RunFolder::ReadFile(const std::string& relPath) const {
  std::ifstream in(path_ + relPath, std::ios::binary);
  // A missing file gives nullopt, while an empty file gives "".
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool RunFolder::Exists(const std::string& relPath) const {
  std::error_code ec;
  return fs::exists(path_ + relPath, ec);
}

void RunFolder::Remove(const std::string& relPath) const {
  std::error_code ec;
  // Removes folders too; a missing path is ignored.
  fs::remove_all(path_ + relPath, ec);
}

namespace {
std::string Under(const char* var, const std::string& rel) {
  const char* base = std::getenv(var);
  // An unset or empty variable falls back to "."; with it unset, Under(var, "x") is "./x".
  std::string root = base && base[0] ? base : ".";
  return rel.empty() ? root : root + "/" + rel;
}
}  // namespace

std::string SourcePath(const std::string& rel) { return Under("BRIMAX_SOURCE_DIR", rel); }
std::string BinaryPath(const std::string& rel) { return Under("BRIMAX_BINARY_DIR", rel); }

std::vector<std::string> TextFilesIn(const std::string& rel) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::filesystem::path dir = SourcePath(rel);
  if (std::filesystem::is_directory(dir, ec))
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().extension() == ".txt") names.push_back(e.path().filename().string());
  // Sorted so the test cases keep one order whatever order the directory lists them in.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileCaseName(const std::string& file) {
  std::string name;
  for (char c : file) {
    if (c == '.') break;
    // For example, "route-01.txt" gives "route_01", and ".txt" gives "None".
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name.empty() ? std::string("None") : name;
}

}  // namespace harness
