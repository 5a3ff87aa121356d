// The stage editor's start-up, its 200 ms timer, closing and tear-down,
// without the window: the form calls these and shows what they leave in
// `Editor`.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kMsgNoDataFolder = "brimaxdataフォルダがディレクトリ内に存在しません。";
inline constexpr const char* kMsgQuit = "終了しますか？";
inline constexpr const char* kMsgCloseUnsaved = "作成したデータが記録されていませんが、このまま終了しますか？";

// Loads the 22 sheets and the palette picture (each failure with its own
// message), then restores them. False when any failed.
bool LoadEditorPictures();

struct TEditorStartOptions {
  bool Sound = true;  // open the sound device and the decoder library
  // Switches the 200 ms timer on; called once the pictures are in, before
  // the folder memory, the settings and the start-up file, so the timer
  // runs while any of their messages is open.
  std::function<void()> EnableTimer;
};

// The start-up sequence, from the program's folder (Paths) on: sound,
// save folder, data folder, pictures, folder memory, settings, the empty
// stage, the palette, then the command line (`args` without the program's
// name) or the start-up reload. False when start-up ended the program.
bool EditorFormCreate(const std::vector<std::string>& args, const TEditorStartOptions& options = {});

// The close question: true when the editor may close (music stopped).
bool FormCloseQuery();

enum class TTimerOutcome { None, Repaint, Quit };
// One tick: the music loop, the repaint after re-activation (`activeWindow`
// compared with Editor.EditorWindow), the Esc question when `escPressed`.
TTimerOutcome Timer1Timer(bool escPressed, const void* activeWindow);

// Frees what start-up created.
void EditorFormDestroy();
