// Loading RIFF WAVE sounds: what is accepted, and every broken file refused
// with its message, without reading outside the file and without ending the
// game.
#include "sound_fixture.h"

#include "content/arcpack/arcpack.h"
#include "platform/sjis.h"
#include "support/run_folder.h"

using namespace soundtest;

using WaveTest = SoundTest;

namespace {

std::vector<std::uint8_t> Data16(int frames) { return std::vector<std::uint8_t>(std::size_t(frames) * 4, 0x11); }

struct BrokenCase {
  const char* what;
  std::vector<std::uint8_t> file;
  const char* reason;  // follows the name in the message
};

std::vector<BrokenCase> BrokenFiles() {
  const auto fmt = FmtBody(1, 2, 44100, 16);
  std::vector<BrokenCase> cases = {
      {"empty file", {}, "は、WAVEファイルではありません"},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "は、WAVEファイルではありません"},
      {"RIFF of another form", Riff({{"fmt ", fmt}, {"data", Data16(2)}}, "AVI "), "は、WAVEファイルではありません"},
      {"no fmt chunk", Riff({{"data", Data16(2)}}), "には、fmtチャンクが有りません"},
      {"extended fmt chunk", Riff({{"fmt ", FmtBody(1, 2, 44100, 16, 40)}, {"data", Data16(2)}}),
       "のfmtチャンクが不正です"},
      {"float samples", Riff({{"fmt ", FmtBody(3, 2, 44100, 32)}, {"data", Data16(2)}}), "のfmtチャンクが不正です"},
      {"24-bit samples", Riff({{"fmt ", FmtBody(1, 2, 44100, 24)}, {"data", Data16(3)}}), "のfmtチャンクが不正です"},
      {"six channels", Riff({{"fmt ", FmtBody(1, 6, 44100, 16)}, {"data", Data16(6)}}), "のfmtチャンクが不正です"},
      {"short fmt record", Riff({{"fmt ", FmtBody(1, 2, 44100, 16, 14)}, {"data", Data16(2)}}),
       "のfmtチャンクが不正です"},
      {"no data chunk", Riff({{"fmt ", fmt}, {"LIST", {1, 2, 3, 4}}}), "には、dataチャンクが有りません"},
      {"data before fmt", Riff({{"data", Data16(2)}, {"fmt ", fmt}}), "には、dataチャンクが有りません"},
      {"empty data", Riff({{"fmt ", fmt}, {"data", {}}}), "のdataチャンクが不正です"},
  };
  // A fmt chunk whose size runs past the end of the file.
  auto cut = Riff({{"fmt ", fmt}});
  cut.erase(cut.end() - 6, cut.end());
  cases.push_back({"fmt cut short", cut, "のfmtチャンクが不正です"});
  // A data size larger than the file.
  cases.push_back(
      {"data larger than the file", Riff({{"fmt ", fmt}, {"data", Data16(4), 1 << 20}}), "のdataチャンクが不正です"});
  cases.push_back(
      {"data size near 4 GiB", Riff({{"fmt ", fmt}, {"data", Data16(4), 0xFFFFFFF0}}), "のdataチャンクが不正です"});
  return cases;
}

}  // namespace

TEST_F(WaveTest, AcceptsPlainPcmWithAndWithoutExtraSize) {
  struct Case {
    std::vector<std::uint8_t> fmt;
    std::uint32_t dataBytes;
  };
  const Case cases[] = {
      {FmtBody(1, 2, 44100, 16, 16), 40},
      {FmtBody(1, 2, 44100, 16, 18), 40},
      {FmtBody(1, 1, 22050, 8, 16), 7},  // odd data size, padded in the file
      {FmtBody(1, 1, 11025, 16, 18), 10},
  };
  for (const Case& c : cases) {
    // Chunks the loader does not know are skipped on the way.
    auto file = Riff({{"LIST", {1, 2, 3}},
                      {"fmt ", c.fmt},
                      {"fact", {0, 0, 0, 0}},
                      {"data", std::vector<std::uint8_t>(c.dataBytes, 0x80)}});
    auto wave = TSorvelGenWave::CreateFromMemory(Sorvel, "ok.wav", file, false, false);
    EXPECT_TRUE(wave->HasBuffer()) << c.dataBytes;
    EXPECT_EQ(wave->BufferSize(), c.dataBytes);
    EXPECT_FALSE(wave->IsStreaming());
  }
}

TEST_F(WaveTest, BrokenFilesAreRefusedWithTheirMessage) {
  Sorvel.SetDebugOption(svoExceptOnError);
  for (const BrokenCase& c : BrokenFiles()) {
    try {
      auto wave = TSorvelGenWave::CreateFromMemory(Sorvel, "se.wav", c.file, false, false);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ESorvel& e) {
      EXPECT_EQ(std::string(e.what()), std::string("se.wav") + c.reason) << c.what;
    }
  }
}

