// The one checked open behind every file the programs read: a regular file
// is read (up to the limit asked for), a missing one is told apart from one
// that fails, and anything but a regular file fails at once, without
// waiting for a FIFO's other end and without touching the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/regular_file.h"
#include "support/not_a_file.h"
#include "support/run_folder.h"

namespace {

using plat::FileReadResult;
using namespace std::chrono_literals;

TEST(RegularFile, ReadsUpToTheLimitAndTellsMissingFromFailed) {
  harness::RunFolder dir;
  dir.PutFile("ten.bin", std::string("0123456789"));
  dir.PutFile("empty.bin", std::string());
  struct Row {
    std::string path;
    std::size_t max;
    FileReadResult result;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {dir.At("ten.bin"), 4, FileReadResult::Read, "0123"},
      {dir.At("ten.bin"), 10, FileReadResult::Read, "0123456789"},
      {dir.At("ten.bin"), 1000, FileReadResult::Read, "0123456789"},
      {dir.At("ten.bin"), 0, FileReadResult::Read, ""},
      {dir.At("empty.bin"), 10, FileReadResult::Read, ""},
      {dir.At("none.bin"), 10, FileReadResult::Missing, ""},
      {dir.At("ten.bin/inside"), 10, FileReadResult::Missing, ""},  // a file on the way
      {"", 10, FileReadResult::Missing, ""},
      {dir.At("savedata"), 10, FileReadResult::Failed, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path + " up to " + std::to_string(r.max));
    std::vector<std::uint8_t> out = {9, 9};
    EXPECT_EQ(plat::ReadRegularFile(r.path, r.max, out), r.result);
    EXPECT_EQ(std::string(out.begin(), out.end()), r.bytes);
  }
}

TEST(RegularFile, ANodeFailsAtOnceAndStaysAsItWas) {
  harness::RunFolder dir;
  const std::string path = dir.At("node");
  for (harness::NotAFile kind : harness::kAllNotAFiles) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
    FileReadResult read = FileReadResult::Read;
    bool whole = true, appended = true;
    plat::FileOpenResult opened = plat::FileOpenResult::Opened;
    EXPECT_TRUE(harness::RunWithin(
        [&] {
          std::vector<std::uint8_t> out;
          read = plat::ReadRegularFile(path, 100, out);
          whole = plat::ReadWholeFile(path, out);
          appended = plat::AppendToRegularFile(path, "x", 1, false) || plat::AppendToRegularFile(path, "x", 1, true);
          plat::RegularFile f;
          opened = f.Open(path);
        },
        3000ms, {path, path + ".fifo"}));
    EXPECT_EQ(read, FileReadResult::Failed);
    EXPECT_FALSE(whole);
    EXPECT_FALSE(appended);
    EXPECT_EQ(opened, plat::FileOpenResult::NotRegular);
    EXPECT_TRUE(harness::StillNotAFile(kind, path));
    harness::RemoveNotAFile(kind, path);
  }
}

}  // namespace
