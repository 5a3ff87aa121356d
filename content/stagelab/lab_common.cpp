/*
 * Helpers shared by the stage lab tools. StateKey folds the rule-relevant parts of Stage, each
 * movable table and Input's key latch into one FNV-1a hash, so a search can treat frames with
 * equal keys as one state. Per-object arrays are hashed only over their filled slots. The other
 * functions find the data folder, write frame-by-frame key bits as route text, and read a route
 * back for a given slot.
 */
#include "content/stagelab/lab_common.h"

#include <filesystem>
#include <fstream>

#include "content/demos/demo_script.h"
#include "model/stage_model.h"
#include "rules/settle.h"
#include "services/input.h"

namespace fs = std::filesystem;

namespace lab {
namespace {

// Byte-wise FNV-1a. Add hashes an object's raw bytes, so it suits fields whose every byte matters,
// such as numbers and fixed arrays.
struct THasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // Hashes entries 1 to count of an array and skips entry 0. A count of 0 adds nothing, and a
  // count of 3 hashes arr[1], arr[2] and arr[3].
  template <typename T>
  void Slots(const T& arr, int count) {
    Bytes(arr.data() + 1, sizeof(arr[0]) * static_cast<std::size_t>(count));
  }
};

// Caps a table's count at ObjectSlots - 1, so Slots reads at most entries 1 to ObjectSlots - 1.
int Used(int count) { return count < ObjectSlots - 1 ? count : ObjectSlots - 1; }

}  // namespace

std::uint64_t StateKey() {
  const auto& S = Stage;
  THasher h;
  h.Add(S.WorkMap);
  h.Add(S.PlayerX), h.Add(S.PlayerY), h.Add(S.PlayerFacing), h.Add(S.LastSideFacing);
  // The action's frame count too: a rest keeps the count it began with, and
  // a standing player whose count is not 0 is never checked for contact and
  // opens no key door, unlike one who stands there with 0.
  h.Add(S.PlayerAction), h.Add(S.ActionFrames), h.Add(S.CarryFlag), h.Add(S.CarryKind), h.Add(S.CarryIndex);
  h.Add(S.StandKind), h.Add(S.StandIndex), h.Add(S.StandLaunched), h.Add(S.WarpHooked);
  h.Add(S.JustWarped), h.Add(S.PoseCode), h.Add(S.ForbiddenGlow), h.Add(S.SealedGlow);
  h.Add(S.ActionAnim);
  h.Add(S.PendingTurn), h.Add(S.KeyCount), h.Add(S.MagicBallsTaken), h.Add(S.MagicBallTotal);
  h.Add(S.BarriersGone), h.Add(S.ActiveLift), h.Add(Input.KeyLatch);
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    const int n = Used(t.Count);
    // The count is hashed as well as the entries, so two tables whose entries match but whose
    // counts differ give different keys.
    h.Add(t.Count);
    h.Slots(t.X, n), h.Slots(t.Y, n), h.Slots(t.State, n), h.Slots(t.FallTimer, n);
  }
  h.Slots(S.JumpStandObjects.StandPhase, Used(S.JumpStandObjects.Count));
  h.Slots(S.OneShotStandObjects.StandPhase, Used(S.OneShotStandObjects.Count));
  h.Slots(S.OneShotStandObjects.StandSpent, Used(S.OneShotStandObjects.Count));
  h.Slots(S.SwitchObjects.SwitchIsA, Used(S.SwitchObjects.Count));
  const auto& lifts = S.LiftObjects;
  h.Slots(lifts.X, Used(lifts.Count)), h.Slots(lifts.Y, Used(lifts.Count));
  h.Slots(lifts.LiftType, Used(lifts.Count));
  for (const TStateObjectTable* t :
       {&S.KeyObjects, &S.KeyDoorObjects, &S.MagicBallObjects, &S.GateObjects, &S.RopeLadderObjects})
    h.Slots(t->State, Used(t->Count));
  h.Slots(S.CloudObjects.CloudPressed, Used(S.CloudObjects.Count));
  h.Slots(S.OnOffBlockObjects.State, Used(S.OnOffBlockObjects.Count));
  h.Slots(S.OnOffBlockObjects.OnOffBlocked, Used(S.OnOffBlockObjects.Count));
  return h.h;
}

// /proc/self/exe gives the program's resolved path. If that fails, argv0 is made absolute against
// the current folder.
std::string DefaultDataFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  const fs::path dir = exe.parent_path();
  if (fs::exists(dir / "data" / "map.dat")) return (dir / "data").string();
  return (dir / "brimaxdata").string();
}

// Runs of equal frames are merged: L, L, L, none, none gives "L 3" and ". 2". Letters are written
// in kLetters order, and a frame with none of the listed bits becomes ".".
std::string FormatRoute(int slot, const std::vector<std::uint8_t>& frames) {
  static const struct {
    char letter;
    std::uint8_t bit;
  } kLetters[] = {{'L', kDemoLeft}, {'R', kDemoRight}, {'U', kDemoUp},   {'D', kDemoDown},
                  {'Z', kDemoZ},    {'X', kDemoX},     {'S', kDemoShift}};
  std::string out = "stage " + std::to_string(slot) + "\n";
  std::size_t i = 0;
  while (i < frames.size()) {
    std::size_t j = i;
    while (j < frames.size() && frames[j] == frames[i]) ++j;
    std::string keys;
    for (const auto& k : kLetters)
      if (frames[i] & k.bit) keys += k.letter;
    if (keys.empty()) keys = ".";
    out += keys + " " + std::to_string(j - i) + "\n";
    i = j;
  }
  return out;
}

// An existing file is truncated. The result reflects the stream state after the write, before the
// file is closed.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f << text;
  return static_cast<bool>(f);
}

bool ReadRouteFor(const std::string& path, int slot, TDemoScript& script, std::string& error) {
  if (!ReadDemoScript(path, script, error)) return false;
  // The script's own stage number must match the slot, so a route filed under another stage's name
  // is refused.
  if (script.StageNo != slot) {
    error = path + " is for stage " + std::to_string(script.StageNo) + ", the source for slot " + std::to_string(slot);
    return false;
  }
  return true;
}

}  // namespace lab
