// Saving the play as a replay file: the save dialog and the writer, used by
// the pause menus and after a clear; and the full-screen "record this play?"
// question shown after a clear, with its fade-in, its notices, its fade-out
// and a small animated scene behind it that turns into one of two gags when
// the player waits long enough.
//
// The question and its scene are a screen among the services: the stage
// file's write-back (services/write_back.h) asks it after a file stage's
// clear, and the pause menus here use the same save dialog and writer.
#pragma once

#include <cstdint>
#include <string>

struct TReplayWriterState {
  // Full path of the replay just written; empty when nothing was written.
  // The callers empty it before they call WriteReplayFile and test it after.
  std::string SavedReplayName;
  // The question's fade level, 0-15.
  std::int32_t ClearFrame = 0;
  // The scene behind the question: its frame counter and the chosen gag.
  std::int32_t RecordSceneFrame = 0;
  std::uint8_t RecordSceneVariant = 0;
};
extern TReplayWriterState ReplayWriter;

// Message of a failed replay write.
inline constexpr const char* kReplayWriteFailedText = "リプレイファイルの書込に失敗しました。";

// The save dialog, then the replay file of the log up to its current entry.
// endMark 1 cuts the log there (the entry's run is stored as the end mark;
// the pause menus), 0 stores it as it stands (after a clear). On success
// SavedReplayName holds the file's full path and the replay folder is
// remembered; when cancelled it is left as it was, and after a failed write
// (told with a message) it is emptied. In normal play the log in memory is
// cut to its current entry as well and recording goes on from there; a
// replay being watched keeps its whole log.
void WriteReplayFile(std::uint8_t endMark);

// The question after a clear; returns when it has been answered and faded
// out (or a quit was asked for), with MenuCursor 0.
void AskRecordReplay();

// One frame of the scene behind the question, into the back buffer.
void DrawRecordDialogScene();

// Puts AskRecordReplay, WriteReplayFile and SavedReplayName into the screen
// table.
void InstallClearFilesScreens();
