#include "content/arcpack/arcpack.h"
#include "files/paths.h"
#include "make_ogg.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/sorvel.h"
#include "music_stubs.h"
#include "platform/clock.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "support/media_fixtures.h"
#include "support/not_a_file.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using plat::MsgResult;

class MusicOps : public ::testing::Test {
 protected:
  void SetUp() override {
    Music = {};
    MainUnit = {};
    ReplayLog = {};
    WaitCalls.clear();
    SorvelUnit = {};
    ComponentLoad = {};
    ComponentLoad.HaltHook = harness::ThrowOnHalt;
    Sound.Name = "Sorvel1";
    Sound.ManualOutput = true;
    Sound.ManualNotify = !Threaded;
    Sound.SetDebugOption(svoHaltOnError);
    LoadComponent(Sound);
    SetProgramFolder(Run.Path());
    plat::UseTestClock(100000, 0);
  }
  void TearDown() override {
    ShutdownMusicSystem();
    Music = {};
    plat::UseRealClock();
    ComponentLoad = {};
  }

  void InstallLibrary() {
    Run.Remove("brimaxogg/zudovizi.so");
    Run.CopyIn(BRIMAX_ZUDOVIZI_PATH, "brimaxogg/zudovizi.so");
  }
  void ExpectBox(const std::string& text) { Dialogs.Answer(MsgResult::Ok, text); }
  void Start() {
    InstallLibrary();
    ASSERT_TRUE(StartMusicSystem(Sound));
  }
  void PutTrack(const std::string& name, double seconds = 0.5) {
    Run.PutFile("brimaxogg/" + name, testogg::ToneOgg(2, 44100, seconds));
  }
  // One refill of the music wave, as its notification thread makes it.
  void Refill() { FillMusicBuffer(*Music.MusicWave, nullptr, 0, MusicBufferSize / 2); }
  int SlotState() { return Music.OggPlayer->GetSlotState(0); }
  // Keeper calls, one per 25 ms frame, until the track plays; the count.
  int FramesUntilPlaying(int limit) {
    for (int i = 1; i <= limit; ++i) {
      plat::AdvanceTestClock(25);
      KeepMusicLooping();
      if (SlotState() >= 2) return i;
    }
    return -1;
  }

  bool Threaded = false;  // the music wave's own notification thread refills it
  harness::RunFolder Run;
  harness::ScriptedDialogs Dialogs;
  TSorvel Sound;
};

TEST_F(MusicOps, StartUpNeedsACompleteDecoderLibrary) {
  ExpectBox("zudovizi.soがbrimaxoggフォルダ内に存在しません。");
  EXPECT_FALSE(StartMusicSystem(Sound));  // no library in brimaxogg/
  Run.CopyIn(BRIMAX_BROKEN_ZUDOVIZI_PATH, "brimaxogg/zudovizi.so");
  ExpectBox("zudovizi.soの読込に失敗しました。");
  EXPECT_FALSE(StartMusicSystem(Sound));  // one lacking entry points
  EXPECT_EQ(Dialogs.Pending(), 0u);
  EXPECT_EQ(Music.OggPlayer, nullptr);
  // PlayMusic after a failed start touches nothing.
  PutTrack("brimax.ogg");
  PlayMusic("brimax.mid");
  EXPECT_TRUE(Music.CurrentMusicFile.empty());

  InstallLibrary();
  ASSERT_TRUE(StartMusicSystem(Sound));
  EXPECT_EQ(Sound.GetChannel(0)->WaveData(), Music.MusicWave.get());
  EXPECT_TRUE(Sound.GetChannel(0)->IsPlaying());
}

// A node in place of a track: the read's message at once (a FIFO would
// keep the game waiting for ever), the track stays silent and the game goes
// on; a folder is no track at all.
TEST_F(MusicOps, ANodeInPlaceOfATrackIsAReadFailure) {
  using namespace std::chrono_literals;
  Start();
  const std::string track = Run.OggPath("stage01.ogg");
  for (harness::NotAFile kind : harness::kAllNotAFiles) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    if (!harness::MakeNotAFileOrSkip(kind, track)) continue;
    ExpectBox(kind == harness::NotAFile::Folder ? "指定のoggファイルがbrimaxoggフォルダ内に存在しません。"
                                                : "ファイルの読み込みに失敗しました。(stage01.ogg)");
    EXPECT_TRUE(harness::RunWithin([] { PlayMusic("stage01.mid"); }, 3000ms, {track, track + ".fifo"}));
    EXPECT_TRUE(Music.CurrentMusicFile.empty());
    EXPECT_TRUE(harness::StillNotAFile(kind, track));
    harness::RemoveNotAFile(kind, track);
  }
  EXPECT_EQ(Dialogs.Pending(), 0u);
}

