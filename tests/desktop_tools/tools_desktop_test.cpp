// The converter and the stage editor on a desktop of their own, driven by
// real keys and mouse moves: a name typed into the save dialog is the name
// of the saved file, and the editor's map and palette act on the cell under
// the pointer at once, without painting over the floor-kind group box; and
// SIGTERM ends every program.
// Each program removes the leftovers of its own cut-short saves at start-up,
// and only while no other copy that could be saving them runs.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_folder.h"
#include "support/x_desktop.h"

namespace {

namespace fs = std::filesystem;
using harness::XDesktop;
using harness::XImageRgb;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XRect;

TEST(ToolsDesktop, ATypedNameIsTheSavedFilesName) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XProgramFolder folder("rpy_to_tvm");
  std::error_code ec;
  fs::copy_file(harness::BinaryPath("brimaxdata/dmply1.dat"), folder.Path() + "savedata/play.rpy", ec);
  ASSERT_FALSE(ec) << ec.message();
  std::vector<std::string> env = desk.Environment();
  env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
  XProgram converter({folder.Program(), "savedata/play.rpy"}, env, folder.Path());

  // The save dialog offers "play.tvm" in the program's folder; the name is
  // typed over it.
  const auto dialog = desk.WaitForWindow("名前を付けて保存", 20);
  ASSERT_TRUE(dialog) << "no save dialog";
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(*dialog); }, 5)) << "no keyboard";
  desk.Type("typed_name");
  desk.Tap("Return");
  const std::string saved = folder.Path() + "typed_name.tvm";
  EXPECT_TRUE(harness::WaitUntil([&] { return fs::exists(saved); }, 10)) << "nothing at " << saved;
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*dialog); }, 5)) << "the dialog stays on the screen";
  EXPECT_GE(fs::file_size(saved, ec), 417u);
  int stageFiles = 0;
  for (const auto& sub : {folder.Path(), folder.Path() + "savedata"})
    for (const auto& e : fs::directory_iterator(sub, ec)) stageFiles += e.path().extension() == ".tvm";
  EXPECT_EQ(stageFiles, 1) << "a file under another name";
}

// Cells of the editor's picture, as offsets into its window.
constexpr int kCell = 32;
XRect Inner(int x, int y) { return {x + 8, y + 8, 16, 16}; }  // away from any frame
XRect MapCellInner(int col, int row) { return Inner(col * kCell, row * kCell); }
XRect PaletteCellInner(int col, int row) { return Inner(8 + col * kCell, 486 + row * kCell); }
XRect Offset(const XRect& r, const XRect& window) { return {window.x + r.x, window.y + r.y, r.w, r.h}; }

TEST(ToolsDesktop, EditorActsWhereThePointerIsAndKeepsTheGroupBox) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XProgramFolder folder("brimax_edit");
  XProgram editor({folder.Program()}, desk.Environment(), folder.Path());
  const auto window = desk.WaitForWindow("ステージエディタ", 20);
  ASSERT_TRUE(window) << "no editor window";
  std::optional<XRect> w;
  ASSERT_TRUE(harness::WaitUntil([&] { return (w = desk.Rect(*window)) && w->w == 874; }, 5));
  auto shot = [&](const XRect& r) { return desk.Capture(Offset(r, *w)).px; };
  auto move = [&](int x, int y) { desk.MoveTo(w->x + x, w->y + y); };
  auto changes = [&](const XRect& r, const std::vector<std::uint32_t>& from) {
    return harness::WaitUntil([&] { return shot(r) != from; }, 5);
  };

  // The floor-kind group box lies over the palette's corner. Hovering the
  // palette repaints it (the hover frame moves) and leaves the box as it was.
  const XRect box{526, 524, 71, 48};
  const XRect selected{600 + 8, 486 + 8, 16, 16};
  ASSERT_TRUE(harness::WaitUntil([&] { return shot(box) != shot(XRect{0, 0, 71, 48}); }, 5));
  const auto boxBefore = shot(box);
  const XRect hover16{8 + 16 * kCell, 486, 33, 1};  // the top line of cell (16, 0)'s frame
  const auto hoverBefore = shot(hover16);
  move(8 + 16 * kCell + 16, 486 + 16);
  ASSERT_TRUE(changes(hover16, hoverBefore)) << "the palette does not frame the hovered cell";
  EXPECT_EQ(shot(box), boxBefore) << "the palette painted over the floor-kind group box";

  // Over the palette again, and a click right after coming in: the part
  // under the pointer is chosen, not the one hovered before.
  const auto selectedBefore = shot(selected);
  move(300, 575);  // out, below the palette
  move(8 + 2 * kCell + 16, 486 + 16);
  desk.Button(1, true);
  desk.Button(1, false);
  ASSERT_TRUE(changes(selected, selectedBefore)) << "no part chosen";
  EXPECT_EQ(shot(selected), shot(PaletteCellInner(2, 0))) << "another part than the one clicked";
  EXPECT_EQ(shot(box), boxBefore) << "the palette painted over the floor-kind group box";

  // Over the map at (9, 6), out again, then in at (15, 3) and a click at once.
  const auto at9x6 = shot(MapCellInner(9, 6));
  const auto at15x3 = shot(MapCellInner(15, 3));
  const XRect frame9x6{9 * kCell, 6 * kCell, kCell, kCell};
  const auto frameBefore = shot(frame9x6);
  move(9 * kCell + 16, 6 * kCell + 16);
  ASSERT_TRUE(changes(frame9x6, frameBefore)) << "the cursor does not follow the pointer";
  move(644, 300);  // out, right of the map
  move(15 * kCell + 16, 3 * kCell + 16);
  desk.Button(1, true);
  desk.Button(1, false);
  EXPECT_TRUE(changes(MapCellInner(15, 3), at15x3)) << "the cell under the pointer was not painted";
  EXPECT_EQ(shot(MapCellInner(9, 6)), at9x6) << "the cell under the previous pointer was painted";
  EXPECT_EQ(shot(box), boxBefore);
}