TEST_F(WaveTest, BrokenFilesUnderTheGameOptionLeaveASilentWave) {
  // Halt only: the loader's refusals do not end the game; the wave simply
  // has no buffer.
  for (const BrokenCase& c : BrokenFiles()) {
    std::unique_ptr<TSorvelGenWave> wave;
    EXPECT_NO_THROW(wave = TSorvelGenWave::CreateFromMemory(Sorvel, "se.wav", c.file, false, false)) << c.what;
    if (wave) {
      EXPECT_FALSE(wave->HasBuffer()) << c.what;
    }
  }
}

TEST_F(WaveTest, TruncatedFilesNeverReadPastTheirEnd) {
  // Every prefix of a good file either loads (only the whole file) or is
  // refused; the sanitizer checks the reads.
  const auto file = Riff({{"fmt ", FmtBody(1, 2, 44100, 16, 18)}, {"data", Data16(5)}});
  for (std::size_t n = 0; n < file.size(); ++n) {
    const std::vector<std::uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    auto wave = TSorvelGenWave::CreateFromMemory(Sorvel, "p.wav", part, false, false);
    EXPECT_FALSE(wave->HasBuffer()) << n;
  }
  EXPECT_TRUE(TSorvelGenWave::CreateFromMemory(Sorvel, "p.wav", file, false, false)->HasBuffer());
}

TEST_F(WaveTest, FromFileAndFromArchive) {
  harness::RunFolder dir;
  const auto good = Wave16Stereo({1, 2, 3, 4});
  dir.PutFile("se.wav", good);
  Sorvel.SetDebugOption(svoExceptOnError);
  EXPECT_TRUE(TSorvelGenWave::CreateFromFile(Sorvel, dir.At("se.wav"), false, false)->HasBuffer());
  try {
    TSorvelGenWave::CreateFromFile(Sorvel, dir.At("none.wav"), false, false);
    ADD_FAILURE() << "missing file accepted";
  } catch (const ESorvel& e) {
    EXPECT_EQ(std::string(e.what()), dir.At("none.wav") + "が、見つかりません");
  }

  for (bool compress : {false, true}) {
    const std::string archive = dir.DataPath(compress ? "packed.dat" : "stored.dat");
    dir.PutFile(archive.substr(dir.Path().size()),
                PackMVA({{"dataw1.dat", good}, {"dataw2.dat", {9, 9, 9}}}, compress));
    auto wave = TSorvelWaveData::CreateFromArchive(Sorvel, archive, "dataw1.dat", false);
    EXPECT_TRUE(wave->HasBuffer());
    EXPECT_EQ(wave->BufferSize(), 8u);
    // An entry that is not a sound names the entry.
    try {
      TSorvelWaveData::CreateFromArchive(Sorvel, archive, "dataw2.dat", false);
      ADD_FAILURE();
    } catch (const ESorvel& e) {
      EXPECT_EQ(std::string(e.what()), "dataw2.datは、WAVEファイルではありません");
    }
    // A missing entry or archive raises even without the raise option.
    Sorvel.SetDebugOption(svoHaltOnError);
    for (const auto& [file, id] : {std::pair{archive, std::string("dataw3.dat")},
                                   std::pair{dir.DataPath("none.dat"), std::string("dataw1.dat")}}) {
      try {
        TSorvelWaveData::CreateFromArchive(Sorvel, file, id, false);
        ADD_FAILURE();
      } catch (const ESorvel& e) {
        EXPECT_EQ(std::string(e.what()), "アーカイブファイル " + file + " からの " + id + " のオープンに失敗しました");
      }
    }
    Sorvel.SetDebugOption(svoExceptOnError);
  }
}

TEST(SorvelLogFile, LinesAreNumberedAndTheFirstLineStartsAFreshFile) {
  harness::RunFolder dir;
  SorvelUnit = {};
  SorvelUnit.LogFolder = dir.Path();
  dir.PutFile("Sorvel_DebugLog.txt", std::string("old run\r\n"));
  TSorvel s;
  s.SetDebugOption(svoDebugMessage);
  SorvelLog("テスト");
  EXPECT_EQ(SorvelCheck(0, "成功"), 0u);
  EXPECT_EQ(SorvelCheck(0x88780064, "失敗"), 0x88780064u);
  const auto text = dir.ReadFile("Sorvel_DebugLog.txt");
  ASSERT_TRUE(text);
  // The log is written in Shift-JIS.
  const std::string expected = "debug#00001 ... テスト\r\ndebug#00002 ... 失敗(Error Code(88780064))\r\n";
  EXPECT_EQ(*text, *plat::Utf8ToCp932(expected));
  SorvelUnit = {};
}
