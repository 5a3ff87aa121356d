/*
 * Runs the stage editor's life apart from its window, with all state kept in the shared `Editor`.
 * Start-up opens sound, checks the data folder, loads and restores the sheets and palette picture,
 * then reads the folder memory and settings, draws an empty stage and takes the start-up file. The
 * form calls EditorFormCreate first and Timer1Timer on every tick. FormCloseQuery runs before a
 * close and EditorFormDestroy runs last. Both the close question and the Esc question stop and
 * close the music before the editor goes.
 */
#include "editor/editor_program.h"

#include <filesystem>

#include "editor/editor_files.h"
#include "editor/editor_model.h"
#include "editor/editor_music.h"
#include "editor/editor_state.h"
#include "files/asset_pictures.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "platform/bmp.h"
#include "platform/dialogs.h"
#include "platform/raster.h"
#include "platform/shapes.h"

bool LoadEditorPictures() {
  constexpr std::size_t kSheets = kEditorSheets.size();
  std::array<TIndexedPicture, kSheets + 1> pictures;
  // One shared flag: LoadBitmapAsset only ever sets it to 1, so every missing or broken file still
  // gets its own message before the check below.
  std::uint8_t failed = 0;
  for (std::size_t i = 0; i < kSheets; ++i)
    LoadBitmapAsset(pictures[i], std::string(SheetFile(kEditorSheets[i])), failed, kEditorCaption);
  LoadBitmapAsset(pictures[kSheets], kPaletteName, failed, kEditorCaption);
  // Returning before any decoding leaves the editor's bitmaps untouched when even one file failed.
  if (failed) return false;
  for (auto& p : pictures) DecodeAssetBitmap(p);
  for (std::size_t i = 0; i < kSheets; ++i) plat::ToBitmap(pictures[i], Editor.EditorSheets[kEditorSheets[i]]);
  plat::ToBitmap(pictures[kSheets], Editor.PaletteBitmap);
  return true;
}

bool EditorFormCreate(const std::vector<std::string>& args, const TEditorStartOptions& options) {
  Editor.CurrentFolder = ProgramFolderPath();
  EnsureSaveFolder();
  // StartEditorSound has already shown its message when it fails.
  if (options.Sound && !StartEditorSound()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(Paths.DataFolder, ec)) {
    // The same fatal sound state StartEditorSound leaves after its own fatal message.
    Editor.SoundMode = 2;
    plat::MessageBox(kEditorCaption, kMsgNoDataFolder, plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return false;
  }
  if (!LoadEditorPictures()) return false;
  if (options.EnableTimer) options.EnableTimer();
  LoadEditorFolderMemoryAtStart();
  EditorWaitMs(50);
  if (!LoadEditorSettings()) return false;
  Editor.picDisplay.fontName = "ＭＳ 明朝";
  ResetEditorStage();
  RedrawAllCells();
  DrawCursor();
  // Cleared after the empty stage is drawn, so start-up itself never counts as an unsaved edit.
  Editor.Modified = 0;
  Editor.SelectedPart = tcEmpty;
  ShowPaletteFrame();
  ShowSelectedPart(0);
  Editor.WasInactive = 0;
  LoadStartupFile(args);
  return true;
}

bool FormCloseQuery() {
  if (Editor.Modified == 1) {
    // Raised while the box is open, so a timer tick's Esc check, which needs QuitAsked 0, cannot
    // open a second question on top of it.
    Editor.QuitAsked = 1;
    if (plat::MessageBox(kEditorCaption, kMsgCloseUnsaved, plat::MsgButtons::YesNo) != plat::MsgResult::Yes) {
      Editor.QuitAsked = 0;
      return false;
    }
  }
  EditorStopMusic();
  CloseMusic();
  return true;
}

TTimerOutcome Timer1Timer(bool escPressed, const void* activeWindow) {
  TTimerOutcome outcome = TTimerOutcome::None;
  // The music loop runs on every tick, before the activation and Esc handling.
  MusicLoopTick();
  Editor.ActiveWindow = activeWindow;
  if (Editor.ActiveWindow == Editor.EditorWindow) {
    if (Editor.WasInactive == 1) {
      outcome = TTimerOutcome::Repaint;
      Editor.WasInactive = 0;
    }
  } else if (Editor.WasInactive == 0) {
    Editor.WasInactive = 1;
  }
  if (escPressed && Editor.QuitAsked == 0 && Editor.WasInactive == 0) {
    Editor.QuitAsked = 1;
    if (plat::MessageBox(kEditorCaption, kMsgQuit, plat::MsgButtons::YesNo) == plat::MsgResult::Yes) {
      EditorStopMusic();
      CloseMusic();
      // QuitAsked stays 1 on this path, so no later tick asks again.
      return TTimerOutcome::Quit;
    }
    Editor.QuitAsked = 0;
  }
  return outcome;
}

void EditorFormDestroy() {
  // The music is closed before the sound component is shut down.
  CloseMusic();
  ShutdownEditorSound();
}
