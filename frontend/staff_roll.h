// The staff roll under the ending's cut-scene: ten roles, each followed by
// its names, uncovered and covered again by a slanted black edge while they
// fade; the closing messages rising line by line (three of them chosen by
// the player's progress); the product name and edition spelled out glyph by
// glyph; and "Fin.". Every frame is a pure function of the ending's frame
// number and the progress, so the ending can stand still at any frame.
#pragma once

#include <array>
#include <string_view>

// Draws the staff roll of frame F = FrameCounter into the back buffer. In
// the frame in which "Fin." is first fully shown (F 5411) it sets KeyLatch,
// so that only a fresh press of Z ends the ending.
void DrawStaffRoll();

inline constexpr int kFinFullFrame = 5411;

// The three progress lines the closing messages show for the given
// progress; empty texts when none apply.
std::array<std::string_view, 3> EndingProgressLines(int extraOpen, int clearCount, int achievementCount);
