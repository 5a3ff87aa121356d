/*
 * Runs the file-stage screen: a four-item bar (load, play, title, achievements) over a preview of
 * the stage in memory, one RunSelectLoop frame at a time. Each frame draws and presents its
 * picture first and then reads the keys. Most actions set Input.KeyLatch, so that one press acts
 * once. Play and title leave the loop after setting the next game state, and load restarts the
 * frame after reloading. Hidden keys pick a character (Shift+M+P with digits), show the hint (H)
 * or offer to reset a stored clear (C).
 */
#include "frontend/file_stage.h"

#include "files/integrity.h"
#include "files/results.h"
#include "files/save_io.h"
#include "frontend/achievements.h"
#include "frontend/front_state.h"
#include "frontend/select_bar.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "render/preview.h"
#include "services/draw.h"
#include "services/file_loading.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "services/write_back.h"

namespace {

// Asked when C is pressed; Yes calls ResetStageFileClear.
constexpr const char* kResetQuestion = "このステージを未クリア(クリア可能)の状態に変更しますか？";

// The file-stage screen's bar: load, play, title, achievements.
constexpr TBarItem kFileStageBar[4] = {
    {344, 81, 65, 33}, {440, 80, 201, 169}, {528, 95, 336, 304}, {120, 112, 486, 454}};

// Leaves for the start-stage step with the file stage; the character is
// chosen by the caller.
void PlayFileStage() {
  ResetAchievementIconFrames();
  WipeOut(1);
  ClearMovableCounts();
  Stage.KeyCount = 0;
  Stage.StageNo = FileStageNo;
  CallScreen(Screens.PlayStageMusic);
  // The start-stage step counts its frames from 0.
  MainUnit.FrameCounter = 0;
  MainUnit.GameState = gsStartStage;
  Front.PanelSlide = 0.0f;
}

// The load item: the open dialog and the loader, the sound by the result.
void LoadItem() {
  PlayFrontSound(SndSelect);
  // Cleared before the dialog, so a result left at 0 plays SndPause. A result of 1 redraws the
  // preview and marks a file as loaded, and any other value plays nothing more. CopyMapToWork runs
  // in every case.
  MainUnit.LoadResult = 0;
  OpenStageOrReplay();
  CopyMapToWork();
  ClearMovableCounts();
  switch (MainUnit.LoadResult) {
    case 0: PlayFrontSound(SndPause); break;
    case 1:
      PlayFrontSound(SndSelect);
      DrawStagePreview();
      MainUnit.StartupFileLoaded = 1;
      DrawPreviewCopy();
      break;
    default: break;
  }
}

void TitleItem() {
  PlayFrontSound(SndConfirm);
  MainUnit.GameState = gsTitle;
  MainUnit.FrameCounter = 0;
  MainUnit.TitleCursor = tiFileStage;
  Front.PanelSlide = 0.0f;
  // Puts back the stage number kept for the title, in place of the file stage's number.
  Stage.StageNo = MainUnit.SavedStageNo;
  ResetAchievementIconFrames();
  WipeOut(1);
  PlayMusic(TitleTrack);
}

// The stage in memory is a stage file stored as cleared with a valid
// certificate, of this edition.
bool ResetOffered() {
  // The certificate is recomputed from the map and must equal the stored one, so a map changed
  // after its clear is not offered the reset.
  return MainUnit.PlayMode == pmNormal && Stage.ClearCert != 0 && ComputeClearCert(Stage.StageMap) == Stage.ClearCert &&
         FileExtension(MainUnit.LoadedFileName) == ".tvm";
}

// One frame's picture; the keys follow once it is presented.
void DrawFileStageFrame() {
  DrawFourItemBarScreen(kFileStageBar);
  // Wraps 0..15 and 0..35, one step a frame: a BadgeCycle of 15 becomes 16 and then 0.
  if (++Front.BadgeCycle > 15) Front.BadgeCycle = 0;
  if (++Front.ClearableCycle > 35) Front.ClearableCycle = 0;
  DrawFileClearCorners(true);
  DrawFileStageHeader();
  DrawFrontHint();
  // The wipe advances only while one is pending.
  if (Wipes.WipeInPending == 1) WipeInStep();
  DrawFrameOverlay();
  PresentBackBuffer();
}

}  // namespace

void RunFileStageScreen() {
  auto& M = MainUnit;
  auto& I = Input;
  if (ReplayLog.Recording != 1) ReplayLog.Recording = 1;
  DrawStagePreview();
  RunSelectLoop(
      [&] {
        AdvanceSelectCounters(64);
        // Slides the panel back by kPanelSlideStep each frame until it reaches 0 pixels.
        if (PanelSlidePixels() > 0) Front.PanelSlide -= kPanelSlideStep;
        DrawFileStageFrame();

        StepWithLeftRight(M.StageMenuCursor, 4);
        if (I.InputZ && I.KeyLatch == 0) {
          I.KeyLatch = 1;
          switch (M.StageMenuCursor) {
            // Restart ends this frame here, so the hidden keys below are not read in it.
            case fsLoad: LoadItem(); return TSelectFrame::Restart;  // this frame ends without its housekeeping
            case fsPlay:
              PlayFrontSound(SndConfirm);
              Stage.CharacterNo = Stage.Attr.StageCharacter;
              PlayFileStage();
              return TSelectFrame::Leave;
            case fsTitle: TitleItem(); return TSelectFrame::Leave;
            case fsAchievements:
              PlayFrontSound(SndSelect);
              RunAchievementViewer(1);
              break;
            default: break;
          }
        }
        // Only on the play item in normal mode. One digit sets CharacterNo to the digit minus 1
        // (digit 3 gives character 2). More digits keep CharacterNo as it was, and none does
        // nothing.
        if (M.PlayMode == pmNormal && M.StageMenuCursor == fsPlay && I.KeyLatch == 0 && I.InputShift &&
            plat::QueryKey(plat::vk::M) && plat::QueryKey(plat::vk::P)) {
          const TDigitKeys d = ReadCharacterDigits();
          if (d.count > 0) {
            PlayFrontSound(SndConfirm);
            if (d.count == 1) Stage.CharacterNo = static_cast<std::uint8_t>(d.digit - 1);
            PlayFileStage();
            return TSelectFrame::Leave;
          }
        }
        // The hint can be shown only once, since HintShown stays 1.
        if (I.KeyLatch == 0 && M.HintShown == 0 && M.PlayMode == pmNormal && plat::QueryKey(plat::vk::H)) {
          PlayFrontSoundOn(SndKey, 5);
          I.KeyLatch = 1;
          M.HintShown = 1;
        }
        if ((I.InputEsc || I.InputX) && I.KeyLatch == 0) {
          I.KeyLatch = 1;
          TitleItem();
          return TSelectFrame::Leave;
        }
        // Tested only after every other key, and only when ResetOffered holds. The latch is set
        // whichever answer is given.
        if (I.KeyLatch == 0 && plat::QueryKey(plat::vk::C) && ResetOffered()) {
          if (plat::MessageBox(kGameCaption, kResetQuestion, plat::MsgButtons::YesNo) == plat::MsgResult::Yes)
            ResetStageFileClear();
          I.KeyLatch = 1;
          FlushKeyStates();
          I.InputShift = 1;
        }
        return TSelectFrame::Next;
      },
      true);
}
