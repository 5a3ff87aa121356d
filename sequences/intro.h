// The stage intro: every stage opens with it, once the opening wipe has
// run, and it is the only way from gsStageIntro into play. Two loops of the
// sequence frame over the freshly set-up stage: the letter banner (48
// frames), then the stage label in its spinning ring with the file's maker
// and player names (161 frames); then the hand-over to play empties the
// start cell, starts the replay log (normal play) or lines the key latches
// up with the recording (replay, demonstration) and sets gsPlay.
//
// It returns early, without the hand-over, when its pause menu chose Retry,
// Stage select or Title, or when a key ended a demonstration play. A quit
// request skips what is left of the loops but still runs the hand-over.
#pragma once

#include <cstdint>

struct TIntroState {
  // Banner: frame 0-5 within letter step 0-7. Captions: frame 0-160.
  std::int32_t IntroFrame = 0;
  std::int32_t IntroStep = 0;
  // Which half of the ring is behind the label: 0 while IntroFrame div 7
  // is even (the ring widens), 1 while it is odd.
  std::uint8_t RingSide = 0;
};
extern TIntroState Intro;

void RunStageIntro();

// The end of every intro that is not left early: the start cell emptied,
// the replay log's entry 0 or the playback latches, GameState := gsPlay.
void HandOverToPlay();

// Sets Screens.RunStageIntro and Screens.PlayMagicBallsDoneSequence.
void InstallIntroSequenceScreens();
