// Shared set-up of the music stream tests: our decoder library loaded once.
#pragma once

#include "media/oggdata.h"
#include "media/oggzudovizi.h"

#include <gtest/gtest.h>

#include <vector>

class DecoderEnvironment : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadVorbisFileDLL(BRIMAX_ZUDOVIZI_PATH)); }
  static void TearDownTestSuite() { FreeVorbisFileDLL(); }
};

// Fills one block of count bytes; returns what FillBuffer returned.
inline int FillBlock(TOggData& ogg, std::vector<std::int16_t>& out, int frames) {
  out.assign(static_cast<std::size_t>(frames) * 2, 0);
  return ogg.FillBuffer(out.data(), frames * 4);
}
