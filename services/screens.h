// The steps of the other parts of the game that the frame loop, the replay
// log and the pause paths call: the screens of the front end, the stage
// set-up, the play frame's steps, the stage intro and the pause menus.
//
// Each is reached through this table so that the loop can be driven with
// stand-ins in tests; a step that is not set does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TScreenHooks {
  // Front end (each runs its own frame loop and returns with GameState set).
  std::function<void()> RunOpening;
  std::function<void()> RunTitleMenu;
  std::function<void()> RunStageSelect;
  std::function<void()> RunFileStageScreen;
  std::function<void()> PlayStageMusic;
  std::function<void()> DrawStagePreview;
  // Stage set-up and the stage intro.
  std::function<void()> SetupStage;
  std::function<void()> RunStageIntro;
  // The play frame.
  std::function<void()> DrawStageFrame;
  std::function<void()> TickAnimationCounters;
  std::function<void()> SettleObjects;
  std::function<void()> HandlePlayerInput;
  std::function<void()> RunPlayerAction;
  std::function<void()> UpdatePlayerContact;
  std::function<void()> DrawReplayEndFrame;
  // The player sprite of the stage frame.
  std::function<void()> DrawPlayer;
  // The player while a warp runs, drawn in place of the player sprite.
  std::function<void()> DrawPlayerWarp;
  // Pause menus.
  std::function<void()> DrawPauseMenu;
  std::function<void()> HandlePauseMenuInput;
  std::function<bool()> RunReplayPauseMenu;
  // Restores what a demonstration play kept when it was interrupted.
  std::function<void()> RestoreDemoTitleCursor;
  // The in-stage event sequences (each runs its own frame loop).
  std::function<void()> PlayWarpSequence;
  std::function<void()> PlayKeyDoorSequence;
  std::function<void()> PlaySwitchSequence;
  std::function<void()> PlayMagicBallsDoneSequence;
  // The clear sequence of character 0..4.
  std::function<void(int character)> RunStageClear;
  std::function<void()> RunEnding;
  std::function<void()> StartDemoPlay;
  // The record-replay writer: the dialog after a clear, and the writer.
  std::function<void()> AskRecordReplay;
  std::function<void(std::uint8_t endMark)> WriteReplayFile;
  // The writer's SavedReplayName: the full path of the replay it has just
  // written, empty when it wrote nothing. Its callers clear it first.
  std::function<std::string&()> SavedReplayName;
  // The stage drawing's static layer.
  std::function<void()> DrawStaticLayer;
  // The static layer's tiles of one cell (column, row) and the plates of
  // the top border, drawn by the stage set-up.
  std::function<void(int column, int row)> DrawBlockTile;
  std::function<void(int column, int row)> DrawBackTile;
  std::function<void()> DrawScenery;
  // Play rules the player actions call in the middle of a move: the
  // pickups and goal at the player's cell (with the snap to whole cells),
  // the snap of resting movable objects, the conveyor reversal and the
  // hidden creature's frame.
  std::function<void()> CheckPickupsAndGoal;
  std::function<void()> SnapMovableObjects;
  std::function<void()> ReverseConveyors;
  std::function<void()> UpdateHiddenCreature;
};

extern TScreenHooks Screens;

inline void CallScreen(const std::function<void()>& step) {
  if (step) step();
}
