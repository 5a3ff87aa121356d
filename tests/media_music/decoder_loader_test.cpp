/*
 * Tests the loader for the decoder library. A complete library binds 33 entry points and supplies
 * stream callbacks. A library lacking one entry point is refused and binds nothing, and a missing
 * file raises an ERangeError that names the path. The memory-stream callbacks read, seek and tell
 * in bytes.
 */
#include "media/oggzudovizi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DecoderLoader, OurLibraryBindsAllEntryPoints) {
  TVorbisFileDLL dll(true);
  ASSERT_TRUE(dll.LoadDLL(BRIMAX_ZUDOVIZI_PATH));
  EXPECT_TRUE(dll.Loaded());
  EXPECT_EQ(dll.BoundCount(), 33);
  EXPECT_NE(dll.Callbacks.read_func, nullptr);
  EXPECT_NE(dll.Callbacks.close_func, nullptr);
  EXPECT_GE(dll.DetectCPU(), 0);
}

TEST(DecoderLoader, LibraryMissingAnEntryPointIsRefused) {
  TVorbisFileDLL dll(true);
  EXPECT_FALSE(dll.LoadDLL(BRIMAX_BROKEN_ZUDOVIZI_PATH));
  EXPECT_FALSE(dll.Loaded());
  // Its trial found the missing name: nothing of it is loaded or bound here.
  EXPECT_EQ(dll.BoundCount(), 0);
  // The unit routine reports the refusal to start-up as its result.
  EXPECT_FALSE(LoadVorbisFileDLL(BRIMAX_BROKEN_ZUDOVIZI_PATH));
  // Even a refused load leaves a global object behind, so FreeVorbisFileDLL is needed to reset the
  // pointer to null.
  ASSERT_NE(VorbisFileDLL, nullptr);
  EXPECT_FALSE(VorbisFileDLL->Loaded());
  FreeVorbisFileDLL();
  EXPECT_EQ(VorbisFileDLL, nullptr);
}

TEST(DecoderLoader, MissingLibraryRaisesWithItsPath) {
  TVorbisFileDLL dll(true);
  try {
    dll.LoadDLL("no_such_dir/zudovizi.so");
    FAIL() << "no exception";
  } catch (const ERangeError& e) {
    const std::string what = e.what();
    // rfind at position 0 checks that the message starts with the file name, CRLF and "(/", so the
    // path shown begins with a slash and is not the relative one passed in.
    EXPECT_EQ(what.rfind("zudovizi.soが存在しません。\r\n(/", 0), 0u) << what;
    EXPECT_NE(what.find("no_such_dir/zudovizi.so)"), std::string::npos) << what;
  }
  EXPECT_FALSE(dll.Loaded());
}

TEST(DecoderLoader, GetProcNamesTheMissingEntry) {
  TVorbisFileDLL dll(false);
  EXPECT_FALSE(dll.LoadDLL(BRIMAX_BROKEN_ZUDOVIZI_PATH));
  try {
    // Index 5 names wu_ov_open_callbacks, which the broken library does export; it fails because
    // the refused load bound nothing.
    dll.GetProc(5);
    FAIL() << "no exception";
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "関数(wu_ov_open_callbacks)の所得に失敗しました");
  }
}

TEST(DecoderLoader, MemoryStreamCallbacks) {
  TVorbisFileDLL dll(false);
  ASSERT_TRUE(dll.LoadDLL(BRIMAX_ZUDOVIZI_PATH));
  auto* s = std::make_unique<TMemoryStream>().release();  // freed by the close callback below
  s->Data = "abcdefghij";
  char buf[16] = {};
  EXPECT_EQ(dll.Callbacks.read_func(buf, 1, 0, s), 0u);
  // Size 2 times count 3 gives 6, so the result counts bytes, not items.
  EXPECT_EQ(dll.Callbacks.read_func(buf, 2, 3, s), 6u);  // bytes, not items
  EXPECT_EQ(std::string(buf, 6), "abcdef");
  EXPECT_EQ(dll.Callbacks.tell_func(s), 6);
  // Whence 2 is from the end: 10 - 2 = 8.
  EXPECT_EQ(dll.Callbacks.seek_func(s, -2, 2), 0);
  EXPECT_EQ(dll.Callbacks.tell_func(s), 8);
  // Whence 1 is from the current position: 8 - 20 = -12 is refused with -1, and the position stays
  // at 8.
  EXPECT_EQ(dll.Callbacks.seek_func(s, -20, 1), -1);  // before the start
  EXPECT_EQ(dll.Callbacks.tell_func(s), 8);
  EXPECT_EQ(dll.Callbacks.seek_func(s, 100, 0), 0);  // past the end reads nothing
  EXPECT_EQ(dll.Callbacks.read_func(buf, 1, 4, s), 0u);
  EXPECT_EQ(dll.Callbacks.close_func(s), 0);
}

}  // namespace
