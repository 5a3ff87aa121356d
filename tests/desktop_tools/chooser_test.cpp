// The file chooser on a desktop of its own, with and without a window
// manager, driven by real keys: the converter's save dialog, opened by the
// replay given on its command line, run by a user whom permissions bind.
// The list's keys choose a line from the first press, in any folder, and
// each key chooses its own line; the note on a folder that cannot be read
// shows its Japanese text under the list, not as a line of it; a name in a
// folder where nothing can be saved is answered in the chooser, which stays
// open for another name. Keys typed as soon as the chooser has the keyboard
// go to its name field, even when the converter reads them only later,
// together with the keyboard's coming: under a window manager that keeps
// the chooser waiting for its answer, with the converter held still while
// the chooser is given the keyboard (as a click on it does) and a name is
// typed.
// Each key is pressed once the window that is to have it holds the
// keyboard: it has the input focus and a window manager takes it for the
// active window, so it is done with its own focus moves (openbox, when a
// box closes, hands the keyboard to a window of its own on the way back to
// the chooser).
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_folder.h"
#include "support/x_desktop.h"
#include "support/x_refusing_manager.h"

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

// The chooser's list inside its window (the dialog is 560 x 420), and the
// line under it where the note on a folder that cannot be read shows.
XRect ListIn(const XRect& dialog) { return {dialog.x + 10, dialog.y + 44, 540, 238}; }
XRect NoteIn(const XRect& dialog) { return {dialog.x + 10, dialog.y + 282, 540, 24}; }

// The converter with a replay to convert, run by a user whom permissions
// bind, its save dialog open, with the keyboard unless `waitForKeyboard` is
// false. `prepare` makes folders in the program's folder, as the superuser
// when the tests run as one.
class SaveDialog {
 public:
  SaveDialog(const XDesktop& desk, const std::function<void(const std::string& folder)>& prepare,
             bool waitForKeyboard = true)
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
    if (dialog_)
      harness::WaitUntil(
          [&] { return (rect_ = desk.Rect(dialog_)) && (!waitForKeyboard || desk.HoldsKeyboard(dialog_)); }, 10);
  }
  // Shown, in its place, and with the keyboard (when waited for).
  bool Ready() const { return dialog_ != 0 && rect_.has_value() && desk_.HoldsKeyboard(dialog_); }
  bool Shown() const { return dialog_ != 0 && rect_.has_value(); }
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
  XImageRgb Note() const { return desk_.Capture(NoteIn(*rect_)); }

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

// The files of a folder of five lines: "../", two folders and two stage
// files (the other file is not of the type the dialog shows).
void MakeFiveLines(const std::string& folder) {
  fs::create_directories(folder + "lines/alpha");
  fs::create_directories(folder + "lines/beta");
  for (const char* file : {"lines/gamma.tvm", "lines/delta.tvm", "lines/other.txt"}) {
    std::ofstream(folder + file) << "stage";
  }
}

class Chooser : public testing::TestWithParam<bool> {};

// In a fresh list the first Down chooses the first line ("../") and the next
// goes on. Then, from a fresh list each time, each key (or keys) chooses its
// own line: in an empty folder every key chooses "../", the only line; in a
// folder of five lines Home and End choose the first and the last.
TEST_P(Chooser, ListKeysChooseTheirLines) {
  XDesktop desk(GetParam());
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  SaveDialog dialog(desk, [](const std::string& folder) {
    fs::create_directories(folder + "empty");
    MakeFiveLines(folder);
  });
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
  std::optional<Band> second;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        second = chosen();
        return second && second->top >= first->top + first->height;
      },
      5))
      << "Down does not go on to the next line";
  // The line a chosen band stands on, from 1, by the first two lines' places.
  const int pitch = second->top - first->top;
  auto lineOf = [&](const Band& band) { return (band.top - first->top + pitch / 2) / pitch + 1; };

  // The lines of "lines": 1 "../", 2 "alpha/", 3 "beta/", 4 "delta.tvm",
  // 5 "gamma.tvm". (Keys whose line is also that of an earlier key of the
  // row would pass before the last key is seen: none such here.)
  struct Row {
    const char* folder;
    std::vector<const char*> keys;
    int line;
  } const rows[] = {
      {"empty", {"Down"}, 1},         {"empty", {"Up"}, 1},          {"empty", {"Home"}, 1},
      {"empty", {"End"}, 1},          {"lines", {"End"}, 5},         {"lines", {"Up"}, 1},
      {"lines", {"End", "Up"}, 4},    {"lines", {"End", "Home"}, 1}, {"lines", {"Down", "Down", "Down"}, 3},
      {"lines", {"Home", "Down"}, 2},
  };
  std::string shown;  // the folder the chooser shows, "" for the one it opened in
  for (const Row& row : rows) {
    std::string what = std::string(row.folder) + ":";
    for (const char* key : row.keys) what += std::string(" ") + key;
    SCOPED_TRACE(what);
    // Afresh into the row's folder: the line the last row chose is gone.
    dialog.ToName();
    dialog.Enter(shown.empty() ? row.folder : "../" + std::string(row.folder));
    shown = row.folder;
    ASSERT_TRUE(harness::WaitUntil([&] { return !chosen(); }, 5)) << "the list was not shown afresh";
    dialog.ToList();
    for (const char* key : row.keys) desk.Tap(key);
    std::optional<Band> band;
    const bool reached = harness::WaitUntil([&] { return (band = chosen()) && lineOf(*band) == row.line; }, 5);
    ASSERT_TRUE(band) << "no line chosen";
    EXPECT_TRUE(reached) << "line " << lineOf(*band) << " chosen, not line " << row.line;
  }
  EXPECT_TRUE(dialog.Program().Running());
}