TEST_F(MusicOps, NewTrackStartsAfterWaitDelayAndHoldFrames) {
  Start();
  PutTrack("stage01.ogg");
  PlayMusic("stage01.mid");
  EXPECT_EQ(Music.MusicState, 1);
  EXPECT_EQ(Music.CurrentMusicFile, "stage01.ogg");
  EXPECT_EQ(Music.MusicStartPhase, 1);
  EXPECT_EQ(Music.MusicHoldFrames, 71);
  EXPECT_EQ(Music.OggPlayer->GetSlot(0), Music.OggData.get());
  EXPECT_EQ(Music.OggData->GetState(), 1);  // attached, not playing
  Refill();
  EXPECT_EQ(SlotState(), 1);
  // Frame 1 waits 90 ms; playing waits until 660 ms after the load (frame
  // 23 is the first past it), then 71 frames of hold; frame 94 starts.
  EXPECT_EQ(FramesUntilPlaying(200), 94);
  EXPECT_EQ(WaitCalls, std::vector<int>{90});
  EXPECT_EQ(Music.MusicStartPhase, 0);
  EXPECT_EQ(Music.OggData->GetState(), 2);  // once, not looped
}

TEST_F(MusicOps, HoldFramesByTrack) {
  Start();
  for (const char* n : {"s_select.ogg", "brimax.ogg", "chihei.ogg", "fun.ogg", "other.ogg"}) PutTrack(n);
  struct Case {
    const char* name;
    std::int32_t hold;
  };
  Music.MusicHoldFrames = 5;
  for (const Case c : {Case{"brimax.mid", 22}, Case{"fun.mid", 22}, Case{"chihei.mid", 44}, Case{"fun.mid", 44},
                       Case{"s_select.mid", 0}, Case{"other.mid", 71}}) {
    PlayMusic(c.name);
    EXPECT_EQ(Music.MusicHoldFrames, c.hold) << c.name;
  }
}

TEST_F(MusicOps, SkipDelayStartsAtTheNextKeeperCall) {
  Start();
  PutTrack("s_select.ogg");
  PlayMusic("s_select.mid");
  SkipMusicStartDelay();
  EXPECT_EQ(Music.MusicStartPhase, 0);
  Refill();
  EXPECT_EQ(FramesUntilPlaying(5), 1);
  EXPECT_TRUE(WaitCalls.empty());  // the 90 ms wait is skipped too
}

TEST_F(MusicOps, SameTrackAgainIsNeitherReloadedNorRestarted) {
  Start();
  PutTrack("brimax.ogg", 2.0);
  PlayMusic("brimax.mid");
  Refill();
  SkipMusicStartDelay();
  Music.MusicHoldFrames = 0;
  ASSERT_EQ(FramesUntilPlaying(5), 1);
  Refill();
  const float at = Music.OggData->GetPosition();
  ASSERT_GT(at, 0.1f);
  PlayMusic("brimax.mid");
  EXPECT_EQ(Music.MusicState, 2);
  PlayMusic("BRIMAX.MID");  // letter case does not matter
  EXPECT_EQ(Music.MusicState, 2);
  EXPECT_EQ(Music.CurrentMusicFile, "brimax.ogg");
  EXPECT_FLOAT_EQ(Music.OggData->GetPosition(), at);
  EXPECT_EQ(Music.OggData->GetState(), 2);
  EXPECT_TRUE(Dialogs.Seen().empty());
}

TEST_F(MusicOps, KeeperRestartsAStoppedTrackAtFullVolume) {
  Start();
  PutTrack("s_select.ogg", 0.3);  // ends within two refills
  PlayMusic("s_select.mid");
  SkipMusicStartDelay();
  Refill();
  ASSERT_EQ(FramesUntilPlaying(5), 1);
  Music.OggPlayer->FadeSlotVolume(0, 0.5f, 0.1f);
  Refill();
  Refill();  // the track ends here: still reported playing until the next mix
  KeepMusicLooping();
  EXPECT_EQ(Music.OggData->GetState(), 1);
  Refill();
  EXPECT_EQ(FramesUntilPlaying(1), 1);
  EXPECT_FLOAT_EQ(Music.OggData->GetVolume(), 1.0f);
  // A stopped track is restarted the same way; an empty slot is left alone.
  StopMusic();
  EXPECT_EQ(Music.MusicState, 0);
  Refill();
  EXPECT_EQ(FramesUntilPlaying(1), 1);
  Music.OggPlayer->ClearSlot(0);
  KeepMusicLooping();
  EXPECT_EQ(SlotState(), 0);
}

