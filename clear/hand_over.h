// The end of every clear sequence: it records the clear and leads on to the
// file-stage screen (a stage or replay from a file), to the ending (the last
// stage of the last area or of the extra area) or to the next built-in
// stage, with the screen covered for the character's hold.
#pragma once

// How long the screen stays covered after the banner of `character`, in
// milliseconds.
constexpr int HandOverHoldMs(int character) {
  constexpr int kHoldMs[5] = {187, 235, 235, 220, 200};
  return character >= 0 && character < 5 ? kHoldMs[character] : kHoldMs[0];
}

// The hand-over after the banner of `character` (0-4).
void HandOverAfterClear(int character);
