// The hint line of the current stage: a one-line tip with a star rating for
// every built-in stage, or the one-phrase a stage file carries, and the grey
// band that shows it across the middle of the select screens once H has
// been pressed (and always while a replay is loaded).
#pragma once

#include <array>
#include <string_view>

inline constexpr int kStageHintCount = 55;

// The tip of each built-in stage, by StageNo.
extern const std::array<std::string_view, kStageHintCount> StageHints;

// The band: a dark grey strip with the text centred at 8 pixels per
// Shift-JIS byte.
inline constexpr int kHintBandTop = 198;
inline constexpr int kHintBandBottom = 217;
inline constexpr int kHintTextY = 200;
inline constexpr int kHintTextSize = 12;
inline constexpr const char* kNoHintText = "No Hint";
inline constexpr int kNoHintX = 292;

// The hint of the stage whose hint applies (StageNo, or SavedStageNo for a
// file stage with no file loaded) into HintText for a built-in stage; then,
// when HintShown is 1 or a replay is loaded, the band on the back buffer.
void SetStageHint();

// The x at which the band's text starts for `text` (UTF-8): 320 less 4 per
// Shift-JIS byte; "No Hint" for an empty text.
int HintTextX(std::string_view text);
