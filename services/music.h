// The game's music and sound effects. One music track at a time streams
// from brimaxogg/<name>.ogg through OggData in slot 0 of OggPlayer, whose
// mix the streaming MusicWave plays on channel 0 of the sound component;
// effects play on channels 1-7. Callers name tracks by their ".mid" names;
// the ".ogg" file of the same base name is played.
//
// Everything here runs on the main thread except FillMusicBuffer, which the
// music wave's notification thread calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TSorvel;
class TSorvelGenWave;
class TSorvelWaveData;
class TOggPlayer;
class TOggData;

inline constexpr int SoundEffectCount = 31;
inline constexpr int MusicBufferSize = 65536;
inline constexpr int MusicSlotCount = 8;

// The sound effects, by their index in SoundEffects.
enum TSoundEffect : int {
  SndUpdraft = 1,
  SndMagicBall = 2,
  SndCursor = 3,
  SndSelect = 4,
  SndVanish = 5,
  SndDoorOpen = 6,
  SndGoal = 7,
  SndLand = 8,
  SndGrab = 9,
  SndJump = 10,
  SndStandLaunch = 11,
  SndKey = 12,
  SndSaved = 13,
  SndConfirm = 14,
  SndGateClose = 15,
  SndPause = 16,
  SndBarrierVanish = 17,
  SndBannerHit = 18,
  SndConveyor = 19,
  SndFirework = 20,
  SndWarp = 21,
  SndSwitch = 22,
  SndReverse = 23,
  SndRopeLadder = 24,
  SndLiftMove = 25,
  SndLiftStart = 26,
  SndOpening1 = 27,
  SndOpening2 = 28,
  SndOpening3 = 29,
  SndOpening4 = 30,
  SndAchievement = 31,
};

// Track names as the game asks for them.
inline constexpr const char* TitleTrack = "brimax.mid";
inline constexpr const char* StageSelectTrack = "s_select.mid";
inline constexpr const char* ChiheiTrack = "chihei.mid";
inline constexpr const char* FunTrack = "fun.mid";

struct TMusicState {
  // 0 no track requested or stopped; 1 the last request loaded a new track;
  // 2 the last request asked for the track already loaded.
  std::uint8_t MusicState = 0;
  std::string CurrentMusicFile;      // ".ogg" name of the loaded track, empty when none
  std::int32_t MusicStartTime = 0;   // clock milliseconds of the load
  std::uint8_t MusicStartPhase = 0;  // 1 loaded, 2 waiting for the delay, 0 started
  std::int32_t MusicHoldFrames = 0;  // keeper calls still to let pass before the first start
  std::uint8_t EffectChannel = 1;    // next channel of PlaySoundEffect (1-3)

  // The form's sound component (not owned); set by StartMusicSystem.
  TSorvel* SoundComponent = nullptr;
  // Media objects, freed by ShutdownMusicSystem in the safe order (the
  // music wave, whose thread mixes, goes first).
  std::unique_ptr<TOggData> OggData;
  std::unique_ptr<TOggPlayer> OggPlayer;
  std::array<std::unique_ptr<TSorvelGenWave>, SoundEffectCount + 1> SoundEffects;  // 1..31
  std::unique_ptr<TSorvelWaveData> MusicWave;
};
extern TMusicState Music;

// Start-up of the music: the decoder library from brimaxogg/zudovizi.so,
// the mixer, the stream and the streaming music wave playing on channel 0
// of `component`. On failure the message is shown and false returned; the
// caller then ends start-up.
bool StartMusicSystem(TSorvel& component);
// Start-up of the effects: all 31 from brimaxdata/dataw.dat, or none (with
// the message) when the archive is missing or cannot give them.
void LoadSoundEffects();
// Tear-down: stops the music and every channel, frees the effects, the
// music wave, the stream, the mixer and the decoder library.
void ShutdownMusicSystem();

void PlayMusic(const std::string& name);
void SkipMusicStartDelay();
void StopMusic();
void KeepMusicLooping();

std::unique_ptr<TSorvelWaveData> LoadSoundEffect(const std::string& name);
void PlaySoundEffect(TSorvelGenWave* wave);
void PlaySoundEffectAlt(TSorvelGenWave* wave);
void PlaySoundEffectOn(TSorvelGenWave* wave, std::uint8_t channel);
// The lift start sound, for a lift or handle taken or let go and a lift
// switching its axis: SndLiftStart on the last alternate channel, then the
// alternate channel swaps between 4 and 5 (also while effects are silent).
// Returns the channel it played on.
std::uint8_t PlayLiftStartSound();
// The effect of index n (1..31), or null.
TSorvelGenWave* SoundEffect(int n);

// The music wave's need-data handler: mixes the next half and writes it.
void FillMusicBuffer(TSorvelGenWave& sender, void* userData, std::uint32_t offset, std::uint32_t size);
