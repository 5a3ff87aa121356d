// The file chooser on a desktop of its own, with and without a window
// manager, driven by real keys: the converter's save dialog, opened by the
// replay given on its command line, run by a user whom permissions bind.
// The list's keys choose a line from the first press, in any folder; the
// note on a folder that cannot be read shows its Japanese text; a name in a
// folder where nothing can be saved is answered in the chooser, which stays
// open for another name.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_folder.h"
#include "support/x_desktop.h"

namespace {

namespace fs = std::filesystem;
using harness::XDesktop;
using harness::XImageRgb;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XRect;
using harness::XWindow;

constexpr const char* kSaveDialog = "名前を付けて保存";
constexpr int kNoteCharacters = 15;  // 「このフォルダは読み取れません。」

// The chooser's list inside its window (the dialog is 560 x 420).
XRect ListIn(const XRect& dialog) { return {dialog.x + 10, dialog.y + 44, 540, 262}; }

// The converter with a replay to convert, run by a user whom permissions
// bind, its save dialog open with the keyboard. `prepare` makes folders
// in the program's folder, as the superuser when the tests run as one.
class SaveDialog {
 public:
  SaveDialog(const XDesktop& desk, const std::function<void(const std::string& folder)>& prepare)
      : desk_(desk), folder_("rpy_to_tvm") {
    std::error_code ec;
    fs::copy_file(harness::BinaryPath("brimaxdata/dmply1.dat"), folder_.Path() + "savedata/play.rpy", ec);
    folder_.GiveTo(harness::UserBoundByPermissions());
    prepare(folder_.Path());
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder_.Path());  // its own single-copy lock
    program_ =
        XProgram({folder_.Program(), "savedata/play.rpy"}, env, folder_.Path(), harness::UserBoundByPermissions());
    if (const auto d = desk.WaitForWindow(kSaveDialog, 20)) dialog_ = *d;
    if (dialog_) harness::WaitUntil([&] { return (rect_ = desk.Rect(dialog_)) && desk.HasFocus(dialog_); }, 10);
  }
  bool Ready() const { return dialog_ != 0 && rect_.has_value() && desk_.HasFocus(dialog_); }
  XWindow Window() const { return dialog_; }
  const XRect& Rect() const { return *rect_; }
  const std::string& Folder() const { return folder_.Path(); }
  XProgram& Program() { return program_; }

  // Types into the name field (which has the keyboard) and presses Return.
  void Enter(const std::string& name) const {
    desk_.Type(name);
    desk_.Tap("Return");
  }
  // From the name field to the list and back.
  void ToList() const {
    desk_.Key("Shift_L", true);
    desk_.Tap("Tab");
    desk_.Key("Shift_L", false);
  }
  void ToName() const { desk_.Tap("Tab"); }
  XImageRgb List() const { return desk_.Capture(ListIn(*rect_)); }

 private:
  const XDesktop& desk_;
  XProgramFolder folder_;
  XProgram program_;
  XWindow dialog_ = 0;
  std::optional<XRect> rect_;
};

// The band of rows that the chosen line's colour fills from side to side:
// its first row and its height, relative to the list's top; nothing when no
// line is chosen.
struct Band {
  int top = 0, height = 0;
};
std::optional<Band> ChosenLine(const XImageRgb& list) {
  std::optional<Band> band;
  const std::uint32_t plain = list.At(list.w / 2, list.h - 4);  // the list's own background, at its bottom
  for (int y = 2; y < list.h - 2; ++y) {
    std::map<std::uint32_t, int> colours;
    for (int x = 2; x < list.w - 2; ++x) ++colours[list.At(x, y)];
    bool filled = false;
    for (const auto& [colour, n] : colours) filled = filled || (colour != plain && n > (list.w - 4) * 3 / 5);
    if (filled && !band) band = Band{y, 0};
    if (filled && band && band->top + band->height == y) ++band->height;
  }
  return band;
}

// The lines of text in the list, as bands of rows with ink, and the ink's
// columns in each.
struct TextLine {
  int top = 0, bottom = 0, left = 0, right = 0;
};
std::vector<TextLine> TextLines(const XImageRgb& list) {
  const std::uint32_t plain = list.At(list.w / 2, list.h - 4);
  std::vector<TextLine> lines;
  bool inLine = false;
  for (int y = 3; y < list.h - 3; ++y) {
    int left = -1, right = -1;
    for (int x = 3; x < list.w - 20; ++x)  // the scroll bar aside
      if (list.At(x, y) != plain) {
        if (left < 0) left = x;
        right = x;
      }
    if (left >= 0) {
      if (!inLine) lines.push_back({y, y, left, right});
      TextLine& l = lines.back();
      l.bottom = y;
      l.left = std::min(l.left, left);
      l.right = std::max(l.right, right);
    }
    inLine = left >= 0;
  }
  return lines;
}

// The line's runs of inked columns (a glyph, or the parts of one, or a
// box standing for a missing glyph), each as its pixels from its first
// column on: how many look different. Different characters do; the boxes
// of a face without them are all alike.
int DistinctInkRuns(const XImageRgb& list, const TextLine& line) {
  const std::uint32_t plain = list.At(list.w / 2, list.h - 4);
  auto inked = [&](int x) {
    for (int y = line.top; y <= line.bottom; ++y)
      if (list.At(x, y) != plain) return true;
    return false;
  };
  std::set<std::vector<std::uint32_t>> seen;
  for (int x = line.left; x <= line.right;) {
    if (!inked(x)) {
      ++x;
      continue;
    }
    const int start = x;
    while (x <= line.right && inked(x)) ++x;
    std::vector<std::uint32_t> run;
    for (int y = line.top; y <= line.bottom; ++y)
      for (int c = start; c < x; ++c) run.push_back(list.At(c, y));
    seen.insert(run);
  }
  return static_cast<int>(seen.size());
}

