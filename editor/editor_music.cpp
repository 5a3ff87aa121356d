/*
 * Plays the editor's stage music through one looping sound channel. StartEditorSound builds the
 * sound component, loads the Vorbis library and gives channel 0 a looping wave whose refill
 * callback, EditorFillMusicBuffer, mixes from the ogg player. The list and buttons choose, load,
 * start and stop a single track held in player slot 0. Editor.SoundMode, Editor.MusicPlaying and
 * Editor.LoadedMusicNo are shared by every routine, and all playback calls do nothing until Ready
 * holds. LoadMusic must succeed before StartMusic plays, and MusicLoopTick must be called
 * repeatedly for a finished track to restart.
 */
#include "editor/editor_music.h"

#include <filesystem>

#include "editor/editor_state.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "media/sorvel.h"
#include "platform/bmp.h"
#include "platform/dialogs.h"

// Owns the sound component, library flag, player, decoded data and music wave; ShutdownEditorSound
// releases them.
TEditorMediaState EditorMedia;

// Indexed by StageAttr.MusicNo, 0 to 21; LoadMusic swaps the last four characters for ".ogg", so
// "omoi.mid" gives "omoi.ogg". kMusicItems follows the same order.
const std::array<const char*, 22> kMusicNames = {
    "hushigina.mid",     "omoi.mid",    "fanciful.mid", "matataki.mid",    "koushin.mid",      "waltz.mid",
    "kirameki.mid",      "kisetsu.mid", "sorano.mid",   "natsuiro.mid",    "jumping_star.mid", "orange_pekoe.mid",
    "hitotunojikan.mid", "mist.mid",    "sunshine.mid", "huwahuwairo.mid", "simotuki.mid",     "mahou.mid",
    "youkini.mid",       "kaze.mid",    "awayuki.mid",  "mizutama.mid"};

const std::array<const char*, 22> kMusicItems = {"♪ふしぎな銀色ベル",
                                                 "♪透きとおる想い",
                                                 "♪Fanciful Days",
                                                 "♪瞬き",
                                                 "♪ころんでも行進",
                                                 "♪ワルツ",
                                                 "♪煌きあるところ",
                                                 "♪そして、めぐり来る季節",
                                                 "♪たゆとう空の部屋",
                                                 "♪碧天への階段-夏色-",
                                                 "♪jumping☆star",
                                                 "♪Orange_pekoe",
                                                 "♪ひとつの時間",
                                                 "♪ミスト",
                                                 "♪ほがらかサンシャイン",
                                                 "♪ふわふわ色の気持ち",
                                                 "♪露付きガラスの景色",
                                                 "♪魔法の小道をぬけて",
                                                 "♪本日、陽気にさそわれて",
                                                 "♪はやる風が僕を呼んだ",
                                                 "♪淡雪の心で",
                                                 "♪水玉模様と空模様"};

