#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/dialogs.h"
#include "platform/dialogs_fltk.h"
#include "platform/modal_timer.h"
#include "support/needs.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

namespace {

using plat::MsgButtons;
using plat::MsgIcon;
using plat::MsgResult;
using Kind = harness::ScriptedDialogs::Kind;

// These tests want the headless back end when no scripted one is set, even
// when run by hand on a desktop.
const bool kHeadless = setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;

// The real dialogs need an X display. `make test` gives the tests one (Xvfb
// when it has none) and says so with BRIMAX_NEED_DISPLAY: there a display
// that cannot be reached fails. Run by hand without one, they are skipped
// and say why.
#define REQUIRE_DISPLAY()                                                                                             \
  if (!std::getenv("DISPLAY") || !plat::FltkDisplayAvailable()) {                                                     \
    const char* display = std::getenv("DISPLAY");                                                                     \
    BRIMAX_MISSING(harness::Need::Display)                                                                            \
        << "no X display reached (DISPLAY " << (display ? display : "unset") << "): the real dialogs are not tested"; \
  }                                                                                                                   \
  static_assert(true)

TEST(ScriptedDialogs, AnswersAreConsumedInOrderAndRecorded) {
  harness::ScriptedDialogs dialogs;
  dialogs.Answer(MsgResult::No, "終了しますか？")
      .AnswerOpen("/tmp/a.tvm")
      .Answer(MsgResult::Ok)
      .AnswerSave(std::nullopt);

  EXPECT_EQ(plat::MessageBox("Tovarinelle ver.Brimax", "終了しますか？", MsgButtons::YesNo), MsgResult::No);
  plat::FileDialogRequest open;
  open.title = "開く";
  open.initialFolder = "/tmp/";
  EXPECT_EQ(plat::OpenFileDialog(open), "/tmp/a.tvm");
  EXPECT_EQ(plat::MessageBox("Tovarinelle ver.Brimax", "マップデータが壊れています。", MsgButtons::Ok, MsgIcon::Error),
            MsgResult::Ok);
  EXPECT_EQ(plat::SaveFileDialog({}), std::nullopt);
  EXPECT_EQ(dialogs.Pending(), 0u);

  ASSERT_EQ(dialogs.Seen().size(), 4u);
  EXPECT_EQ(dialogs.Seen()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.Seen()[1].kind, Kind::Open);
  EXPECT_EQ(dialogs.Seen()[1].request.initialFolder, "/tmp/");
  EXPECT_EQ(dialogs.Seen()[2].icon, MsgIcon::Error);
  EXPECT_EQ(dialogs.Seen()[3].kind, Kind::Save);
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"終了しますか？", "マップデータが壊れています。"}));
}

TEST(ScriptedDialogs, UnexpectedBoxFailsTheTestAndIsRecorded) {
  harness::ScriptedDialogs dialogs;
  MsgResult answer = MsgResult::Yes;
  EXPECT_NONFATAL_FAILURE(answer = plat::MessageBox("Tovarinelle ver.Brimax", "終了しますか？", MsgButtons::YesNo),
                          "unexpected message box");
  EXPECT_EQ(answer, MsgResult::No);  // the safe answer
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_FALSE(dialogs.Seen()[0].expected);
  EXPECT_EQ(dialogs.Seen()[0].text, "終了しますか？");

  // A dialog of another kind than the next answer: fails, answer kept.
  dialogs.Answer(MsgResult::Ok);
  EXPECT_NONFATAL_FAILURE(plat::OpenFileDialog({}), "the next answer is for a message box");
  EXPECT_EQ(dialogs.Pending(), 1u);
  EXPECT_EQ(plat::MessageBox("c", "t"), MsgResult::Ok);
}

TEST(ScriptedDialogs, WrongTextOrButtonsFail) {
  harness::ScriptedDialogs dialogs;
  dialogs.Answer(MsgResult::Ok, "ステージデータが壊れています。");
  EXPECT_NONFATAL_FAILURE(plat::MessageBox("c", "リプレイデータが壊れています。"), "ステージデータ");
  dialogs.Answer(MsgResult::Yes);
  EXPECT_NONFATAL_FAILURE(plat::MessageBox("c", "t", MsgButtons::Ok), "answered Yes or No");
  dialogs.Answer(MsgResult::Ok);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(plat::MessageBox("c", "t", MsgButtons::YesNo), MsgResult::No), "answered OK");
}