// A folder that the program's user may enter but not write in, or not read.
void MakeFolder(const std::string& path, mode_t mode) {
  fs::create_directories(path);
  chmod(path.c_str(), mode);
}

class Chooser : public testing::TestWithParam<bool> {};

// In a fresh list the first Down chooses the first line ("../"); in an empty
// folder Down, Up and Home each choose it, from a fresh list each time.
TEST_P(Chooser, ListKeysChooseFromTheFirstLine) {
  XDesktop desk(GetParam());
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  SaveDialog dialog(desk, [](const std::string& folder) { fs::create_directories(folder + "empty"); });
  ASSERT_TRUE(dialog.Ready()) << "no save dialog with the keyboard";
  auto chosen = [&] { return ChosenLine(dialog.List()); };
  auto chosenTop = [&](const char* what) {
    std::optional<Band> band;
    EXPECT_TRUE(harness::WaitUntil([&] { return (band = chosen()).has_value(); }, 5)) << what << ": no line chosen";
    return band;
  };

  ASSERT_FALSE(chosen()) << "a line is chosen before any key";
  dialog.ToList();
  desk.Tap("Down");
  const auto first = chosenTop("the first Down");
  ASSERT_TRUE(first);
  EXPECT_LT(first->top, first->height / 2) << "the first Down skipped the first line";
  desk.Tap("Down");
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        const auto b = chosen();
        return b && b->top >= first->top + first->height;
      },
      5))
      << "Down does not go on to the next line";

  // Into the empty folder, and afresh into it before each key.
  dialog.ToName();
  dialog.Enter("empty");
  for (const char* key : {"Down", "Up", "Home"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(harness::WaitUntil([&] { return !chosen(); }, 5)) << "the list was not shown afresh";
    dialog.ToList();
    desk.Tap(key);
    const auto band = chosenTop(key);
    if (band) {
      EXPECT_LT(band->top, band->height / 2) << "not the first line";
    }
    dialog.ToName();
    dialog.Enter(".");
  }
  EXPECT_TRUE(dialog.Program().Running());
}

// The note on a folder that cannot be read is drawn in its own style
// (italic): its characters show as glyphs, not as the boxes of a face
// without them.
TEST_P(Chooser, TheUnreadableFoldersNoteShowsItsText) {
  XDesktop desk(GetParam());
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  SaveDialog dialog(desk, [](const std::string& folder) { MakeFolder(folder + "locked", 0); });
  ASSERT_TRUE(dialog.Ready()) << "no save dialog with the keyboard";
  dialog.Enter("locked");
  // "../" and the note under it, drawn and standing still.
  XImageRgb list;
  std::vector<TextLine> lines;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        const XImageRgb now = dialog.List();
        const bool still = now.px == list.px;
        list = now;
        lines = TextLines(list);
        return still && lines.size() == 2;
      },
      5))
      << "no note under \"../\" (" << lines.size() << " lines)";
  // Fifteen different characters, some of them in more than one piece, some
  // touching their neighbour: far more than a few different shapes, over
  // the width of fifteen full-width characters.
  EXPECT_GE(DistinctInkRuns(list, lines[1]), kNoteCharacters / 2)
      << "the note's characters look alike: boxes, not glyphs";
  EXPECT_GT(lines[1].right - lines[1].left, 10 * kNoteCharacters) << "the note is too short for its characters";
  chmod((dialog.Folder() + "locked").c_str(), 0755);
}

// A name in a folder where nothing can be saved is answered in the chooser,
// which stays open; another name is then saved.
TEST_P(Chooser, AnUnwritableFolderIsAnsweredInTheChooser) {
  XDesktop desk(GetParam());
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  SaveDialog dialog(desk, [](const std::string& folder) { MakeFolder(folder + "readonly", 0555); });
  ASSERT_TRUE(dialog.Ready()) << "no save dialog with the keyboard";
  dialog.Enter("readonly/kept");
  const auto box = desk.WaitForWindow(kSaveDialog, 10, {dialog.Window()});
  ASSERT_TRUE(box) << "no answer in the chooser";
  EXPECT_TRUE(desk.Shown(dialog.Window())) << "the chooser closed";
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(*box); }, 10));
  desk.Tap("Return");  // OK
  ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5));
  ASSERT_TRUE(desk.Shown(dialog.Window())) << "the chooser closed after the answer";

  // The name field has the keyboard again: another name.
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(dialog.Window()); }, 10));
  for (std::size_t i = 0; i < std::string("readonly/kept").size(); ++i) desk.Tap("BackSpace");
  dialog.Enter("kept");
  EXPECT_TRUE(harness::WaitUntil([&] { return fs::exists(dialog.Folder() + "kept.tvm"); }, 10))
      << "the other name was not saved";
  EXPECT_FALSE(fs::exists(dialog.Folder() + "readonly/kept.tvm"));
  chmod((dialog.Folder() + "readonly").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Desktops, Chooser, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "WithWindowManager" : "WithoutWindowManager");
});

}  // namespace