// Leftovers of cut-short saves in savedata/: the first editor removes its
// own (not the settings file's, which the game writes too, nor another
// program's); a second editor, started while the first runs, starts all the
// same and leaves a new one alone, since the first may be saving it.
TEST(ToolsDesktop, EditorsRemoveTheirLeftoversOnlyWhenNoOtherEditorRuns) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XProgramFolder folder("brimax_edit");
  const std::string save = folder.Path() + "savedata/";
  auto put = [&](const std::string& name) { std::ofstream(save + name) << "left"; };
  auto there = [&](const std::string& name) { return fs::exists(save + name); };
  for (const char* name : {"brimax_edit.str.brimax-saving-AAAAAA", "brimax.cfg.brimax-saving-BBBBBB",
                           "rpy_to_tvm.str.brimax-saving-CCCCCC", "brimax.sav.brimax-saving-DDDDDD",
                           "brimax_edit.str.brimax-saving-EEEEE"})
    put(name);
  std::vector<std::string> env = desk.Environment();
  env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // a runtime folder of their own
  XProgram first({folder.Program()}, env, folder.Path());
  const auto window = desk.WaitForWindow("ステージエディタ", 20);
  ASSERT_TRUE(window) << "no editor window";
  EXPECT_FALSE(there("brimax_edit.str.brimax-saving-AAAAAA"));
  for (const char* name : {"brimax.cfg.brimax-saving-BBBBBB", "rpy_to_tvm.str.brimax-saving-CCCCCC",
                           "brimax.sav.brimax-saving-DDDDDD", "brimax_edit.str.brimax-saving-EEEEE"})
    EXPECT_TRUE(there(name)) << name;

  put("brimax_edit.str.brimax-saving-FFFFFF");
  XProgram second({folder.Program()}, env, folder.Path());
  const auto other = desk.WaitForWindow("ステージエディタ", 20, {*window});
  ASSERT_TRUE(other) << "the second editor did not start";
  EXPECT_TRUE(there("brimax_edit.str.brimax-saving-FFFFFF")) << "a running editor's save was removed";
  EXPECT_TRUE(first.Running());
}

// The converter, the only one running, removes its own leftovers.
TEST(ToolsDesktop, TheConverterRemovesItsOwnLeftovers) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XProgramFolder folder("rpy_to_tvm");
  const std::string save = folder.Path() + "savedata/";
  for (const char* name : {"rpy_to_tvm.str.brimax-saving-AAAAAA", "brimax_edit.str.brimax-saving-BBBBBB"})
    std::ofstream(save + name) << "left";
  std::vector<std::string> env = desk.Environment();
  env.push_back("XDG_RUNTIME_DIR=" + folder.Path());
  XProgram converter({folder.Program()}, env, folder.Path());
  ASSERT_TRUE(desk.WaitForWindow("RpyToTvm", 20)) << "no converter window";
  EXPECT_FALSE(fs::exists(save + "rpy_to_tvm.str.brimax-saving-AAAAAA"));
  EXPECT_TRUE(fs::exists(save + "brimax_edit.str.brimax-saving-BBBBBB"));
}

// SIGTERM ends each program at once, as it ends any program that does not
// ask for it otherwise, whatever the program has started (the editor's sound
// among it).
TEST(ToolsDesktop, EveryProgramEndsOnSigterm) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  struct Program {
    const char* name;
    const char* caption;
  } const programs[] = {
      {"brimax_edit", "ステージエディタ"}, {"rpy_to_tvm", "RpyToTvm"}, {"brimax", "Tovarinelle ver.Brimax"}};
  for (const Program& p : programs) {
    XProgramFolder folder(p.name);
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
    XProgram program({folder.Program()}, env, folder.Path());
    ASSERT_TRUE(desk.WaitForWindow(p.caption, 20)) << p.name << ": no window";
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0) << p.name;
    EXPECT_TRUE(program.WaitForExit(10)) << p.name << " goes on after SIGTERM";
  }
}

}  // namespace