// The note on a folder that cannot be read shows under the list, in its own
// style (italic): its characters show as glyphs, not as the boxes of a face
// without them. It is no line of the list: "../" is the list's last line,
// where Down and End stay, and Return there opens the folder above.
TEST_P(Chooser, TheUnreadableFoldersNoteShowsUnderTheList) {
  XDesktop desk(GetParam());
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  SaveDialog dialog(desk, [](const std::string& folder) { MakeFolder(folder + "locked", 0); });
  ASSERT_TRUE(dialog.Ready()) << "no save dialog with the keyboard";
  dialog.Enter("locked");
  // "../" alone in the list and the note under it, drawn and standing still.
  XImageRgb list, note;
  std::vector<TextLine> lines, noteLines;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        const XImageRgb nowList = dialog.List(), nowNote = dialog.Note();
        const bool still = nowList.px == list.px && nowNote.px == note.px;
        list = nowList;
        note = nowNote;
        lines = TextLines(list);
        noteLines = TextLines(note);
        return still && lines.size() == 1 && noteLines.size() == 1;
      },
      5))
      << lines.size() << " lines in the list (\"../\" alone expected), " << noteLines.size()
      << " under it (the note expected)";
  // Fifteen different characters, some of them in more than one piece, some
  // touching their neighbour: far more than a few different shapes, over
  // the width of fifteen full-width characters.
  EXPECT_GE(DistinctInkRuns(note, noteLines[0]), kNoteCharacters / 2)
      << "the note's characters look alike: boxes, not glyphs";
  EXPECT_GT(noteLines[0].right - noteLines[0].left, 10 * kNoteCharacters) << "the note is too short for its characters";

  // Down onto "../" and Down again, End, then Return: still on "../", the
  // folder above opens, and the note goes.
  dialog.ToList();
  desk.Tap("Down");
  std::optional<Band> band;
  ASSERT_TRUE(harness::WaitUntil([&] { return (band = ChosenLine(dialog.List())).has_value(); }, 5))
      << "Down chose no line";
  EXPECT_LT(band->top, band->height / 2) << "Down did not choose \"../\"";
  desk.Tap("Down");
  desk.Tap("End");
  desk.Tap("Return");
  EXPECT_TRUE(
      harness::WaitUntil([&] { return TextLines(dialog.List()).size() > 1 && TextLines(dialog.Note()).empty(); }, 5))
      << "Return did not open the folder above: Down or End left \"../\"";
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
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HoldsKeyboard(*box); }, 10)) << "the answer has no keyboard";
  desk.Tap("Return");  // OK
  ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5));
  ASSERT_TRUE(desk.Shown(dialog.Window())) << "the chooser closed after the answer";

  // The name field has the keyboard again: another name.
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HoldsKeyboard(dialog.Window()); }, 10))
      << "the keyboard is not back in the chooser";
  for (std::size_t i = 0; i < std::string("readonly/kept").size(); ++i) desk.Tap("BackSpace");
  dialog.Enter("kept");
  EXPECT_TRUE(harness::WaitUntil([&] { return fs::exists(dialog.Folder() + "kept.tvm"); }, 10))
      << "the other name was not saved";
  EXPECT_FALSE(fs::exists(dialog.Folder() + "readonly/kept.tvm"));
  chmod((dialog.Folder() + "readonly").c_str(), 0755);
}

// Holds a process still (SIGSTOP) while it lives, as a busy machine keeps a
// program from running for a while; it runs on (SIGCONT) when it goes.
class HeldStill {
 public:
  explicit HeldStill(pid_t pid) : pid_(pid) {
    kill(pid_, SIGSTOP);
    stopped_ = harness::WaitUntil([&] { return State() == 'T'; }, 10);
  }
  ~HeldStill() { kill(pid_, SIGCONT); }
  HeldStill(const HeldStill&) = delete;
  HeldStill& operator=(const HeldStill&) = delete;
  bool Stopped() const { return stopped_; }

 private:
  // The process's state letter in /proc ('T' once stopped).
  char State() const {
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid_) + "/stat"), stat);
    const auto name = stat.rfind(')');  // after the program's name, which may hold anything
    return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : '?';
  }
  pid_t pid_;
  bool stopped_ = false;
};

// The chooser, under a window manager that refuses to bring it forward,
// waits a while for the manager's answer. Meanwhile it is given the
// keyboard and a name is typed, while the converter is held still: it reads
// the keyboard's coming and the keys together. The keys go to the name
// field, and the name is saved.
TEST(ChooserKeyboard, KeysTypedAsTheChooserGetsTheKeyboardGoToItsName) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  harness::XRefusingManager manager(desk);
  ASSERT_TRUE(manager.Ready()) << "the test's window manager did not start";
  SaveDialog dialog(
      desk, [](const std::string&) {}, false);
  ASSERT_TRUE(dialog.Shown()) << "no save dialog";
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        for (const harness::XActivation& r : manager.Requests())
          if (r.window == dialog.Window()) return true;
        return false;
      },
      10))
      << "the chooser did not ask to come forward";
  {
    const HeldStill held(dialog.Program().Pid());
    ASSERT_TRUE(held.Stopped()) << "the converter was not held";
    desk.Focus(dialog.Window());
    ASSERT_TRUE(desk.HasFocus(dialog.Window()));
    dialog.Enter("kept");
  }
  EXPECT_TRUE(harness::WaitUntil([&] { return fs::exists(dialog.Folder() + "kept.tvm"); }, 10))
      << "the name typed as the chooser got the keyboard was not saved";
}

INSTANTIATE_TEST_SUITE_P(Desktops, Chooser, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "WithWindowManager" : "WithoutWindowManager");
});

}  // namespace
