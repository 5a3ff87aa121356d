// A decoder library damaged inside, where neither its headers nor its
// linking tables show it: a flipped byte from a disk error or a bad copy.
// Before it is loaded, the library is tried in a process of its own
// (loaded, every entry point bound, the game's own title music decoded,
// unloaded) within a time limit, and only a library that came through is
// loaded, from the very file that was tried. So the game's music start
// either runs or gives "zudovizi.soの読込に失敗しました。" and stops: never a
// signal, never a hang.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/paths.h"
#include "media/component_load.h"
#include "media/decoder_trial.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "media/sorvel.h"
#include "music_start_up.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/shared_object_check.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "support/library_code.h"
#include "support/media_fixtures.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kLoadFailed = "zudovizi.soの読込に失敗しました。";

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string TitleMusic() { return harness::BinaryPath("brimaxogg/brimax.ogg"); }

// The message boxes of the code under test, recorded.
class BoxRecorder final : public plat::DialogBackend {
 public:
  std::vector<std::string> texts;
  plat::MsgResult Message(const std::string&, const std::string& text, plat::MsgButtons, plat::MsgIcon) override {
    texts.push_back(text);
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return {}; }
};

// --- The game's music start with a damaged library, case by case ---------------

// How a case ended.
enum : int {
  kRan = 0,       // the music started, played and stopped
  kRefused = 10,  // start-up refused the library with its message
  kOtherMessage = 11,
};

// In a process of its own (forked from the test, which runs no other
// thread): the game's music start from `folder`, then the title music
// played for about a second, then the shut-down, as the game does them.
[[noreturn]] void PlayTheGameMusic(const std::string& folder, int trialLimitMs) {
  DecoderTrial.TimeLimitMs = trialLimitMs;
  BoxRecorder boxes;
  plat::SetDialogBackend(&boxes);
  plat::UseTestClock(100000, 0);
  TSorvel sound;
  PrepareMusicStartUp(sound, folder);
  if (!StartMusicSystem(sound)) _exit(boxes.texts == std::vector<std::string>{kLoadFailed} ? kRefused : kOtherMessage);
  PlayMusic(TitleTrack);
  int refills = 0;
  for (int frame = 0; frame < 200 && refills < 4; ++frame) {
    plat::AdvanceTestClock(25);
    KeepMusicLooping();
    if (Music.OggPlayer->GetSlotState(0) >= 2) {
      FillMusicBuffer(*Music.MusicWave, nullptr, 0, MusicBufferSize / 2);
      ++refills;
    }
  }
  StopMusic();
  ShutdownMusicSystem();
  // A library that answers nonsense may make the game say that it cannot
  // play a track: the game goes on, which is all that is asked here.
  _exit(kRan);
}

// Copies of the library with 1 to 4 bytes changed at seeded places, each
// through the game's music start in a process of its own, several at once.
// Each must run or be refused with the message, within the time limit.
class DamagedDecoderTable : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int kBlocks = 4;  // the table in blocks, run apart
  static constexpr int kCasesPerBlock = 50;
  static constexpr int kAtOnce = 3;
  static constexpr int kTrialLimitMs = 3000;
  static constexpr auto kCaseLimit = std::chrono::milliseconds(kTrialLimitMs + 12000);
};

