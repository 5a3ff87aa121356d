/*
 * Puts every global module state back to its freshly constructed value, so the game can start
 * again within the same process. The form is torn down first, then each module's state is replaced
 * in turn.
 */
#include "shell/program/game_reset.h"

#include "actions/action_cells.h"
#include "clear/goal_phase.h"
#include "frontend/ending.h"
#include "frontend/front_state.h"
#include "frontend/opening.h"
#include "frontend/title_menu.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "platform/draw_log.h"
#include "sequences/intro.h"
#include "shell/demo_play.h"
#include "shell/file_loading.h"
#include "shell/files/folder_memory.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/files/settings.h"
#include "shell/fullscreen.h"
#include "shell/input.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/program/main_form.h"
#include "shell/replay_log.h"
#include "shell/replay_writer.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/model/stage_model.h"

void ResetAllModules() {
  // FormDestroy frees what start-up created, using the current MainForm, so it must run before
  // MainForm is replaced.
  FormDestroy();
  MainForm = TMainFormState{};
  // The music objects are released one by one, in this order, before the music state as a whole is
  // replaced.
  Music.MusicWave.reset();
  Music.OggPlayer.reset();
  Music.OggData.reset();
  for (auto& e : Music.SoundEffects) e.reset();
  Music = TMusicState{};
  MainUnit = TMainUnitState{};
  Input = TInputState{};
  ReplayLog = TReplayLogState{};
  ReplayWriter = TReplayWriterState{};
  Wipes = TWipesState{};
  Overlay = TOverlayState{};
  FullScreenState = TFullScreenState{};
  Screens = TScreenHooks{};
  Settings = TSettingsState{};
  // A freshly built settings state is not the game's default settings; the defaults are filled in
  // here.
  SetDefaultSettings(Settings);
  Results = TResultsState{};
  Progress = TProgressState{};
  FolderMemory = TFolderMemoryState{};
  FileLoading = TFileLoadingState{};
  PauseMenu = TPauseMenuState{};
  DemoPlay = TDemoPlayState{};
  DemoOverlay = TDemoOverlayState{};
  Intro = TIntroState{};
  Actions = TActionsState{};
  Clear = TClearState{};
  Front = TFrontState{};
  Opening = TOpeningState{};
  TitleMenu = TTitleMenuState{};
  Ending = TEndingState{};
  // One default-built stage is made once and then copied into Stage on every call.
  static const TStageState kCleanStage{};
  Stage = kCleanStage;
  Surfaces = TSurfacesState{};
  PelnixUnit = TPelnixUnitState{};
  ComponentLoad = TComponentLoadState{};
  // The draw log is switched off and emptied, so nothing recorded in one run carries over into the
  // next.
  plat::DisableDrawLog();
  plat::DrawLog.Records.clear();
}