TEST(ScriptedDialogs, LeftoverAnswersFailAndTheRealBackEndReturns) {
  EXPECT_NONFATAL_FAILURE(
      {
        harness::ScriptedDialogs dialogs;
        dialogs.Answer(MsgResult::Yes, "終了しますか？");
      },
      "was never asked for");
  {
    harness::ScriptedDialogs dialogs;
    dialogs.AnswerOpen("x");
    dialogs.AllowUnused();
  }
  // Back to the headless back end: answers by itself.
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::MessageBox("c", "t", MsgButtons::YesNo), MsgResult::Yes);
  testing::internal::GetCapturedStderr();
}

TEST(ScriptedDialogs, EveryBoxRunsTheModalTick) {
  int ticks = 0;
  plat::SetModalTimer([&] { ++ticks; }, 100);
  {
    harness::ScriptedDialogs dialogs;
    dialogs.AnswerOpen(std::nullopt).Answer(MsgResult::Ok);
    plat::OpenFileDialog({});
    plat::MessageBox("c", "t");
  }
  plat::ClearModalTimer();
  EXPECT_EQ(ticks, 2);
  harness::ScriptedDialogs dialogs;
  dialogs.Answer(MsgResult::Ok);
  plat::MessageBox("c", "t");
  EXPECT_EQ(ticks, 2);
}

TEST(ModalTimer, TickNeverNests) {
  int depth = 0, maxDepth = 0, calls = 0;
  plat::SetModalTimer([&] {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    plat::RunModalTick();  // a box opened from the tick itself
    --depth;
  });
  plat::RunModalTick();
  plat::RunModalTick();
  plat::ClearModalTimer();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_FALSE(plat::ModalTimerSet());
  plat::RunModalTick();  // nothing set: nothing happens
}

TEST(HeadlessDialogs, WriteToStderrAndTakeTheDefault) {
  ASSERT_TRUE(kHeadless);
  ASSERT_EQ(plat::RealDialogBackend(), nullptr);
  struct {
    MsgButtons buttons;
    MsgResult answer;
  } const table[] = {{MsgButtons::Ok, MsgResult::Ok}, {MsgButtons::YesNo, MsgResult::Yes}};
  for (const auto& row : table) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::MessageBox("Tovarinelle ver.Brimax", "二重起動はできません。", row.buttons, MsgIcon::Error),
              row.answer);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Tovarinelle ver.Brimax"), std::string::npos) << err;
    EXPECT_NE(err.find("二重起動はできません。"), std::string::npos) << err;
  }
  EXPECT_EQ(plat::OpenFileDialog({}), std::nullopt);
  EXPECT_EQ(plat::SaveFileDialog({}), std::nullopt);
}

TEST(FileFilters, PatternsBecomeFltkPatterns) {
  struct {
    const char* in;
    const char* out;
  } const table[] = {
      {"*.tvm;*.vdm;*.rpy", "*.{tvm,vdm,rpy}"},
      {"*.rpy", "*.rpy"},
      {" *.tvm ; *.vdm ", "*.{tvm,vdm}"},
      {"*.*", "*.*"},
      {"", "*"},
  };
  for (const auto& row : table) EXPECT_EQ(plat::FltkPattern(row.in), row.out) << row.in;
}

TEST(FileFilters, EachPatternIsShownOnce) {
  struct {
    plat::FileFilter filter;
    const char* label;
  } const table[] = {
      {{"Tovariリプレイ(*.rpy)", "*.rpy"}, "Tovariリプレイ(*.rpy)"},
      {{"Tovariマップ(*.tvm)", "*.tvm"}, "Tovariマップ(*.tvm)"},
      {{"Tovariマップ(*.tvm);Vendrikマップ(*.vdm);Tovariリプレイ(*.rpy)", "*.tvm;*.vdm;*.rpy"},
       "Tovariマップ(*.tvm);Vendrikマップ(*.vdm);Tovariリプレイ(*.rpy)"},
      {{"ステージ", "*.tvm;*.vdm"}, "ステージ (*.tvm;*.vdm)"},
      {{"", "*.tvm"}, "*.tvm"},
  };
  for (const auto& row : table) EXPECT_EQ(plat::FilterLabel(row.filter), row.label);
}