TEST_F(MusicOps, MissingOrRefusedMusicIsReportedAndTheGameGoesOn) {
  Start();
  PutTrack("good.ogg");
  Run.PutFile("brimaxogg/bad.ogg", std::string(3000, 'z'));
  PlayMusic("good.mid");
  ASSERT_EQ(Music.CurrentMusicFile, "good.ogg");

  ExpectBox("ファイルの読み込みに失敗しました。(bad.ogg)");
  ExpectBox("指定のoggファイルがbrimaxoggフォルダ内に存在しません。");
  ExpectBox("指定のoggファイルがbrimaxoggフォルダ内に存在しません。");
  PlayMusic("bad.mid");  // the decoder refuses it
  EXPECT_EQ(Music.MusicState, 0);
  EXPECT_TRUE(Music.CurrentMusicFile.empty());
  EXPECT_EQ(Music.OggPlayer->GetSlot(0), nullptr);
  PlayMusic("none.mid");  // no such file
  PlayMusic("ab");        // too short: ".ogg" alone
  EXPECT_EQ(Dialogs.Pending(), 0u);
  for (const auto& shown : Dialogs.Seen()) {
    EXPECT_EQ(shown.caption, "Tovarinelle ver.Brimax");
    EXPECT_EQ(shown.icon, plat::MsgIcon::Error);
  }
  // The next request tries again and works.
  PlayMusic("good.mid");
  EXPECT_EQ(Music.MusicState, 1);
  EXPECT_EQ(Music.OggPlayer->GetSlot(0), Music.OggData.get());

  Dialogs.ClearSeen();
  Run.Remove("brimaxogg");
  ExpectBox("brimaxoggフォルダがディレクトリ内に存在しません。");
  PlayMusic("good.mid");
  EXPECT_EQ(Dialogs.Pending(), 0u);
  EXPECT_TRUE(Music.CurrentMusicFile.empty());
  EXPECT_EQ(Music.OggPlayer->GetSlot(0), nullptr);
}

TEST_F(MusicOps, SoundModeOtherThanOneSilencesMusicQuietly) {
  Start();
  PutTrack("brimax.ogg");
  PlayMusic("brimax.mid");
  Refill();
  SkipMusicStartDelay();
  Music.MusicHoldFrames = 0;
  MainUnit.SoundMode = 2;
  EXPECT_EQ(FramesUntilPlaying(3), -1);  // the keeper does not start it
  PlayMusic("nothing.mid");              // no message either
  EXPECT_EQ(Music.MusicState, 0);
  EXPECT_EQ(Music.CurrentMusicFile, "brimax.ogg");
  MainUnit.SoundMode = 1;
  EXPECT_EQ(FramesUntilPlaying(1), 1);
  MainUnit.SoundMode = 2;
  StopMusic();
  EXPECT_EQ(Music.OggData->GetState(), 2);  // not stopped
  EXPECT_TRUE(Dialogs.Seen().empty());
}

TEST_F(MusicOps, FillMusicBufferWritesTheMixIntoTheMusicWave) {
  Start();
  PutTrack("s_select.ogg");
  PlayMusic("s_select.mid");
  Music.OggData->Play(false);
  Refill();  // the first half of the music wave
  const std::int16_t* mixed = Music.OggPlayer->GetCurrentBuffer();
  std::vector<std::int16_t> expect(mixed, mixed + 2000);
  std::vector<std::int16_t> out(2000);
  Sound.RenderAudio(out.data(), 1000);
  EXPECT_EQ(out, expect);
  bool sound = false;
  for (std::int16_t s : out) sound = sound || s != 0;
  EXPECT_TRUE(sound);
}

class MusicThread : public MusicOps {
 protected:
  MusicThread() { Threaded = true; }
};

// The whole chain with the real notification thread: the keeper starts the
// track, the thread mixes it into the music wave, the output carries it.
TEST_F(MusicThread, TrackReachesTheOutput) {
  Start();
  PutTrack("s_select.ogg", 0.5);
  PlayMusic("s_select.mid");
  SkipMusicStartDelay();
  std::vector<std::int16_t> out(4410 * 2);
  long loud = 0;
  int starts = 0;
  for (int step = 0; step < 40; ++step) {
    Sound.RenderAudio(out.data(), 4410);  // 100 ms of output
    for (std::int16_t v : out) loud += std::abs(v) > 1000 ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const int before = Music.OggData->GetState();
    KeepMusicLooping();
    starts += before == 1 && Music.OggData->GetState() == 2 ? 1 : 0;
  }
  EXPECT_GT(loud, 44100);  // well over half a second of the tone
  EXPECT_GE(starts, 2);    // started, ended, started again
}