TEST_P(DamagedDecoderTable, EveryCopyRunsOrIsRefusedWithTheMessage) {
  // Forking is safe only while this process runs no other thread (ctest runs
  // the table in a process of its own). The thread checker keeps a thread of
  // its own, and the table has no shared state for it to look at: the
  // thread-checked run leaves the table out by name (make test-tsan), and
  // the checked build runs it.
  ASSERT_EQ(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()), 1)
      << "run the table in a test process of its own";
  const std::vector<std::uint8_t> whole = ReadAll(BRIMAX_ZUDOVIZI_PATH);
  ASSERT_GT(whole.size(), 4096u);
  ASSERT_TRUE(fs::exists(TitleMusic()));

  struct Slot {
    std::unique_ptr<harness::RunFolder> folder;
    pid_t pid = -1;
    int index = 0;
    Clock::time_point start;
  };
  std::vector<Slot> slots(kAtOnce);
  for (Slot& s : slots) {
    s.folder = std::make_unique<harness::RunFolder>();
    s.folder->CopyIn(TitleMusic(), "brimaxogg/brimax.ogg");
  }
  std::map<int, int> endings;     // ending -> cases
  int refusedOnlyByTheTrial = 0;  // whole by their headers, refused all the same
  std::vector<bool> headersOk(kCasesPerBlock);

  auto finish = [&](Slot& s, int status, bool timedOut) {
    const std::string what = "case " + std::to_string(GetParam() * kCasesPerBlock + s.index);
    EXPECT_FALSE(timedOut) << what << " still ran after the time limit";
    EXPECT_FALSE(WIFSIGNALED(status)) << what << " ended by signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == kRan || code == kRefused) << what << " ended with status " << code;
      ++endings[code];
      if (code == kRefused && headersOk[static_cast<std::size_t>(s.index)]) ++refusedOnlyByTheTrial;
    }
    s.pid = -1;
  };

  int next = 0;
  int running = 0;
  while (next < kCasesPerBlock || running > 0) {
    for (Slot& s : slots) {
      if (s.pid >= 0 || next >= kCasesPerBlock) continue;
      // The case's bytes, from its own seed.
      const int n = GetParam() * kCasesPerBlock + next;
      std::vector<std::uint8_t> bytes = whole;
      std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(n + 1);
      auto draw = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
      };
      const int changes = 1 + static_cast<int>(draw() % 4);
      for (int c = 0; c < changes; ++c) bytes[draw() % bytes.size()] ^= static_cast<std::uint8_t>(1 + draw() % 255);
      const std::string lib = s.folder->OggPath("zudovizi.so");
      fs::remove(lib);
      Put(lib, bytes);
      headersOk[static_cast<std::size_t>(next)] = plat::CheckSharedObject(lib) == plat::SharedObjectCheck::Ok;
      s.index = next++;
      s.start = Clock::now();
      const std::string folder = s.folder->Path();
      s.pid = fork();
      ASSERT_GE(s.pid, 0);
      if (s.pid == 0) PlayTheGameMusic(folder, kTrialLimitMs);
      ++running;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (Slot& s : slots) {
      if (s.pid < 0) continue;
      int status = 0;
      if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
        finish(s, status, false);
        --running;
      } else if (Clock::now() - s.start > kCaseLimit) {
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        finish(s, status, true);
        --running;
      }
    }
  }
  // The table does what it is there for: some copies work, some are refused
  // although their headers are whole.
  EXPECT_GT(endings[kRan], 0);
  EXPECT_GT(refusedOnlyByTheTrial, 0);
  std::printf("block %d: %d ran, %d refused (%d of them whole by their headers)\n", GetParam(), endings[kRan],
              endings[kRefused], refusedOnlyByTheTrial);
}

INSTANTIATE_TEST_SUITE_P(Seeded, DamagedDecoderTable, ::testing::Range(0, 4));

// --- The trial itself -------------------------------------------------------------

class DecoderTrialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    whole_ = ReadAll(BRIMAX_ZUDOVIZI_PATH);
    ASSERT_GT(whole_.size(), 4096u);
  }
  void TearDown() override {
    DecoderTrial = {};
    FreeVorbisFileDLL();
  }
  std::string Lib() const { return Run.OggPath("zudovizi.so"); }
  void PutLibrary(const std::vector<std::uint8_t>& bytes) const {
    fs::remove(Lib());
    Put(Lib(), bytes);
    ASSERT_EQ(plat::CheckSharedObject(Lib()), plat::SharedObjectCheck::Ok);
  }
  // The load is refused as a library that cannot be loaded, and nothing of
  // it stays loaded.
  void ExpectRefused(const std::string& music) {
    TVorbisFileDLL dll(true);
    EXPECT_THROW(dll.LoadDLL(Lib(), music), ERangeError);
    EXPECT_FALSE(dll.Loaded());
    EXPECT_EQ(dll.BoundCount(), 0);
  }

  std::vector<std::uint8_t> whole_;
  harness::RunFolder Run;
};

// Damage that only shows when the library runs: while it is loaded (the
// processor call), and while it decodes. Each is found by the trial, and
// the test program, which would have died of it, runs on.
TEST_F(DecoderTrialTest, ALibraryThatCrashesWhenItRunsIsRefused) {
  for (const char* entry : {"wu_DetectCPU", "wu_ov_open_callbacks", "wu_ov_read", "wu_ov_time_seek", "wu_ov_clear"}) {
    SCOPED_TRACE(entry);
    const std::vector<std::uint8_t> bytes = harness::WithCodeAt(whole_, entry, harness::kTrapCode);
    ASSERT_NE(bytes, whole_);
    PutLibrary(bytes);
    ExpectRefused(TitleMusic());
  }
  // A fault in decoding shows only when there is music to decode: tried
  // without, that library is taken (and not used here).
  PutLibrary(harness::WithCodeAt(whole_, "wu_ov_read", harness::kTrapCode));
  TVorbisFileDLL dll(true);
  EXPECT_TRUE(dll.LoadDLL(Lib()));
}

TEST_F(DecoderTrialTest, ALibraryThatHangsIsRefusedAtTheTimeLimit) {
  DecoderTrial.TimeLimitMs = 1500;
  for (const char* entry : {"wu_DetectCPU", "wu_ov_read"}) {
    SCOPED_TRACE(entry);
    PutLibrary(harness::WithCodeAt(whole_, entry, harness::kSpinCode));
    const auto start = Clock::now();
    ExpectRefused(TitleMusic());
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::milliseconds(6000));
  }
}

