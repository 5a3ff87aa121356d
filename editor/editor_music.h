// The stage editor's music preview: the stage's track played from
// brimaxogg through slot 0 of the editor's mixer into the streaming music
// wave on channel 0 of its sound component. Named apart from the game's
// music routines, which live in the same program image.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TSorvel;
class TSorvelWaveData;
class TSorvelGenWave;
class TOggPlayer;
class TOggData;

inline constexpr int kEditorMusicBufferSize = 65536;

// The track names (".mid", played as ".ogg") and the list's items, by MusicNo.
extern const std::array<const char*, 22> kMusicNames;
extern const std::array<const char*, 22> kMusicItems;

struct TEditorMediaState {
  std::unique_ptr<TSorvel> SoundComponent;
  std::unique_ptr<TOggPlayer> OggPlayer;
  std::unique_ptr<TOggData> OggData;
  std::unique_ptr<TSorvelWaveData> MusicWave;
  bool LibraryLoaded = false;
};
extern TEditorMediaState EditorMedia;

// At the editor's start-up: the sound component, then the decoder library
// and the music objects with the wave playing. False after a fatal message
// (SoundMode is then 2).
bool StartEditorSound();
// As the editor closes (after its music): when SoundMode is not 0.
void ShutdownEditorSound();

void ComboBox3Change(int index);
void Button11Click();
void Button12Click();
void SelectMusicFile();
void LoadMusic(const std::string& name);
void StartMusic();
void EditorStopMusic();
void CloseMusic();
// The first step of the 200 ms timer.
void MusicLoopTick();
void EditorFillMusicBuffer(TSorvelGenWave& sender, void* userData, std::uint32_t offset, std::uint32_t size);