namespace {

void ErrorBox(const std::string& text) {
  plat::MessageBox(kEditorCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

// Sound is usable only in mode 1 with a player built.
bool Ready() { return Editor.SoundMode == 1 && EditorMedia.OggPlayer != nullptr; }

// Mode 2 keeps Ready false and makes LoadMusic return early from then on.
void Fatal(const std::string& text) {
  Editor.SoundMode = 2;
  ErrorBox(text);
}

}  // namespace

// Returns false after setting mode 2 on any failure; it does not itself set mode 1.
bool StartEditorSound() {
  EditorMedia.SoundComponent = std::make_unique<TSorvel>();
  EditorMedia.SoundComponent->SetDebugOption(svoHaltOnError);
  LoadComponent(*EditorMedia.SoundComponent);
  const std::string library = Paths.OggFolder + "zudovizi.so";
  // Anything but a folder counts as there: a pipe or a device in its place
  // is refused by the load below, with the load's message.
  if (!FileExistsAt(library)) {
    Fatal("brimaxoggフォルダ内にzudovizi.soが存在しません。");
    return false;
  }
  try {
    // Tried on the game's title music.
    if (!LoadVorbisFileDLL(library, Paths.OggFolder + "brimax.ogg")) throw ERangeError("zudovizi.so");
    EditorMedia.LibraryLoaded = true;
    EditorMedia.OggPlayer = std::make_unique<TOggPlayer>(kEditorMusicBufferSize, 8);
    EditorMedia.OggData = std::make_unique<TOggData>(kEditorMusicBufferSize);
    EditorMedia.MusicWave =
        TSorvelWaveData::CreateBuffer(*EditorMedia.SoundComponent, 44100, 16, true, kEditorMusicBufferSize, false);
    if (!EditorMedia.MusicWave) throw ERangeError("music wave");
    // The channel loops this wave and asks the callback for data each time a part of it is used
    // up.
    EditorMedia.MusicWave->SetOnNeedData(EditorFillMusicBuffer);
    if (TSorvelChannel* ch = EditorMedia.SoundComponent->GetChannel(0)) {
      ch->setWaveData(EditorMedia.MusicWave.get());
      ch->PlayLoop();
    }
  } catch (...) {
    Fatal("zudovizi.soの読込に失敗しました。");
    return false;
  }
  return true;
}

void ShutdownEditorSound() {
  // Mode 0 returns at once, with nothing released.
  if (Editor.SoundMode == 0) return;
  if (EditorMedia.SoundComponent) {
    // The channel is stopped and detached first, so the refill callback is not running while the
    // wave and player are freed.
    if (TSorvelChannel* ch = EditorMedia.SoundComponent->GetChannel(0)) {
      ch->Stop();
      ch->setWaveData(nullptr);
    }
  }
  EditorMedia.MusicWave.reset();
  EditorMedia.OggData.reset();
  EditorMedia.OggPlayer.reset();
  if (EditorMedia.LibraryLoaded) FreeVorbisFileDLL();
  EditorMedia.LibraryLoaded = false;
  EditorMedia.SoundComponent.reset();
}

void ComboBox3Change(int index) {
  // Reselecting the current track is ignored and does not stop what is playing.
  if (index < 0 || index > 21 || index == Editor.StageAttr.MusicNo) return;
  EditorStopMusic();
  Editor.MusicPlaying = 0;
  Editor.StageAttr.MusicNo = static_cast<std::uint8_t>(index);
  Editor.Controls.ComboBox3 = index;
  Editor.Modified = 1;
}

void Button11Click() {
  EditorStopMusic();
  SelectMusicFile();
  // The track restarts at full volume only when LoadMusic left MusicPlaying at 1.
  if (Editor.MusicPlaying == 1 && Ready()) {
    EditorMedia.OggPlayer->SetSlotVolume(0, 1.0f);
    StartMusic();
  }
}

void Button12Click() {
  EditorStopMusic();
  Editor.MusicPlaying = 0;
}

void SelectMusicFile() {
  if (Editor.StageAttr.MusicNo > 21) return;
  LoadMusic(kMusicNames[Editor.StageAttr.MusicNo]);
}

void LoadMusic(const std::string& name) {
  Editor.MusicPlaying = 0;
  if (Editor.SoundMode != 1) return;
  // A name shorter than four characters gives just ".ogg".
  const std::string ogg = (name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string()) + ".ogg";
  std::error_code ec;
  if (!std::filesystem::is_directory(Paths.OggFolder, ec)) {
    ErrorBox("brimaxoggフォルダがディレクトリ内に存在しません。");
    return;
  }
  const std::string path = Paths.OggFolder + ogg;
  // Anything but a folder counts as there; a pipe or a device is refused by
  // the read below, with the read's message.
  if (!FileExistsAt(path)) {
    ErrorBox("指定のoggファイルがbrimaxoggフォルダ内に存在しません。");
    return;
  }
  if (!EditorMedia.OggData || !EditorMedia.OggPlayer) return;
  // LoadedMusicNo records which track slot 0 already holds, so reselecting that track skips
  // reading and decoding. 100 matches no track, so the next load decodes again.
  if (Editor.StageAttr.MusicNo != Editor.LoadedMusicNo) {
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadWholeFile(path, bytes)) {
      ErrorBox("ファイルの読み込みに失敗");
      return;
    }
    try {
      // A false result returns quietly with MusicPlaying 0 and LoadedMusicNo unchanged.
      if (!EditorMedia.OggData->LoadFromStream(std::string(bytes.begin(), bytes.end()))) return;
    } catch (const std::exception& e) {
      // The decoder's own report; the track stays unloaded.
      ErrorBox(e.what());
      Editor.LoadedMusicNo = 100;
      return;
    }
    EditorMedia.OggPlayer->SetSlot(0, EditorMedia.OggData.get());
    Editor.LoadedMusicNo = Editor.StageAttr.MusicNo;
  }
  // Set only here, once the track is in slot 0; StartMusic and MusicLoopTick depend on it.
  Editor.MusicPlaying = 1;
}

void StartMusic() {
  if (Editor.MusicPlaying == 1 && Ready()) EditorMedia.OggPlayer->PlaySlot(0, false);
}

void EditorStopMusic() {
  if (Ready()) EditorMedia.OggPlayer->StopSlot(0);
}

void CloseMusic() {
  if (Ready()) {
    EditorMedia.OggPlayer->StopSlot(0);
    EditorMedia.OggPlayer->ClearSlot(0);
  }
}

void MusicLoopTick() {
  if (!Ready() || Editor.MusicPlaying != 1) return;
  const int state = EditorMedia.OggPlayer->GetSlotState(0);
  // Slot states 0 and 1 end the track: with CheckBox1 set it plays again from the start, otherwise
  // it is marked as not playing.
  if (state != 0 && state != 1) return;
  if (Editor.Controls.CheckBox1) {
    EditorMedia.OggPlayer->SetSlotVolume(0, 1.0f);
    StartMusic();
  } else {
    Editor.MusicPlaying = 0;
  }
}

// Each request mixes the player's next half buffer and copies no more than half the buffer size.
// For example, with a 65536-byte buffer, a request for 40000 bytes copies 32768.
void EditorFillMusicBuffer(TSorvelGenWave& sender, void* /*userData*/, std::uint32_t offset, std::uint32_t size) {
  TOggPlayer* player = EditorMedia.OggPlayer.get();
  if (player == nullptr) return;
  player->MixNextHalf();
  const std::uint32_t half = kEditorMusicBufferSize / 2;
  sender.WriteBuffer(offset, player->GetCurrentBuffer(), size < half ? size : half);
}