// With the limit the game runs with, a library that hangs as it is loaded
// holds the start for ten seconds and no longer, and is then refused: long
// enough for a trial on a loaded machine, short enough for a player to wait.
TEST_F(DecoderTrialTest, TheGamesTimeLimitIsTenSeconds) {
  DecoderTrial = {};
  PutLibrary(harness::WithCodeAt(whole_, "wu_DetectCPU", harness::kSpinCode));
  const auto start = Clock::now();
  ExpectRefused(TitleMusic());
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(9500));
  EXPECT_LT(took, std::chrono::milliseconds(13000));
}

TEST_F(DecoderTrialTest, AWholeLibraryIsTriedAndLoaded) {
  PutLibrary(whole_);
  const auto start = Clock::now();
  ASSERT_TRUE(LoadVorbisFileDLL(Lib(), TitleMusic()));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(DecoderTrial.TimeLimitMs));
  EXPECT_EQ(VorbisFileDLL->BoundCount(), TVorbisFileDLL::EntryCount);
  // A library missing an entry point comes through its trial, and the load
  // then reports the missing entry as before, binding nothing.
  Run.CopyIn(BRIMAX_BROKEN_ZUDOVIZI_PATH, "brimaxogg/broken.so");
  TVorbisFileDLL broken(true);
  EXPECT_FALSE(broken.LoadDLL(Run.OggPath("broken.so"), TitleMusic()));
  EXPECT_EQ(broken.BoundCount(), 0);
}

// How a load of a library that lacks entry points ended, in a process of its
// own: kNothingLoaded, with a bit more for each thing left behind.
enum : int {
  kNothingLoaded = 32,
  kLoadReturnedTrue = 1,
  kLoadThrew = 2,
  kLeftLoaded = 4,
  kLeftBound = 8,
  kLeftMapped = 16,
};

[[noreturn]] void LoadAndLookAround(const std::string& lib) {
  TVorbisFileDLL dll(true);
  int ending = kNothingLoaded;
  try {
    if (dll.LoadDLL(lib, TitleMusic())) ending |= kLoadReturnedTrue;
  } catch (const ERangeError&) {
    ending |= kLoadThrew;
  }
  if (dll.Loaded()) ending |= kLeftLoaded;
  if (dll.BoundCount() != 0) ending |= kLeftBound;
  if (harness::MappedHere(lib)) ending |= kLeftMapped;
  _exit(ending);
}

// A library that lacks an entry point is of no use to the game, and is
// loaded in its trial process alone: the load returns false with nothing of
// it in the program (its start-up code never runs outside the trial), and
// the game's music start gives the same message as for a library it cannot
// load. Each case runs in a process of its own, which a library whose
// start-up code crashes outside its trial would end by a signal.
TEST_F(DecoderTrialTest, ALibraryMissingAnEntryPointIsLoadedOnlyInItsTrial) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"most entry points missing", BRIMAX_BROKEN_ZUDOVIZI_PATH},
      {"one entry point missing, start-up code that crashes outside its trial", BRIMAX_ENTRY_MISSING_ZUDOVIZI_PATH},
  };
  Run.CopyIn(TitleMusic(), "brimaxogg/brimax.ogg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run.CopyIn(c.path, "brimaxogg/zudovizi.so");
    EXPECT_EXIT(LoadAndLookAround(Lib()), ::testing::ExitedWithCode(kNothingLoaded), "");
    EXPECT_EXIT(PlayTheGameMusic(Run.Path(), DecoderTrial.TimeLimitMs), ::testing::ExitedWithCode(kRefused), "");
  }
}

// Between the trial and the load another file is put in the library's
// place (here by the tried library itself, in its trial process): what the
// program loads is still the file that was tried.
TEST_F(DecoderTrialTest, AFileSwappedInAfterTheTrialIsNotWhatGetsLoaded) {
  Run.CopyIn(BRIMAX_SWAPPING_ZUDOVIZI_PATH, "brimaxogg/zudovizi.so");
  Run.CopyIn(BRIMAX_BROKEN_ZUDOVIZI_PATH, "brimaxogg/other.so");
  setenv("BRIMAX_TEST_SWAP_FROM", Run.OggPath("other.so").c_str(), 1);
  setenv("BRIMAX_TEST_SWAP_TO", Lib().c_str(), 1);
  const bool loaded = LoadVorbisFileDLL(Lib(), TitleMusic());
  unsetenv("BRIMAX_TEST_SWAP_FROM");
  unsetenv("BRIMAX_TEST_SWAP_TO");
  ASSERT_FALSE(Run.Exists("brimaxogg/other.so")) << "the trial did not swap the file";
  ASSERT_TRUE(loaded);
  EXPECT_EQ(VorbisFileDLL->BoundCount(), TVorbisFileDLL::EntryCount);
  // It decodes: the library loaded is the whole one that was tried.
  TOggData track(65536);
  std::ifstream f(TitleMusic(), std::ios::binary);
  ASSERT_TRUE(track.LoadFromStream({std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()}));
  std::vector<std::int16_t> block(2048);
  track.Play(false);
  EXPECT_GT(track.FillBuffer(block.data(), 4096), 0);
  track.Close();
}

}  // namespace
