#include "program/main_form.h"

#include <sys/stat.h>

#include <cstdio>

#include "files/asset_pictures.h"
#include "files/builtin_stages.h"
#include "files/folder_memory.h"
#include "files/leftovers.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "files/title_choice.h"
#include "media/component_load.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "program/main_loop.h"
#include "services/asset_sheets.h"
#include "services/draw.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

void ErrorMessage(const char* text) {
  plat::MessageBox(kGameCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

void PlainMessage(const char* text) { plat::MessageBox(kGameCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::None); }

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The temporary files of saves cut short. The settings file is the
// editor's too: its leftovers go only while no editor runs, which the
// editors' lock, taken here alone for a moment, tells.
void RemoveSaveLeftovers() {
  RemoveLeftovers(Paths.SaveFolder, GameSaveNames);
  plat::InstanceLock editors(EditorLockName, Paths.SaveFolder);
  if (editors.Held()) {
    const std::array<const char*, 1> settings = {SharedSettingsName};
    RemoveLeftovers(Paths.SaveFolder, settings);
  }
}

void BringToFront() {
  if (MainForm.Form) MainForm.Form->Activate();
}

// The fatal path of start-up: every sound off, the window hidden, the game
// ends without entering the frame loop.
void StartupFailed() {
  MainUnit.SoundMode = 2;
  MainUnit.QuitRequested = 1;
  MainUnit.Suspended = 1;
  MainForm.StartupFailed = true;
  if (MainForm.Form) MainForm.Form->Hide();
}

void NoteLoadedAtStartup() {
  // A loaded file empties the movable objects and the magic-ball counts, so
  // that the title screens show no objects of an earlier stage.
  ClearMovableCounts();
  MainUnit.StartupFileLoaded = 1;
  Stage.StageNo = 0;
}

void ShowLoadFailure(TLoadFileResult r) {
  if (r >= lrStageReadFailed && r <= lrReadFailed) PlainMessage(LoadFileResultMessage(r));
}

void LoadCommandLine(const std::vector<std::string>& args) {
  bool loaded = false;
  if (args.size() == 1) {
    const TLoadFileResult r = LoadFileByPath(args[0]);
    if (r == lrLoaded) {
      NoteLoadedAtStartup();
      loaded = true;
    } else if (r == lrStageMissing || r == lrReplayMissing) {
      // A file that is not there is reported and does not count as loaded.
      PlainMessage(LoadFileResultMessage(r));
    } else {
      ShowLoadFailure(r);
    }
    BringToFront();
  } else if (args.size() > 1) {
    PlainMessage("複数のファイルはロードできません。");
    BringToFront();
  }
  const std::string reload = FolderMemory.ReloadPath.Text;
  if (!loaded && !reload.empty() && Settings.AutoLoadLastFile == 1) {
    const TLoadFileResult r = LoadFileByPath(reload);
    if (r == lrLoaded) {
      NoteLoadedAtStartup();
    } else {
      ClearReloadPath();
      if (r == lrStageMissing)
        PlainMessage("起動時読み込み対象のステージファイルが存在しません。");
      else if (r == lrReplayMissing)
        PlainMessage("起動時読み込み対象のリプレイファイルが存在しません。");
      else
        ShowLoadFailure(r);
    }
  }
}

}  // namespace

void FormPaint() {
  if (!MainForm.Form) return;
  MainForm.Form->Present(Surfaces.BackBuffer);
  if (FullScreenState.FullScreen == 1) MainForm.Form->SetTopmost(true);
}

void Timer1Timer() { KeepMusicLooping(); }

bool OnCloseQuery() {
  const auto answer =
      plat::MessageBox(kGameCaption, "終了しますか？", plat::MsgButtons::YesNo, plat::MsgIcon::Question);
  if (answer == plat::MsgResult::Yes) {
    MainUnit.QuitRequested = 1;
    MainUnit.Suspended = 1;
    StopMusic();
    LeaveFullScreen();
    if (MainForm.Form) MainForm.Form->Hide();
    return true;
  }
  Input.KeyLatch = 1;
  UpdateKeyReleaseLatch();
  FlushKeyStates();
  return false;
}

void FilesDropped(const std::vector<std::string>& paths) {
  if (MainUnit.GameState != gsFileStage || (Wipes.WipeOutFrame != 0 && Wipes.WipeInRunning == 0)) {
    BringToFront();
    PlainMessage("エディットステージ選択画面以外では、ファイル読込処理は実行されません。");
    return;
  }
  int loadResult = 0;
  TLoadFileResult r = lrLoaded;
  if (paths.size() == 1) {
    r = LoadFileByPath(paths[0]);
    if (r == lrLoaded) loadResult = 1;
    BringToFront();
  } else {
    // Nothing is loaded; the work map and the counts are still renewed below.
    BringToFront();
    PlainMessage("複数のファイルはロードできません。");
  }
  if (r != lrLoaded) PlainMessage(LoadFileResultMessage(r));
  CopyMapToWork();
  ClearMovableCounts();
  if (loadResult == 1) {
    PlaySoundEffect(SoundEffect(SndSelect));
    CallScreen(Screens.DrawStagePreview);
    BlitCopy(Surfaces.StaticLayer, 0, 0, 646, 466, Surfaces.BackBuffer, 8, 6);
  }
}

bool FormCreate(const std::vector<std::string>& args, bool runLoop) {
  auto& M = MainUnit;
  // The surfaces and the program folder.
  CreateSurfaces();
  MainForm.SurfacesCreated = true;
  SetProgramFolder(MainForm.ProgramFolderOverride.empty() ? plat::ProgramFolder() : MainForm.ProgramFolderOverride);

  // The window exists from the start, hidden, so that the display component
  // has its owner; it shows once start-up is done.
  MainForm.Form = std::make_unique<plat::Window>();
  if (!MainForm.Form->Create(kGameCaption, 640, 480)) {
    std::fprintf(stderr, "%s\n", MainForm.Form->Error().c_str());
    ErrorMessage("ウィンドウを作成できませんでした。");
    StartupFailed();
    return false;
  }
  MainForm.Form->SetCloseHandler([] {
    if (OnCloseQuery() && MainForm.Form) MainForm.Form->Hide();
  });
  MainForm.Form->SetDropHandler(FilesDropped);
  MainForm.Form->SetPaintHandler(FormPaint);

  // The display component.
  MainForm.ScreenComponent = std::make_unique<TPelnix>(MainForm.Form.get());
  MainForm.ScreenComponent->SetDebugOption(pxoHaltOnError);
  LoadComponent(*MainForm.ScreenComponent);

  // With sound on: the sound component, the save folder and its lock, and
  // the music.
  if (M.SoundMode == 1) {
    MainForm.SoundComponent = std::make_unique<TSorvel>();
    MainForm.SoundComponent->SetDebugOption(svoHaltOnError);
    MainForm.SoundComponent->ManualOutput = MainForm.SoundByOwner;
    MainForm.SoundComponent->ManualNotify = MainForm.SoundByOwner;
    LoadComponent(*MainForm.SoundComponent);
    EnsureSaveFolder();
    // From here on this game may save: its save-folder lock is held until
    // the end. Alone in it and alone as this user's copy, it tidies up first.
    MainForm.SavesLock = std::make_unique<plat::SharedInstanceLock>(GameSavesLockName, Paths.SaveFolder);
    if (MainForm.HoldsInstanceLock && MainForm.SavesLock->Alone()) RemoveSaveLeftovers();
    MainForm.SavesLock->Share();
    if (!StartMusicSystem(*MainForm.SoundComponent)) {
      StartupFailed();
      return false;
    }
  }

  // The data folder, the pictures, the sound effects, the built-in stages.
  if (!IsFolder(Paths.DataFolder)) {
    ErrorMessage("brimaxdataフォルダがディレクトリ内に存在しません。");
    StartupFailed();
    return false;
  }
  if (!LoadAssetBitmaps()) {
    StartupFailed();
    return false;
  }
  LoadSoundEffects();
  if (LoadBuiltinStagesFile() != TMapDataLoad::Loaded) {
    StartupFailed();
    return false;
  }

  // Progress, settings, results, the title picture and folder memory; the
  // stage maker's and replay player's names cleared, and the joystick's
  // buttons turned from numbers into bits.
  ReadProgressAtStartup();
  WaitMs(50);
  ReadSettingsAtStartup();
  Stage.StageMaker.clear();
  Stage.StageMakerBytes.fill(0);
  Stage.ReplayPlayer.clear();
  Stage.ReplayPlayerBytes.fill(0);
  ReadResultsAtStartup();
  ChooseTitlePictureAtStartup();
  for (auto& b : Settings.JoyButton) b = static_cast<std::uint8_t>(1u << (b - 1));
  ReadFolderMemoryAtStartup();

  // The window's size, the desktop's mode and the first screen, the
  // opening, with the play state reset and the first demonstration chosen
  // at random.
  MainForm.Form->SetClientSize(640, 480);
  ReadDesktopMode();
  FullScreenState.FullScreen = 0;
  Stage.StageNo = 0;
  M.SavedStageNo = 0;
  M.Suspended = 0;
  FlushKeyStates();
  M.GameState = gsOpening;
  Wipes.WipeInPending = 0;
  M.TitleFade = 255.0f;
  Overlay.FpsKeyLatch = 0;
  Wipes.WipeInStepNo = 0;
  ResetPlayState();
  M.NextDemoNo = RoundToInt(NextRandom() * 29.0f) / 5;

  // The file on the command line, or else the start-up reload.
  LoadCommandLine(args);

  // The window shown, full screen as the settings say, and the rest of the
  // run's state set.
  MainForm.Form->Show();
  MainForm.Timer1Enabled = false;
  MainForm.Form->Activate();
  NoteGameWindow();
  if (Settings.DisableComposition == 1) DisableDesktopComposition();
  ReplayLog.ReplayKeys.assign(100, 0);
  ReplayLog.ReplayRuns.assign(100, 0);
  if (Settings.FullScreenAtStart == 1) {
    EnterFullScreen();
    FullScreenState.FullScreenKeyLatch = 1;
  }
  UpdateNewAchievementFlag();
  M.AltChannel = 4;
  M.LastAltChannel = 4;

  // The game's frame loop.
  if (runLoop) RunMainLoop();
  return true;
}

void FormDestroy() {
  if (MainForm.SurfacesCreated) {
    Surfaces = TSurfacesState{};
    MainForm.SurfacesCreated = false;
  }
  StopMusic();
  ShutdownMusicSystem();
  // The music no longer reaches the sound component that goes next.
  Music.SoundComponent = nullptr;
  MainForm.SoundComponent.reset();
  MainForm.ScreenComponent.reset();
  if (MainForm.Form) {
    MainForm.Form->Destroy();
    MainForm.Form.reset();
  }
  MainForm.SavesLock.reset();
}

int RunGameProgram(const std::vector<std::string>& args) {
  plat::InstanceLock lock("tovrinbrimax");
  // Only another running copy refuses the start; a lock file that cannot be
  // made (a read-only run-time folder) does not stop the game.
  if (lock.Busy()) {
    ErrorMessage("二重起動はできません。");
    return 1;
  }
  MainForm.HoldsInstanceLock = lock.Held();
  // No modal tick is installed here: the file dialogs' own timer
  // (TDialogMusicTimer) takes the tick while a file dialog is open, and a
  // tick held for the whole run would keep it from doing so.
  const bool ok = FormCreate(args);
  FormDestroy();
  MainForm.HoldsInstanceLock = false;
  return ok ? 0 : 1;
}
