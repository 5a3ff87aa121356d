// The stage editor's program-wide state: the one stage being edited, its
// placement bookkeeping, the editing state of the mouse and the palette, the
// pictures, what the form's controls show, the folder memory and the sound
// state. One instance, `Editor`; a test resets it with `Editor = {};` and
// then ResetEditorStage().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "files/folder_memory.h"
#include "files/sheet_names.h"
#include "model/stage_model.h"
#include "model/stage_types.h"
#include "platform/bitmap.h"

// Caption of every message box of the editor, and the window's title.
inline constexpr const char* kEditorCaption = "ver.Brimaxステージエディタ";
inline constexpr const char* kEditorTitle = "Tovarinelle ver.Brimaxステージエディタ";

// The game's sheets the editor draws with, in the editor's loading order.
inline constexpr std::array<TSheet, 22> kEditorSheets = {
    shGround,      shFixtures, shChara2,        shBalloons,   shJumpStands, shKeys,        shClouds,      shGoal,
    shConveyors,   shBarriers, shOneShotStands, shLifts,      shUpdrafts,   shOnOffBlocks, shRopeLadders, shSwitches,
    shSwitchesAlt, shWarps,    shChara0,        shInertWarps, shChara3,     shChara1};
inline constexpr const char* kPaletteName = "dataep.dat";

// The variant groups of the right-hand panel, in the order of their counters.
enum TVariantGroup : int {
  vgBack,
  vgBlock,
  vgBalloon,
  vgConveyor,
  vgKey,
  vgMagicBall,
  vgIce,
  vgBarrier,
  vgLadder,
  vgRopeLadder,
  vgForbiddenSealed,
  vgCloud,
  vgSwitch,
  vgOnOff,
  vgUpdraft,
  vgConveyorReverser,
  VariantGroupCount
};

// What the form's controls show; the form copies these after each handler.
struct TEditorControls {
  std::string Label5;                                     // clear state
  std::array<std::string, VariantGroupCount> Counters{};  // the counter labels
  int ComboBox1 = 0;                                      // background type
  int ComboBox2 = 0;                                      // block type
  int ComboBox3 = 0;                                      // music
  int ComboBox4 = 0;                                      // character and direction
  int ComboBox5 = 0;                                      // floor kind
  std::string Edit1;                                      // one-phrase
  std::string Edit2;                                      // maker name
  bool CheckBox1 = false;                                 // LOOP
  bool CheckBox2 = true;                                  // initialise the border too
  std::string OpenDialogFileName;
  std::string SaveDialogFileName;
};

struct TEditorState {
  // The maps: EditMap column-major, SavedMap in file order.
  TCellMap EditMap{};
  TFileMap SavedMap{};

  // Placement bookkeeping.
  std::uint8_t StartPlaced = 0;
  std::uint8_t StartCellX = 0, StartCellY = 0;
  std::uint8_t GoalPlaced = 0;
  std::uint8_t GoalCellX = 0, GoalCellY = 0;
  std::uint8_t WarpCount = 0;

  // The attributes (MusicNo and StartFacing included).
  TStageAttr StageAttr;
  std::uint8_t LoadedFacing = 0;
  std::uint8_t ForbiddenSealedIndex = 0;
  std::uint8_t BackVariantLimit = 2;
  std::uint8_t BlockVariantLimit = 2;
  std::string StagePhrase;  // UTF-8
  TPhraseField StagePhraseField{};
  std::string StageMaker;  // UTF-8
  TNameField StageMakerField{};
  std::int32_t ClearCert = 0;
  std::uint8_t ClearableMark = 0;
  std::uint8_t FloorKind = 0;
  std::uint8_t Modified = 0;
  std::uint8_t VdmLoaded = 0;
  std::string CurrentFile;
  std::string LastFile;

  // Editing state.
  int CursorX = 1, CursorY = 1;
  int PrevCursorX = 1, PrevCursorY = 1;
  int DragFromX = 1, DragFromY = 1;
  std::uint8_t MouseMode = 0;
  std::uint8_t DblClickGuard = 0;
  std::uint8_t CursorOnMap = 0;
  std::uint8_t WarpMoved = 0;
  int SelectedPart = 0;
  int PaletteCol = 0, PaletteRow = 0;
  int PaletteFramedCol = 0, PaletteFramedRow = 0;
  std::uint8_t PaletteHover = 0;
  std::uint8_t PhraseShown = 0;
  std::uint8_t QuitAsked = 0;

  // Settings and sound.
  std::uint8_t SoundMode = 1;
  std::uint8_t EditorAutoLoad = 0;
  std::uint8_t UseStoredName = 0;
  std::uint8_t LoadedMusicNo = 100;
  std::uint8_t MusicPlaying = 0;

  // Window activation.
  int WasInactive = 0;
  const void* EditorWindow = nullptr;
  const void* ActiveWindow = nullptr;

  // Folder memory; CurrentFolder stands for the process's current folder,
  // which the editor never changes for real.
  TFolderField SaveFolder;
  TFolderField OpenFolder;
  TFolderField StartupFile;
  std::string CurrentFolder;

  // Pictures: the map view, the palette and the selected part, and the
  // restored sheets by their number (only those of kEditorSheets are loaded).
  plat::Bitmap picDisplay{640, 480};
  plat::Bitmap picParts{577, 65};
  plat::Bitmap picSelectedParts{32, 32};
  std::array<plat::Bitmap, kSheetCount + 1> EditorSheets{};
  plat::Bitmap PaletteBitmap{577, 65};
  // Raised whenever a picture changed, so the form knows to repaint.
  unsigned DisplayVersion = 0;

  TEditorControls Controls;

  // Serves the window's pending events while the editor waits; set while
  // the window is up.
  std::function<void()> PumpMessages;
};

extern TEditorState Editor;