TEST(FileFilters, DefaultExtensionIsAddedOnlyToNamesWithoutOne) {
  struct {
    const char* path;
    const char* defaultExt;
    const char* out;
  } const table[] = {
      {"/home/u/replay", "*.rpy", "/home/u/replay.rpy"},
      {"/home/u/replay.rpy", "*.rpy", "/home/u/replay.rpy"},
      {"/home/u/stage.vdm", "*.tvm;*.vdm;*.rpy", "/home/u/stage.vdm"},
      {"/home/u/stage", "*.tvm;*.vdm;*.rpy", "/home/u/stage.tvm"},
      {"/home/u.d/stage", ".tvm", "/home/u.d/stage.tvm"},
      {"/home/u/stage", "", "/home/u/stage"},
      {"/home/u/stage", "*.*", "/home/u/stage"},
      {"/home/u/stage12", "rpy", "/home/u/stage12.rpy"},
  };
  for (const auto& row : table) EXPECT_EQ(plat::WithDefaultExtension(row.path, row.defaultExt), row.out) << row.path;
}

// A real box under a display (the test runner provides Xvfb): it opens, the
// modal tick runs while it waits, and pressing a button answers it.
TEST(FltkDialogs, MessageBoxOpensTicksAndAnswers) {
  REQUIRE_DISPLAY();
  plat::DialogBackend* fltk = plat::FltkDialogBackend();
  ASSERT_NE(fltk, nullptr);

  // Presses the button once the box has ticked three times (or, when the
  // ticks stop, after ten seconds), not after a fixed time: a slow server
  // may take longer than any fixed time to show the box.
  struct Press {
    const char* prefix;
    const int* ticks;
    bool pressed = false;
    int polls = 0;
    static void Fire(void* data) {
      auto* self = static_cast<Press*>(data);
      if (*self->ticks < 3 && ++self->polls < 200) {
        Fl::repeat_timeout(0.05, Fire, data);
        return;
      }
      for (Fl_Window* w = Fl::first_window(); w && !self->pressed; w = Fl::next_window(w)) {
        for (int i = 0; i < w->children(); ++i) {
          auto* b = dynamic_cast<Fl_Button*>(w->child(i));
          if (b && b->label() && std::string(b->label()).rfind(self->prefix, 0) == 0) {
            b->do_callback();
            self->pressed = true;
            return;
          }
        }
      }
      if (!self->pressed) Fl::repeat_timeout(0.05, Fire, data);
    }
  };

  int ticks = 0;
  plat::SetModalTimer([&] { ++ticks; }, 20);
  struct {
    MsgButtons buttons;
    const char* press;
    MsgResult answer;
  } const table[] = {{MsgButtons::YesNo, "いいえ", MsgResult::No},
                     {MsgButtons::YesNo, "はい", MsgResult::Yes},
                     {MsgButtons::Ok, "OK", MsgResult::Ok}};
  for (const auto& row : table) {
    ticks = 0;
    Press press{row.press, &ticks};
    Fl::add_timeout(0.05, Press::Fire, &press);
    EXPECT_EQ(fltk->Message("Tovarinelle ver.Brimax", "終了しますか？ & @", row.buttons, MsgIcon::Question),
              row.answer);
    Fl::remove_timeout(Press::Fire, &press);
    EXPECT_TRUE(press.pressed);
    EXPECT_GE(ticks, 3) << "the modal tick stopped while the box was open";
  }
  plat::ClearModalTimer();
}

// Presses buttons of the front window in order, each as soon as a button
// whose label starts with the next text is there.
class ButtonPresser {
 public:
  explicit ButtonPresser(std::vector<std::string> labels) : labels_(std::move(labels)) {
    Fl::add_timeout(0.05, Fire, this);
  }
  ~ButtonPresser() { Fl::remove_timeout(Fire, this); }
  std::size_t Left() const { return labels_.size() - next_; }