class SoundEffectsTest : public MusicOps {
 protected:
  void PackEffects() {
    std::vector<TArcPackEntry> entries;
    for (int n = 1; n <= SoundEffectCount; ++n) {
      entries.push_back(
          {"dataw" + std::to_string(n) + ".dat", harness::TinyWave(static_cast<std::int16_t>(100 * n), 400)});
    }
    const auto bytes = PackMVA(entries, false);
    Run.PutFile("brimaxdata/dataw.dat", bytes);
  }
};

TEST_F(SoundEffectsTest, LoadedFromTheArchiveOrNoneWithAMessage) {
  Music.SoundComponent = &Sound;
  ExpectBox("dataw.datファイルがbrimaxdataフォルダ内に存在しません。");
  LoadSoundEffects();  // no archive
  Run.PutFile("brimaxdata/dataw.dat", std::string(600, '\x01'));
  ExpectBox("dataw.datファイルがbrimaxdataフォルダ内に存在しません。");
  LoadSoundEffects();  // a damaged one
  EXPECT_EQ(Dialogs.Pending(), 0u);
  for (int n = 0; n <= SoundEffectCount; ++n) EXPECT_EQ(SoundEffect(n), nullptr);
  PlaySoundEffect(SoundEffect(SndGoal));  // nil: silently nothing
  EXPECT_EQ(Music.EffectChannel, 1);

  Dialogs.ClearSeen();
  PackEffects();
  LoadSoundEffects();
  EXPECT_TRUE(Dialogs.Seen().empty());
  for (int n = 1; n <= SoundEffectCount; ++n) {
    ASSERT_NE(SoundEffect(n), nullptr) << n;
    EXPECT_TRUE(SoundEffect(n)->HasBuffer()) << n;
  }
  EXPECT_EQ(SoundEffect(32), nullptr);
}

TEST_F(SoundEffectsTest, ChannelsTakenInTurn) {
  Music.SoundComponent = &Sound;
  PackEffects();
  LoadSoundEffects();
  auto onChannel = [&](int c) { return Sound.GetChannel(c)->WaveData(); };
  // Channels 1-3 in turn.
  const int effects[] = {SndCursor, SndSelect, SndGoal, SndKey};
  const int channels[] = {1, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    PlaySoundEffect(SoundEffect(effects[i]));
    EXPECT_EQ(onChannel(channels[i]), SoundEffect(effects[i])) << i;
    EXPECT_TRUE(Sound.GetChannel(channels[i])->IsPlaying()) << i;
  }
  EXPECT_EQ(Music.EffectChannel, 2);
  // The alternate pair 4, 5, 4, remembering the last one used.
  MainUnit.AltChannel = 4;
  for (int want : {4, 5, 4}) {
    PlaySoundEffectAlt(SoundEffect(SndLiftMove));
    EXPECT_EQ(MainUnit.LastAltChannel, want);
    EXPECT_EQ(onChannel(want), SoundEffect(SndLiftMove));
  }
  EXPECT_EQ(MainUnit.AltChannel, 5);
  PlaySoundEffectOn(SoundEffect(SndAchievement), 7);
  EXPECT_EQ(onChannel(7), SoundEffect(SndAchievement));
  EXPECT_EQ(Music.EffectChannel, 2);
  // While a replay seek runs nothing plays and no counter moves.
  ReplayLog.ReplaySeek = 2;
  PlaySoundEffect(SoundEffect(SndJump));
  PlaySoundEffectAlt(SoundEffect(SndJump));
  PlaySoundEffectOn(SoundEffect(SndJump), 6);
  EXPECT_EQ(Music.EffectChannel, 2);
  EXPECT_EQ(MainUnit.AltChannel, 5);
  for (int c = 1; c <= 7; ++c) EXPECT_NE(onChannel(c), SoundEffect(SndJump)) << c;
  // The effect's own sound reaches the output.
  ReplayLog.ReplaySeek = 0;
  std::vector<std::int16_t> out(200);
  for (int c = 1; c <= 7; ++c) Sound.GetChannel(c)->Stop();
  PlaySoundEffectOn(SoundEffect(SndWarp), 6);
  Sound.RenderAudio(out.data(), 100);
  EXPECT_EQ(out[10], 100 * SndWarp);
}

}  // namespace
