/*
 * Picks the MIDI file for the current stage and starts it. Character 4 always gets kVarroTrack,
 * whatever the stage. Otherwise the stage attribute MusicNo indexes the 22-name table.
 */
#include "frontend/stage_music.h"

#include <string>

#include "model/stage_model.h"
#include "services/music.h"

const std::array<std::string_view, kStageMusicCount> StageMusicFiles = {
    "hushigina.mid",     "omoi.mid",    "fanciful.mid", "matataki.mid",    "koushin.mid",      "waltz.mid",
    "kirameki.mid",      "kisetsu.mid", "sorano.mid",   "natsuiro.mid",    "jumping_star.mid", "orange_pekoe.mid",
    "hitotunojikan.mid", "mist.mid",    "sunshine.mid", "huwahuwairo.mid", "simotuki.mid",     "mahou.mid",
    "youkini.mid",       "kaze.mid",    "awayuki.mid",  "mizutama.mid",
};

namespace {
constexpr std::uint8_t kVarro = 4;
}

std::string_view StageMusicTrack() {
  if (Stage.CharacterNo == kVarro) return kVarroTrack;
  const int no = Stage.Attr.MusicNo;
  // A MusicNo of 22 or more yields an empty view, so PlayStageMusic starts nothing.
  if (no < kStageMusicCount) return StageMusicFiles[no];
  return {};
}

void PlayStageMusic() {
  const std::string_view track = StageMusicTrack();
  if (!track.empty()) PlayMusic(std::string(track));
}