 private:
  static Fl_Button* Find(Fl_Group* g, const std::string& prefix) {
    for (int i = 0; i < g->children(); ++i) {
      Fl_Widget* w = g->child(i);
      auto* b = dynamic_cast<Fl_Button*>(w);
      if (b && b->label() && std::string(b->label()).rfind(prefix, 0) == 0) return b;
      if (Fl_Group* sub = w->as_group())
        if (Fl_Button* found = Find(sub, prefix)) return found;
    }
    return nullptr;
  }
  static void Fire(void* data) {
    auto* self = static_cast<ButtonPresser*>(data);
    if (self->next_ >= self->labels_.size()) return;
    if (Fl_Window* front = Fl::first_window()) {
      if (Fl_Button* b = Find(front, self->labels_[self->next_])) {
        ++self->next_;
        b->do_callback();
      }
    }
    Fl::repeat_timeout(0.05, Fire, data);
  }
  std::vector<std::string> labels_;
  std::size_t next_ = 0;
};

// The save dialog asks before replacing a file: No goes back to the chooser,
// Yes takes the file; a name typed without extension gets the default one.
TEST(FltkDialogs, SaveDialogAsksBeforeReplacing) {
  REQUIRE_DISPLAY();
  plat::DialogBackend* fltk = plat::FltkDialogBackend();
  ASSERT_NE(fltk, nullptr);
  harness::RunFolder run;
  run.PutFile("savedata/old.rpy", std::string("x"));

  plat::FileDialogRequest request;
  request.title = "リプレイの保存";
  request.filters = {{"Tovariリプレイ(*.rpy)", "*.rpy"}};
  request.initialFolder = run.Path() + "savedata";
  request.defaultExtension = "*.rpy";
  request.overwritePrompt = true;
  request.fileMustExist = true;  // binds open dialogs only

  request.fileName = "old.rpy";
  {
    ButtonPresser presser({"保存", "いいえ", "キャンセル"});
    EXPECT_EQ(fltk->SaveFile(request), std::nullopt);
    EXPECT_EQ(presser.Left(), 0u);
  }
  {
    ButtonPresser presser({"保存", "はい"});
    EXPECT_EQ(fltk->SaveFile(request), run.SavePath("old.rpy"));
    EXPECT_EQ(presser.Left(), 0u);
  }
  request.fileName = "new";
  {
    ButtonPresser presser({"保存"});
    EXPECT_EQ(fltk->SaveFile(request), run.SavePath("new.rpy"));
  }
}

// An open dialog whose file must exist does not return a missing one.
TEST(FltkDialogs, OpenDialogRefusesAMissingFile) {
  REQUIRE_DISPLAY();
  plat::DialogBackend* fltk = plat::FltkDialogBackend();
  ASSERT_NE(fltk, nullptr);
  harness::RunFolder run;
  run.PutFile("savedata/there.tvm", std::string("x"));

  plat::FileDialogRequest request;
  request.filters = {{"Tovariマップ(*.tvm)", "*.tvm"}};
  request.initialFolder = run.Path() + "savedata";
  request.fileMustExist = true;
  request.fileName = "missing.tvm";
  {
    ButtonPresser presser({"開く", "OK", "キャンセル"});
    EXPECT_EQ(fltk->OpenFile(request), std::nullopt);
    EXPECT_EQ(presser.Left(), 0u);
  }
  request.fileName = "there.tvm";
  {
    ButtonPresser presser({"開く"});
    EXPECT_EQ(fltk->OpenFile(request), run.SavePath("there.tvm"));
  }
}

