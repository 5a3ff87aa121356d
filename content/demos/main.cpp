// demobuild: plays a demonstration script through the game, headless, as a
// player recording it would (normal play with the log on, the test clock
// from a fixed start so the seed is always the same), answers the "record
// this play?" question after the clear with yes and saves the replay to the
// given file.
//   demobuild <data folder> <script> <output .dat>
// With BRIMAX_DEMO_TRACE set, prints the player's position in every frame of
// play the script drives (for writing scripts).
#include <stdlib.h>
#include "program/game_screens.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "content/demos/demo_script.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "program/main_form.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameCap = 40000;

// Messages are reported and answered OK; the save dialog gets the output.
class TToolDialogs final : public plat::DialogBackend {
 public:
  explicit TToolDialogs(std::string out) : out_(std::move(out)) {}
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons,
                          plat::MsgIcon) override {
    std::fprintf(stderr, "demobuild: message \"%s\": %s\n", caption.c_str(), text.c_str());
    ++messages;
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  // The game asks again after a save that failed (the player may choose
  // another place); the tool has only the one place, so a second ask is
  // cancelled and the game told to quit: the recording fails at once
  // instead of asking for ever.
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override {
    if (saves++ == 0) return out_;
    MainUnit.QuitRequested = 1;
    return std::nullopt;
  }
  int messages = 0;
  int saves = 0;

 private:
  std::string out_;
};

// A program folder of its own, removed at the end.
struct TTempFolder {
  std::string Path;
  TTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "demobuild-XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern + "/";
  }
  ~TTempFolder() {
    std::error_code ec;
    if (!Path.empty()) fs::remove_all(Path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: demobuild <data folder> <script> <output .dat>\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const bool trace = std::getenv("BRIMAX_DEMO_TRACE") != nullptr;

  TDemoScript script;
  std::string error;
  if (!ReadDemoScript(argv[2], script, error)) {
    std::fprintf(stderr, "demobuild: %s\n", error.c_str());
    return 1;
  }
  const std::string out = fs::absolute(argv[3]).string();
  std::error_code ec;
  if (!fs::is_directory(fs::path(out).parent_path(), ec)) {
    std::fprintf(stderr, "demobuild: %s: no such folder\n", fs::path(out).parent_path().c_str());
    return 1;
  }
  fs::remove(out, ec);

  TTempFolder folder;
  if (folder.Path.empty()) {
    std::fprintf(stderr, "demobuild: cannot make a temporary folder\n");
    return 1;
  }
  fs::create_directories(folder.Path + "brimaxdata");
  fs::create_directories(folder.Path + "savedata");
  for (const auto& e : fs::directory_iterator(argv[1])) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.rfind("dmply", 0) != 0)
      fs::copy_file(e.path(), folder.Path + "brimaxdata/" + name, ec);
  }

  TToolDialogs dialogs(out);
  plat::SetDialogBackend(&dialogs);
  plat::UseTestClock(1000, 1);
  MainForm.ProgramFolderOverride = folder.Path;
  // No sound: the play does not hear it, and no sound thread reads the clock
  // that the random seed comes from.
  MainUnit.SoundMode = 2;
  InstallGameScreens();
  int status = 1;
  if (FormCreate({}, false)) {
    // Without sound start-up says once that the effects are missing.
    const int startupMessages = dialogs.messages;
    Settings.ReplayAskOption = 0;
    // Once the script has run out nothing is held, but for Z tapped while
    // the question after the clear waits, which answers it with its first
    // choice, yes.
    auto idle = [](int n) -> std::uint8_t {
      return n >= 0 && n % 2 == 0 && ReplayWriter.ClearFrame == 15 ? kDemoZ : 0;
    };
    auto tracer = [&](const TScriptFeeder& f) {
      if (trace && MainUnit.GameState == gsPlay && !f.RunOut())
        std::printf("%5d x %.3f y %.3f action %d frames %d\n", f.Fed(), Stage.PlayerX, Stage.PlayerY,
                    Stage.PlayerAction, Stage.ActionFrames);
    };
    const TScriptPlay play = PlayScript(script, kFrameCap, idle, tracer);
    if (!play.Cleared)
      std::fprintf(stderr, "demobuild: %s: stage %d not cleared (%d frames of play, %d fed)\n", argv[2], script.StageNo,
                   play.Frames, play.PlayFrames);
    else if (!fs::exists(out))
      std::fprintf(stderr, "demobuild: %s: the replay was not saved (%d save dialogs)\n", argv[2], dialogs.saves);
    else if (dialogs.messages != startupMessages)
      std::fprintf(stderr, "demobuild: %s: the game showed a message\n", argv[2]);
    else
      status = 0;
  }
  FormDestroy();
  // A failed recording leaves no file that would pass for a good one.
  if (status != 0) fs::remove(out, ec);
  plat::SetDialogBackend(nullptr);
  plat::UseRealClock();
  return status;
}
