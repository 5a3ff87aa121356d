// The game started headless by the stage lab on a fixture stage (a stage
// source's text), in play from its start: fast play, or frame by frame.
// Started is false when the game data is not built, or the stage did not
// come into play (a failure is recorded then).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/stagebuild/stage_source.h"
#include "content/stagelab/lab_engine.h"
#include "support/run_folder.h"

struct TLabGame {
  bool Started = false;
  explicit TLabGame(const char* stageText, bool fast = true) {
    const std::string data = harness::BinaryPath("brimaxdata");
    if (!std::filesystem::exists(data + "/map.dat")) return;
    TSourceError error;
    const auto source = ParseStageSource(stageText, "fixture", error);
    EXPECT_TRUE(source.has_value()) << error.Text();
    std::string message;
    Started = source && lab::StartGame(data, message);
    EXPECT_TRUE(Started || !source) << message;
    if (!Started) return;
    lab::InstallStage(*source);
    Started = lab::EnterPlay(source->Slot, fast);
    EXPECT_TRUE(Started);
  }
  ~TLabGame() { lab::StopGame(); }
  TLabGame(const TLabGame&) = delete;
  TLabGame& operator=(const TLabGame&) = delete;
};
