/*
 * Returns the game to its start state. The form is closed first, then the music's owned objects
 * are released, then every module's global state is replaced by a freshly built value. Settings
 * then get their defaults, and the draw log is switched off and emptied.
 */
#include "program/game_reset.h"

#include "actions/action_cells.h"
#include "clear/goal_phase.h"
#include "files/folder_memory.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "frontend/ending.h"
#include "frontend/front_state.h"
#include "frontend/opening.h"
#include "frontend/title_menu.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "sequences/intro.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

void ResetAllModules() {
  // This runs first, while the surfaces, music and components are still in place, because it stops
  // the music and releases them in its own order.
  FormDestroy();
  MainForm = TMainFormState{};
  // The wave, the player and the data are released in this order before the whole music state is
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
  // A default-built settings state is followed by SetDefaultSettings, which fills in the settings'
  // defaults.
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
  // The clean stage value is built once, on the first call, and copied in on every call.
  static const TStageState kCleanStage{};
  Stage = kCleanStage;
  Surfaces = TSurfacesState{};
  PelnixUnit = TPelnixUnitState{};
  ComponentLoad = TComponentLoadState{};
  // The log is both turned off and emptied, so the next run starts with no records and records
  // none until it is enabled again.
  plat::DisableDrawLog();
  plat::DrawLog.Records.clear();
}