// The chooser's order: folders, then files, each without regard to case
// and with numbers by their value; hidden names and files of other types
// left out.
TEST(FileChooser, ListsFoldersThenFilesInTheOrderADesktopUses) {
  harness::RunFolder run;
  for (const char* f : {"B.tvm", "a.tvm", "stage10.tvm", "stage2.tvm", "Stage1.tvm", "c.rpy", ".hidden.tvm",
                        "stage02.tvm", "z9.tvm", "Z10.tvm"})
    run.PutFile(std::string("list/") + f, std::string("x"));
  for (const char* d : {"Zeta/", "alpha/", "Beta/", "2nd/", "10th/", ".cache/"})
    run.PutFile(std::string("list/") + d + "f", std::string("x"));
  const plat::ChooserListing listing = plat::ListChooserFolder(run.At("list"), "*.tvm");
  EXPECT_TRUE(listing.readable);
  EXPECT_EQ(listing.folders, (std::vector<std::string>{"2nd", "10th", "alpha", "Beta", "Zeta"}));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.tvm", "B.tvm", "Stage1.tvm", "stage2.tvm", "stage02.tvm",
                                                     "stage10.tvm", "z9.tvm", "Z10.tvm"}));

  struct {
    const char* a;
    const char* b;
  } const less[] = {{"a", "B"},    {"B", "c"},  {"file2", "file10"}, {"x9y", "x10y"}, {"v1.2", "v1.10"},
                    {"007", "7a"}, {"a", "ab"}, {"A", "a"},          {"map", "map1"}, {"ステージ1", "ステージ2"}};
  for (const auto& row : less) {
    EXPECT_TRUE(plat::ChooserNameLess(row.a, row.b)) << row.a << " < " << row.b;
    EXPECT_FALSE(plat::ChooserNameLess(row.b, row.a)) << row.b << " !< " << row.a;
  }
  EXPECT_FALSE(plat::ChooserNameLess("same", "same"));
}

// A folder that cannot be read is said to be so, not shown as an empty one;
// a folder that is not there either.
TEST(FileChooser, AnUnreadableFolderIsNotAnEmptyOne) {
  harness::RunFolder run;
  run.PutFile("empty/.keep", std::string());
  run.PutFile("locked/secret.tvm", std::string("x"));
  ASSERT_EQ(chmod(run.At("locked").c_str(), 0), 0);
  EXPECT_TRUE(plat::ListChooserFolder(run.At("empty"), "*").readable);
  EXPECT_FALSE(plat::ListChooserFolder(run.At("missing"), "*").readable);

  // The superuser reads every folder: the locked one is read as another user.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const plat::ChooserListing l = plat::ListChooserFolder(run.At("locked"), "*");
    _exit(!l.readable && l.files.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(run.At("locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a locked folder listed as readable";
}

// Steps run one after another from FLTK's loop while a dialog is open, each
// until it reports done.
class DialogSteps {
 public:
  explicit DialogSteps(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    Fl::add_timeout(0.05, Fire, this);
  }
  ~DialogSteps() { Fl::remove_timeout(Fire, this); }
  std::size_t Left() const { return steps_.size() - next_; }

 private:
  // A step may open a box of its own and wait in it: the next turn is set
  // first, and the next step counts as begun, so that it can answer the box.
  static void Fire(void* data) {
    auto* self = static_cast<DialogSteps*>(data);
    if (self->next_ >= self->steps_.size()) return;
    if (++self->turns_ > 200) {
      // Ten seconds without getting through: every window is closed, so
      // the dialog returns and the test fails instead of waiting forever.
      while (Fl_Window* w = Fl::first_window()) w->hide();
      return;
    }
    Fl::repeat_timeout(0.05, Fire, data);
    const std::size_t step = self->next_++;
    if (!self->steps_[step]() && self->next_ == step + 1) self->next_ = step;
  }
  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  int turns_ = 0;
};

// The shown window that holds a file list (the chooser), or the one that
// does not (a box over it).
Fl_Window* ShownWindow(bool withList);

template <typename T>
T* FindWidget(Fl_Group* g, const std::function<bool(T*)>& wanted = nullptr) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* w = g->child(i);
    if (auto* t = dynamic_cast<T*>(w); t && (!wanted || wanted(t))) return t;
    if (Fl_Group* sub = w->as_group())
      if (T* found = FindWidget<T>(sub, wanted)) return found;
  }
  return nullptr;
}

Fl_Window* ShownWindow(bool withList) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->shown() && (FindWidget<Fl_Browser>(w) != nullptr) == withList) return w;
  return nullptr;
}

// A key as the keyboard gives it to the front window.
void PressKey(int key, const char* text) {
  Fl_Window* front = Fl::first_window();
  if (!front) return;
  Fl::e_keysym = key;
  Fl::e_text = const_cast<char*>(text);
  Fl::e_length = static_cast<int>(std::strlen(text));
  Fl::handle(FL_KEYDOWN, front);
}

bool PressButton(const std::string& prefix, Fl_Window* front = Fl::first_window()) {
  if (!front) return false;
  Fl_Button* b = FindWidget<Fl_Button>(
      front, [&](Fl_Button* x) { return x->label() && std::string(x->label()).rfind(prefix, 0) == 0; });
  if (b) b->do_callback();
  return b != nullptr;
}

