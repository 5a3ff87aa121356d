// The sound unit's files when something else stands in their place: the
// effect archive, a wave file and the debug log, each against a FIFO, a
// folder, a link to a FIFO and a device node. Each is refused at once (a
// FIFO opened for reading or writing would wait for the other end for ever)
// and the node stays as it was.
#include "support/not_a_file.h"
#include "content/arcpack/arcpack.h"
#include "media/mvarc.h"
#include "sound_fixture.h"
#include "support/run_folder.h"

#include <functional>
#include <ios>

namespace {

using namespace soundtest;
using namespace std::chrono_literals;
using harness::NotAFile;

class SoundNotAFileTest : public SoundTest {
 protected:
  // `step` returns true when it refused the node as it should.
  void ForEveryNode(const std::string& path, const std::function<bool()>& step) {
    for (NotAFile kind : harness::kAllNotAFiles) {
      SCOPED_TRACE(harness::NotAFileName(kind));
      if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
      bool refused = false;
      EXPECT_TRUE(harness::RunWithin([&] { refused = step(); }, 3000ms, {path, path + ".fifo"}));
      EXPECT_TRUE(refused);
      EXPECT_TRUE(harness::StillNotAFile(kind, path));
      harness::RemoveNotAFile(kind, path);
    }
  }
  harness::RunFolder Dir;
};

TEST_F(SoundNotAFileTest, ArchiveWaveFileAndLogAreRefused) {
  const std::string archive = Dir.DataPath("dataw.dat");
  ForEveryNode(archive, [&] {
    bool threw = false;
    try {
      ExtractFromMVA(archive, "dataw1.dat");
    } catch (const std::runtime_error&) {
      threw = true;
    }
    return threw && !IsUsableMVAArchive(archive);
  });

  Sorvel.SetDebugOption(svoExceptOnError);
  const std::string wave = Dir.At("se.wav");
  ForEveryNode(wave, [&] {
    try {
      TSorvelGenWave::CreateFromFile(Sorvel, wave, false, false);
    } catch (const ESorvel& e) {
      return std::string(e.what()) == wave + "が、見つかりません";
    }
    return false;
  });
  Sorvel.SetDebugOption(svoHaltOnError);

  // The log is only ever appended to a regular file; anything else fails
  // like a log folder that cannot be written.
  const std::string log = Dir.At("Sorvel_DebugLog.txt");
  for (bool fresh : {true, false}) {
    ForEveryNode(log, [&] {
      try {
        AppendMediaLogLine(log, "line", fresh);
      } catch (const std::ios_base::failure&) {
        return true;
      }
      return false;
    });
  }
  // A regular file still takes it, fresh or appended.
  AppendMediaLogLine(log, "one", true);
  AppendMediaLogLine(log, "two", false);
  EXPECT_EQ(Dir.ReadFile("Sorvel_DebugLog.txt"), std::optional<std::string>("one\r\ntwo\r\n"));
  AppendMediaLogLine(log, "three", true);
  EXPECT_EQ(Dir.ReadFile("Sorvel_DebugLog.txt"), std::optional<std::string>("three\r\n"));
}

}  // namespace
