#include "content/stagelab/lab_engine.h"

#include "content/png/png_rgb.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "program/game_screens.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace fs = std::filesystem;

namespace lab {
namespace {

// Messages are counted and answered OK; nothing is saved through a dialog.
class TLabDialogs final : public plat::DialogBackend {
 public:
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons,
                          plat::MsgIcon) override {
    if (Verbose) std::fprintf(stderr, "game message \"%s\": %s\n", caption.c_str(), text.c_str());
    ++Messages;
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  int Messages = 0;
  bool Verbose = false;
};

struct TLab {
  std::string Folder;  // the game's own program folder, removed at the end
  TLabDialogs Dialogs;
  std::function<void(int)> RealStageClear;
  TKeyPlan* Plan = nullptr;
  std::uint8_t UseJoystick = 0;
  int SaveUnderSize = 0;
  bool Goal = false;
  bool Started = false;
};
TLab L;

// The bytes of the game's state: each module's state struct, less the text
// members (they do not change in play, and their bytes hold pointers).
struct TSegment {
  std::uint8_t* Ptr;
  std::size_t Len;
};
std::vector<TSegment> Segments;

// A part of a struct left out of the image: its offset and size.
struct THole {
  const void* Ptr;
  std::size_t Len;
};

template <typename T>
void AddStruct(T& object, std::initializer_list<THole> holesIn) {
  auto* base = reinterpret_cast<std::uint8_t*>(static_cast<void*>(&object));
  std::vector<std::pair<std::size_t, std::size_t>> holes;
  for (const THole& h : holesIn) {
    const auto* p = static_cast<const std::uint8_t*>(h.Ptr);
    holes.emplace_back(static_cast<std::size_t>(p - base), h.Len);
  }
  std::sort(holes.begin(), holes.end());
  std::size_t at = 0;
  for (const auto& [off, len] : holes) {
    if (off > at) Segments.push_back({base + at, off - at});
    at = off + len;
  }
  if (sizeof(T) > at) Segments.push_back({base + at, sizeof(T) - at});
}

template <typename T>
THole Hole(const T& member) {
  return {&member, sizeof(T)};
}

void BuildSegments() {
  Segments.clear();
  // Texts hold pointers; the built-in stages and the creature's scratch
  // do not change in play.
  AddStruct(Stage, {Hole(Stage.StageMaker), Hole(Stage.ReplayPlayer), Hole(Stage.BuiltinStages),
                    Hole(Stage.BuiltinStageAttrs), Hole(Stage.RegionMap)});
  AddStruct(MainUnit, {Hole(MainUnit.LoadedFileName), Hole(MainUnit.HintText), Hole(MainUnit.OpenDialog1FileName),
                       Hole(MainUnit.SaveDialog1FileName)});
  AddStruct(Input, {});
  AddStruct(Wipes, {});
}

void RestoreSaveUnder() {
  if (Surfaces.OverlaySaveUnder.width == 0 && L.SaveUnderSize > 0)
    Surfaces.OverlaySaveUnder.Resize(L.SaveUnderSize, L.SaveUnderSize);
}

void FeedKeys() {
  std::uint8_t k = 0;
  if (TKeyPlan* p = L.Plan) {
    const std::size_t n = p->Fed.size();
    if (!p->Keys.empty())
      k = n < p->Keys.size() ? p->Keys[n] : p->Tail;
    else
      k = static_cast<int>(n) < p->FirstFrames ? p->First : p->Tail;
    p->Fed.push_back(k);
  }
  SetDemoKeys(k);
}

}  // namespace

bool LoadStageSource(const std::string& path, TStageSource& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  TSourceError e;
  const std::optional<TStageSource> src = ParseStageSource(text.str(), path, e);
  if (!src) {
    error = e.Text();
    return false;
  }
  if (src->Slot < 0 || src->Slot >= BuiltinStagesChecked) {
    error = path + ": slot " + std::to_string(src->Slot) + " is not a stage slot 0-54";
    return false;
  }
  const TStageCheck check = CheckStage(src->Map, src->Attr, ReplayCharacterMax);
  if (!check.Valid()) {
    error = path + ": " + DescribeStageFault(check);
    return false;
  }
  out = *src;
  return true;
}

bool StartGame(const std::string& dataFolder, std::string& error) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string pattern = (fs::temp_directory_path() / "stagelab-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder";
    return false;
  }
  L.Folder = pattern + "/";
  std::error_code ec;
  fs::create_directories(L.Folder + "brimaxdata");
  fs::create_directories(L.Folder + "savedata");
  if (!fs::exists(fs::path(dataFolder) / "map.dat")) {
    error = "no game data (map.dat) in " + dataFolder;
    return false;
  }
  for (const auto& e : fs::directory_iterator(dataFolder)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.rfind("dmply", 0) != 0)
      fs::copy_file(e.path(), L.Folder + "brimaxdata/" + name, ec);
  }
  plat::SetDialogBackend(&L.Dialogs);
  plat::UseTestClock(1000, 1);
  MainForm.ProgramFolderOverride = L.Folder;
  MainUnit.SoundMode = 2;  // no sound
  InstallGameScreens();
  if (!FormCreate({}, false)) {
    error = "the game did not start on the data in " + dataFolder;
    return false;
  }
  Settings.ReplayAskOption = 2;  // never ask to record a replay
  L.RealStageClear = Screens.RunStageClear;
  plat::SetFrameHook(FeedKeys);
  BuildSegments();
  L.Started = true;
  return true;
}

