// The stage lab's hold on the real game: the whole game started headless in
// a folder of its own (as the demonstration-play builder starts it), one
// stage source put in as its built-in stage, play entered from the stage's
// start, single frames of play on given keys, and the game's state saved
// and put back as plain bytes, so a search can branch from any moment of
// play without replaying from the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/demos/demo_script.h"
#include "content/stagebuild/stage_source.h"
#include "platform/bitmap.h"

namespace lab {

// Reads and checks one stage source (the checks the game applies at
// start-up); false with a message naming the file and line.
bool LoadStageSource(const std::string& path, TStageSource& out, std::string& error);

// Starts the game on the data folder (pictures, effects, map.dat); false
// with a message when start-up did not finish.
bool StartGame(const std::string& dataFolder, std::string& error);
// Ends the game and removes its folder.
void StopGame();

// Puts the source in as built-in stage `source.Slot` (map and attributes).
void InstallStage(const TStageSource& source);

// Starts the stage as the play test does (the start-stage step, the intro)
// and stops at the first frame that begins in play. With `fast` the frames
// of play that follow are run as a replay seek runs them: nothing is drawn
// or heard and no frame waits; the rules run unchanged.
bool EnterPlay(int slot, bool fast);

// The keys of a move: `First` for the first `FirstFrames` frames, then
// `Tail`; or, when `Keys` is not empty, the keys of each frame in turn, then
// `Tail`. Every frame begun counts, also the frames of a sequence (a warp,
// a switch, a key door) that runs inside one frame of play, as a script
// player feeds them; `Fed` gets the keys of each.
struct TKeyPlan {
  std::uint8_t First = 0;
  int FirstFrames = 0;
  std::uint8_t Tail = 0;
  std::vector<std::uint8_t> Keys;
  std::vector<std::uint8_t> Fed;
};
// The plan the frames take their keys from (null: no keys).
void SetKeyPlan(TKeyPlan* plan);
// One turn of the main loop.
void PlayOneFrame();

// The goal was reached (the clear sequence is not run while this is
// counted; play stops there).
bool GoalReached();
// Still in play of the stage.
bool InPlay();

// The game's state as bytes, and back.
using TImage = std::vector<std::uint8_t>;
void SaveImage(TImage& image);
void RestoreImage(const TImage& image);

// Plays a script through the game exactly as tryroute's player does (the
// start-stage step, the intro, the script's keys, the clear sequence and the
// hand-over); true when the stage was cleared with the goal reached on the
// script's last frame. `framesFed` gets the frames of the script fed,
// `goalFrame` the frame (counted from 1) in which the goal was reached, or -1.
bool VerifyScript(const TDemoScript& script, int& framesFed, bool& cleared, int& goalFrame);

// The back buffer as it stands (after a drawn frame).
const plat::Bitmap& BackBuffer();
// Draws the stage frame as play shows it into the back buffer.
void DrawPlayFrame();

// Writes an RGB picture as PNG.
bool WritePng(const std::string& path, const plat::Bitmap& picture);

}  // namespace lab
