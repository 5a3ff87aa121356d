/*
 * Runs the game's music and effects on the sound component. StartMusicSystem loads the decoder
 * library and builds the player, the stream and a looping wave on channel 0; that wave's need-data
 * handler, FillMusicBuffer, pulls mixed halves from the player. PlayMusic only loads a track into
 * slot 0 and notes the load time, and later KeepMusicLooping calls start it once the delay and
 * hold count have passed. Effects come from one archive into SoundEffects. They play in turn on
 * channels 1 to 3, alternately on 4 and 5, or on a given channel. ShutdownMusicSystem frees
 * everything, the music wave first.
 */
#include "services/music.h"

#include "files/paths.h"
#include "files/save_io.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "media/sorvel.h"
#include "platform/bmp.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/replay_log_state.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

TMusicState Music;

namespace {

void ErrorBox(const std::string& text) {
  plat::MessageBox(kGameCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

// Lengths are compared first; the unsigned char parameters keep tolower defined for bytes above
// 127.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The file of the music folder whose name matches `name`, ignoring letter
// case as the game's names always have (the exact name first). Empty when
// there is none. Anything but a folder counts: a pipe or a device of that
// name is refused by the read, with the read's message.
std::string FindMusicFile(const std::string& folder, const std::string& name) {
  // A name containing '/' is refused, so only direct entries of the folder can match.
  if (name.find('/') != std::string::npos) return {};
  if (FileExistsAt(folder + name)) return folder + name;
  std::error_code ec;
  // An unreadable folder yields no entries, and the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string entryName = entry.path().filename().string();
    if (SameIgnoringCase(entryName, name) && FileExistsAt(entry.path().string())) return entry.path().string();
  }
  return {};
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::vector<std::uint8_t> bytes;
  if (!plat::ReadWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Slot 0 stopped and emptied: no track is loaded.
void DropMusic() {
  // The player may be absent after a failed start-up. Clearing the name makes the next request for
  // the same track load it again rather than count it as already loaded.
  if (Music.OggPlayer) {
    Music.OggPlayer->StopSlot(0);
    Music.OggPlayer->ClearSlot(0);
  }
  Music.CurrentMusicFile.clear();
}

// Gives the number of KeepMusicLooping calls to let pass before the first start: 0 for s_select,
// 22 for brimax, 44 for chihei and 71 for any other track. fun.ogg keeps whatever count is left,
// so it gets 0 after a brimax hold that has run out.
std::int32_t HoldFramesFor(const std::string& oggName, std::int32_t current) {
  if (oggName == "s_select.ogg") return 0;
  if (oggName == "brimax.ogg") return 22;
  if (oggName == "chihei.ogg") return 44;
  if (oggName == "fun.ogg") return current;
  return 71;
}

// The clock is cut to 32 bits; KeepMusicLooping takes differences unsigned, so a wrap still
// measures correctly.
std::int32_t NowMs() { return static_cast<std::int32_t>(plat::TimeMs()); }

// One effect on one channel: attach, stop, play from the start.
void PlayOnChannel(TSorvelGenWave* wave, int channel) {
  // Without a component or a channel, the effect is silently dropped.
  if (Music.SoundComponent == nullptr) return;
  TSorvelChannel* ch = Music.SoundComponent->GetChannel(channel);
  if (ch == nullptr) return;
  // Stopping before playing makes an effect that is already sounding start again from its
  // beginning.
  ch->setWaveData(wave);
  ch->Stop();
  ch->Play();
}

// A missing effect or a seeking replay silences every effect path.
bool EffectBlocked(TSorvelGenWave* wave) { return wave == nullptr || ReplayLog.ReplaySeek != 0; }

}  // namespace

bool StartMusicSystem(TSorvel& component) {
  // The component is stored even when this returns false, so effects can still use it without
  // music.
  Music.SoundComponent = &component;
  const std::string library = Paths.OggFolder + "zudovizi.so";
  // Anything but a folder counts as there: a pipe or a device in its place
  // is refused by the load below, with the load's message.
  if (!FileExistsAt(library)) {
    ErrorBox("zudovizi.soがbrimaxoggフォルダ内に存在しません。");
    return false;
  }
  try {
    // A library that lacks an entry point is as fatal as one that cannot be
    // loaded: nothing may call through an unbound entry.
    // Tried on the title music, the first the game plays.
    if (!LoadVorbisFileDLL(library, FindMusicFile(Paths.OggFolder, "brimax.ogg"))) throw ERangeError("zudovizi.so");
    Music.OggPlayer = std::make_unique<TOggPlayer>(MusicBufferSize, MusicSlotCount);
    Music.OggData = std::make_unique<TOggData>(MusicBufferSize);
    // A wave that could not be created is handled like a library failure.
    Music.MusicWave = TSorvelWaveData::CreateBuffer(component, 44100, 16, true, MusicBufferSize, false);
    if (!Music.MusicWave) throw ERangeError("music wave");
    Music.MusicWave->SetOnNeedData(FillMusicBuffer);
    // From here, channel 0 loops the wave, and FillMusicBuffer refills it whenever it needs data.
    if (TSorvelChannel* ch = component.GetChannel(0)) {
      ch->setWaveData(Music.MusicWave.get());
      ch->PlayLoop();
    }
  } catch (...) {
    // Everything built so far is freed, the wave first, leaving only SoundComponent set.
    Music.MusicWave.reset();
    Music.OggData.reset();
    Music.OggPlayer.reset();
    FreeVorbisFileDLL();
    ErrorBox("zudovizi.soの読込に失敗しました。");
    return false;
  }
  return true;
}

void LoadSoundEffects() {
  // Every slot is emptied first, so a reload never mixes old and new effects.
  for (auto& e : Music.SoundEffects) e.reset();
  const std::string archive = Paths.DataFolder + "dataw.dat";
  bool ok = IsFile(archive) && Music.SoundComponent != nullptr;
  if (ok) {
    try {
      // Entries dataw1.dat to dataw31.dat fill slots 1 to 31; slot 0 stays empty. An entry that
      // comes back null just leaves its slot empty.
      for (int n = 1; n <= SoundEffectCount; ++n) {
        Music.SoundEffects[n] = LoadSoundEffect("dataw" + std::to_string(n) + ".dat");
      }
    } catch (const std::exception&) {
      // An archive that cannot give its entries counts as missing.
      ok = false;
    }
  }
  // An exception at any entry drops all of the effects.
  if (!ok) {
    for (auto& e : Music.SoundEffects) e.reset();
    ErrorBox("dataw.datファイルがbrimaxdataフォルダ内に存在しません。");
  }
}

void ShutdownMusicSystem() {
  StopMusic();
  // Channel 0 is detached only when SoundMode is non-zero.
  if (Music.SoundComponent != nullptr && MainUnit.SoundMode != 0) {
    if (TSorvelChannel* ch = Music.SoundComponent->GetChannel(0)) {
      ch->Stop();
      ch->setWaveData(nullptr);
    }
  }
  // The music wave first: its thread stops before the mixer and the stream go.
  Music.MusicWave.reset();
  Music.OggPlayer.reset();
  Music.OggData.reset();
  FreeVorbisFileDLL();
  if (Music.SoundComponent != nullptr) {
    // The effect channels are detached before the effects they may hold are freed below.
    for (int c = 1; c <= 7; ++c) {
      if (TSorvelChannel* ch = Music.SoundComponent->GetChannel(c)) {
        ch->Stop();
        ch->setWaveData(nullptr);
      }
    }
  }
  for (auto& e : Music.SoundEffects) e.reset();
  Music.CurrentMusicFile.clear();
}

void PlayMusic(const std::string& name) {
  // MusicState is cleared on each request so it reports only this call's outcome; with SoundMode
  // other than 1 it stays 0.
  Music.MusicState = 0;
  if (MainUnit.SoundMode != 1) return;
  // The last four characters become ".ogg", so "brimax.mid" becomes "brimax.ogg"; a name of four
  // characters or fewer becomes just ".ogg".
  const std::string base = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  const std::string oggName = base + ".ogg";

  if (!IsFolder(Paths.ProgramFolder + "brimaxogg")) {
    DropMusic();
    ErrorBox("brimaxoggフォルダがディレクトリ内に存在しません。");
    return;
  }
  const std::string path = FindMusicFile(Paths.OggFolder, oggName);
  if (path.empty()) {
    DropMusic();
    ErrorBox("指定のoggファイルがbrimaxoggフォルダ内に存在しません。");
    return;
  }
  // For the track already loaded, compared ignoring case, playback, phase and hold are all left
  // untouched.
  if (SameIgnoringCase(oggName, Music.CurrentMusicFile)) {
    Music.MusicState = 2;
    return;
  }
  // If StartMusicSystem failed, nothing loads and MusicState stays 0.
  if (!Music.OggData || !Music.OggPlayer) return;

  // The load time is taken before reading, so the 660 ms delay in KeepMusicLooping includes the
  // read and decode time.
  Music.MusicStartTime = NowMs();
  std::string bytes;
  bool loaded = false;
  if (ReadWholeFile(path, bytes)) {
    try {
      // Only ERangeError is caught here; other exceptions leave the function.
      loaded = Music.OggData->LoadFromStream(bytes);
    } catch (const ERangeError&) {
      loaded = false;
    }
  }
  if (!loaded) {
    // A file the decoder refuses: this track stays silent, the game goes on,
    // and the next request tries again.
    DropMusic();
    ErrorBox("ファイルの読み込みに失敗しました。(" + oggName + ")");
    return;
  }
  Music.OggPlayer->SetSlot(0, Music.OggData.get());
  Music.CurrentMusicFile = oggName;
  Music.MusicState = 1;
  // Phase 1 makes the next KeepMusicLooping call do the 90 ms wait.
  Music.MusicStartPhase = 1;
  Music.MusicHoldFrames = HoldFramesFor(oggName, Music.MusicHoldFrames);
}

void SkipMusicStartDelay() {
  // This cancels only the time delay of a freshly loaded track; the hold count still runs down.
  if (Music.MusicState == 1 && MainUnit.SoundMode == 1 && Music.MusicStartPhase != 0) {
    Music.MusicStartPhase = 0;
  }
}

void StopMusic() {
  Music.MusicState = 0;
  // The state is cleared even when there is no player.
  if (MainUnit.SoundMode == 1 && Music.OggPlayer) Music.OggPlayer->StopSlot(0);
}

void KeepMusicLooping() {
  // The first call after a load blocks for 90 ms (no time while seeking) and moves to phase 2.
  if (Music.MusicStartPhase == 1) {
    WaitMs(90);
    Music.MusicStartPhase = 2;
  }
  if (Music.MusicStartPhase != 0) {
    // The difference is taken unsigned, so it survives a clock wrap; for example, a load at 10000
    // and a call at 10500 give 500, so the call returns and no hold is used.
    const std::int32_t elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(NowMs()) -
                                                           static_cast<std::uint32_t>(Music.MusicStartTime));
    if (elapsed <= 660) return;
  }
  if (MainUnit.SoundMode != 1) return;
  // After the delay, each call uses up one hold; for brimax that is 22 calls.
  if (Music.MusicHoldFrames > 0) {
    --Music.MusicHoldFrames;
    return;
  }
  // Playback starts only when slot 0 reports state 1; otherwise the phase stays set and later
  // calls check again.
  if (!Music.OggPlayer || Music.OggPlayer->GetSlotState(0) != 1) return;
  Music.OggPlayer->SetSlotVolume(0, 1.0f);
  Music.OggPlayer->PlaySlot(0, false);
  Music.MusicStartPhase = 0;
}

std::unique_ptr<TSorvelWaveData> LoadSoundEffect(const std::string& name) {
  // Without a component there is no effect; every entry is read from the one archive.
  if (Music.SoundComponent == nullptr) return nullptr;
  return TSorvelWaveData::CreateFromArchive(*Music.SoundComponent, Paths.DataFolder + "dataw.dat", name, false);
}

void PlaySoundEffect(TSorvelGenWave* wave) {
  if (EffectBlocked(wave)) return;
  const std::uint8_t ch = Music.EffectChannel;
  PlayOnChannel(wave, ch);
  // Rotates 1, 2, 3, 1; any value outside 1 to 3 leads back to 1.
  Music.EffectChannel = ch < 3 ? static_cast<std::uint8_t>(ch + 1) : 1;
}

void PlaySoundEffectAlt(TSorvelGenWave* wave) {
  if (EffectBlocked(wave)) return;
  // LastAltChannel records where this effect sounds, for PlayLiftStartSound.
  PlayOnChannel(wave, MainUnit.AltChannel);
  MainUnit.LastAltChannel = MainUnit.AltChannel;
  MainUnit.AltChannel = MainUnit.AltChannel == 4 ? 5 : 4;
}

void PlaySoundEffectOn(TSorvelGenWave* wave, std::uint8_t channel) {
  if (EffectBlocked(wave)) return;
  PlayOnChannel(wave, channel);
}

std::uint8_t PlayLiftStartSound() {
  // Playing on the previous alternate channel cuts off the effect that is sounding there.
  const std::uint8_t channel = MainUnit.LastAltChannel;
  PlaySoundEffectOn(SoundEffect(SndLiftStart), channel);
  MainUnit.AltChannel = MainUnit.AltChannel == 4 ? 5 : 4;
  return channel;
}

TSorvelGenWave* SoundEffect(int n) {
  // Slot 0 and indices outside 1 to 31 give null.
  if (n < 1 || n > SoundEffectCount) return nullptr;
  return Music.SoundEffects[n].get();
}

void FillMusicBuffer(TSorvelGenWave& sender, void* /*userData*/, std::uint32_t offset, std::uint32_t size) {
  TOggPlayer* player = Music.OggPlayer.get();
  // Without a player, the buffer is left unwritten.
  if (player == nullptr) return;
  player->MixNextHalf();
  // At most half the buffer is written per call; for example, a request of 40000 bytes writes
  // 32768.
  const std::uint32_t half = MusicBufferSize / 2;
  sender.WriteBuffer(offset, player->GetCurrentBuffer(), size < half ? size : half);
}