void StopGame() {
  plat::SetFrameHook(nullptr);
  SetDemoKeys(0);
  if (L.Started) FormDestroy();
  plat::SetDialogBackend(nullptr);
  plat::UseRealClock();
  std::error_code ec;
  if (!L.Folder.empty()) fs::remove_all(L.Folder, ec);
  L.Folder.clear();
  L.Started = false;
}

void InstallStage(const TStageSource& source) {
  const auto slot = static_cast<std::size_t>(source.Slot);
  Stage.BuiltinStages[slot] = FileMapToCellMap(source.Map);
  for (int k = 0; k < TStageAttr::Count; ++k)
    Stage.BuiltinStageAttrs[static_cast<std::size_t>(k)][slot] = source.Attr[k];
}

bool EnterPlay(int slot, bool fast) {
  auto& M = MainUnit;
  ReplayLog.ReplaySeek = 0;
  L.Plan = nullptr;
  L.Goal = false;
  // The goal stops the search: no clear sequence, no hand-over.
  Screens.RunStageClear = [](int) { L.Goal = true; };
  Stage.StageNo = static_cast<std::uint8_t>(slot);
  M.GameState = gsStartStage;
  for (int n = 0; n < 2000 && M.GameState != gsPlay; ++n) {
    RunOneFrame();
    if (M.GameState != gsStartStage && M.GameState != gsStageIntro && M.GameState != gsPlay) return false;
  }
  if (M.GameState != gsPlay) return false;
  ReplayLog.Recording = 0;  // the search keeps no log
  if (fast) {
    ReplayLog.ReplaySeek = 2;
    // No joystick is there to read; asking for it costs a system call a frame.
    L.UseJoystick = Settings.UseJoystick;
    Settings.UseJoystick = 0;
    // The overlay corner is saved from the back buffer in every frame, drawn
    // or not; nothing is drawn here, so there is nothing to save.
    if (Surfaces.OverlaySaveUnder.width > 0) L.SaveUnderSize = Surfaces.OverlaySaveUnder.width;
    Surfaces.OverlaySaveUnder.Resize(0, 0);
  }
  return true;
}

void SetKeyPlan(TKeyPlan* plan) { L.Plan = plan; }

void PlayOneFrame() {
  auto& M = MainUnit;
  if (M.GameState != gsPlay || ReplayLog.ReplaySeek == 0) {
    RunOneFrame();
    return;
  }
  // The main loop's turn in play, less the window's services (messages,
  // music, focus), which a headless fast play does not need: the window
  // stays active and silent.
  M.FrameStart = plat::BeginFrame();
  PollInput();
  if (!M.Suspended) PlayFrame();
  UpdateKeyReleaseLatch();
  FlushKeyStates();
  WaitForFrameEnd();
}

bool GoalReached() { return L.Goal; }

bool InPlay() { return !L.Goal && MainUnit.GameState == gsPlay && MainUnit.QuitRequested == 0; }

void SaveImage(TImage& image) {
  std::size_t total = 0;
  for (const TSegment& s : Segments) total += s.Len;
  image.resize(total + 1);
  std::size_t at = 0;
  for (const TSegment& s : Segments) {
    std::memcpy(image.data() + at, s.Ptr, s.Len);
    at += s.Len;
  }
  image[at] = L.Goal ? 1 : 0;
}

void RestoreImage(const TImage& image) {
  std::size_t at = 0;
  for (const TSegment& s : Segments) {
    std::memcpy(s.Ptr, image.data() + at, s.Len);
    at += s.Len;
  }
  L.Goal = image[at] != 0;
}

bool VerifyScript(const TDemoScript& script, int& framesFed, bool& cleared, int& goalFrame) {
  ReplayLog.ReplaySeek = 0;
  ReplayLog.Recording = 1;
  if (Settings.UseJoystick == 0) Settings.UseJoystick = L.UseJoystick;
  RestoreSaveUnder();
  Screens.RunStageClear = L.RealStageClear;
  // After the last stage of a set the clear hands over to the ending: the
  // play has counted by then, and the ending is not run.
  const auto ending = Screens.RunEnding;
  Screens.RunEnding = [] {};
  plat::SetFrameHook(nullptr);
  const TScriptPlay play =
      PlayScript(script, static_cast<int>(script.Frames.size()) + 3000, [](int) -> std::uint8_t { return 0; });
  Screens.RunEnding = ending;
  plat::SetFrameHook(FeedKeys);
  framesFed = play.PlayFrames;
  cleared = play.Cleared;
  goalFrame = play.GoalFrame;
  return play.Cleared && play.GoalFrame == static_cast<int>(script.Frames.size());
}

const plat::Bitmap& BackBuffer() { return Surfaces.BackBuffer; }

void DrawPlayFrame() {
  const auto seek = ReplayLog.ReplaySeek;
  const auto wipe = Wipes.WipeInPending;
  ReplayLog.ReplaySeek = 0;
  Wipes.WipeInPending = 0;
  RestoreSaveUnder();
  CallScreen(Screens.DrawStageFrame);
  Wipes.WipeInPending = wipe;
  ReplayLog.ReplaySeek = seek;
}

bool WritePng(const std::string& path, const plat::Bitmap& picture) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (const plat::Colour c : picture.pixels)
    rgb.insert(rgb.end(), {std::uint8_t(c & 255), std::uint8_t((c >> 8) & 255), std::uint8_t((c >> 16) & 255)});
  return WritePngRgb(path, picture.width, picture.height, rgb);
}

}  // namespace lab
