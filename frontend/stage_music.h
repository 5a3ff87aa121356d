// The music of the current stage: one of 22 tracks chosen by the stage's
// MusicNo, or Varro's own track whatever the stage.
#pragma once

#include <array>
#include <string_view>

inline constexpr int kStageMusicCount = 22;
extern const std::array<std::string_view, kStageMusicCount> StageMusicFiles;
inline constexpr const char* kVarroTrack = "michikusa.mid";

// The track PlayStageMusic would start, or empty when it starts none
// (MusicNo above 21).
std::string_view StageMusicTrack();
// Starts the current stage's track (a track already playing goes on).
void PlayStageMusic();