// Return on a folder chosen in the list with the keyboard opens it, and does
// not save under the offered name in the folder shown.
TEST(FltkDialogs, ReturnOnAFolderInTheListOpensIt) {
  REQUIRE_DISPLAY();
  plat::DialogBackend* fltk = plat::FltkDialogBackend();
  ASSERT_NE(fltk, nullptr);
  harness::RunFolder run;
  run.PutFile("savedata/sub/other.tvm", std::string("x"));
  plat::FileDialogRequest request;
  request.filters = {{"Tovariマップ(*.tvm)", "*.tvm"}};
  request.initialFolder = run.Path() + "savedata";
  request.fileName = "mystage.tvm";
  request.defaultExtension = "*.tvm";
  std::string shownAfter;
  DialogSteps steps({[] {
                       Fl_Window* front = Fl::first_window();
                       Fl_Browser* list = front ? FindWidget<Fl_Browser>(front) : nullptr;
                       if (!list) return false;
                       for (int line = 1; line <= list->size(); ++line)
                         if (std::string(list->text(line)).find("sub/") != std::string::npos) {
                           list->take_focus();
                           list->value(line);
                           PressKey(FL_Enter, "\r");
                           return true;
                         }
                       return false;
                     },
                     [&] {
                       Fl_Window* front = Fl::first_window();
                       Fl_Input* folder = front ? FindWidget<Fl_Input>(front) : nullptr;
                       if (!folder) return false;
                       shownAfter = folder->value();
                       return PressButton("保存");
                     }});
  EXPECT_EQ(fltk->SaveFile(request), run.SavePath("sub/mystage.tvm"));
  EXPECT_EQ(steps.Left(), 0u);
  EXPECT_EQ(shownAfter + "/", run.SavePath("sub/"));
  EXPECT_FALSE(run.Exists("savedata/mystage.tvm"));
}

// A name in a folder that is not there is answered in the chooser, which
// stays open for another name.
TEST(FltkDialogs, ANameInAMissingFolderIsAnsweredInTheChooser) {
  REQUIRE_DISPLAY();
  plat::DialogBackend* fltk = plat::FltkDialogBackend();
  ASSERT_NE(fltk, nullptr);
  harness::RunFolder run;
  run.PutFile("savedata/.keep", std::string());
  plat::FileDialogRequest request;
  request.title = "リプレイの保存";
  request.filters = {{"Tovariリプレイ(*.rpy)", "*.rpy"}};
  request.initialFolder = run.Path() + "savedata";
  request.defaultExtension = "*.rpy";
  std::string boxText;
  bool chooserStayed = false;
  DialogSteps steps({[] {
                       Fl_Window* front = Fl::first_window();
                       Fl_Input* name =
                           front ? FindWidget<Fl_Input>(front,
                                                        [](Fl_Input* in) {
                                                          return in->label() &&
                                                                 std::string(in->label()).find("ファイル名") !=
                                                                     std::string::npos;
                                                        })
                                 : nullptr;
                       if (!name) return false;
                       name->value("nosuch/play.rpy");
                       return PressButton("保存");
                     },
                     [&] {
                       Fl_Window* front = ShownWindow(false);  // the box, not the chooser
                       if (!front) return false;
                       Fl_Box* text = FindWidget<Fl_Box>(front, [](Fl_Box* b) {
                         return b->label() && std::string(b->label()).find("play.rpy") != std::string::npos;
                       });
                       if (text) boxText = text->label();
                       return PressButton("OK", front);
                     },
                     [&] {
                       if (ShownWindow(false)) return false;  // the box is still closing
                       Fl_Window* chooser = ShownWindow(true);
                       chooserStayed = chooser != nullptr;
                       return chooser && PressButton("キャンセル", chooser);
                     }});
  EXPECT_EQ(fltk->SaveFile(request), std::nullopt);
  EXPECT_EQ(steps.Left(), 0u);
  EXPECT_NE(boxText.find("フォルダが見つかりません"), std::string::npos) << boxText;
  EXPECT_TRUE(chooserStayed);
  EXPECT_FALSE(run.Exists("savedata/nosuch"));
}

}  // namespace
