#include "platform/dialogs_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <sys/stat.h>
#include <unistd.h>
// Xlib's macros would hide the game's own names.
#undef None
#undef Status

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dialog_owner.h"
#include "platform/fltk_drop_protocol.h"
#include "platform/keyboard_hand_over.h"
#include "platform/modal_timer.h"
#include "platform/window.h"
#include "platform/x_errors.h"
#include "platform/x_user_time.h"

namespace plat {

namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// '@' starts a symbol in an FLTK label; the game's text means it as it is.
std::string LabelText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '@') out += c;
    out += c;
  }
  return out;
}

// While a box is open: runs the modal tick at its interval, and keeps the
// game window's connection served (its messages wait in SDL's queue for the
// game's own pump after the box, but the window shows its last frame again
// whenever it is uncovered), so the desktop does not take the game for hung.
struct TickWhileOpen {
  static void Fire(void*) {
    RunModalTick();
    Fl::repeat_timeout(ModalTimerInterval() / 1000.0, Fire);
  }
  static void Serve(void*) {
    ServeWindowWhileModal();
    Fl::repeat_timeout(0.05, Serve);
  }
  TickWhileOpen() {
    if (ModalTimerSet()) Fl::add_timeout(ModalTimerInterval() / 1000.0, Fire);
    Fl::add_timeout(0.05, Serve);
  }
  ~TickWhileOpen() {
    Fl::remove_timeout(Fire);
    Fl::remove_timeout(Serve);
  }
};

// A hidden FLTK window is only gone from the screen once its requests
// have reached the X server and the server has acted on them. The game's
// own loop never calls FLTK again after a box, so the box would stay
// painted over the game, dead: send everything now and wait for the server.
void FinishClosing() {
  Fl::check();
  Fl::flush();
  if (fl_display) XSync(fl_display, False);
}

// Shows a box or dialog and serves it until it is closed: the program's
// timers go on, it is its owner's (above), holds the keyboard only where it
// is seen, and is counted among the program's open boxes meanwhile.
void RunWhileShown(Fl_Window& win) {
  KeyboardHandOver keyboard;
  {
    TickWhileOpen ticking;
    const ::Window owner = keyboard.OwnerWindow();
    ShowOwnedBy(win, owner);
    const ::Window own = fl_display ? fl_xid(&win) : 0;
    DialogOwners.Open.push_back(own);
    keyboard.Take(win, owner);
    while (win.shown()) {
      Fl::wait();
      keyboard.Note();
    }
    DialogOwners.Open.pop_back();
  }
  FinishClosing();
}

constexpr int kFontSize = 14;

// What a title bar needs to show a caption whole: the caption in a title
// bar's usual face (a bold sans of about 13 pixels; the window manager's own
// font is not known to us, so this is an estimate on the generous side) and
// room for the frame's icon and its buttons beside it.
constexpr int kTitleFontSize = 13;
constexpr int kFrameButtonsRoom = 120;

// The width a window needs for its title bar to show `caption` whole.
int CaptionWidth(const std::string& caption) {
  if (caption.empty()) return 0;
  fl_font(FL_HELVETICA_BOLD, kTitleFontSize);
  return static_cast<int>(fl_width(caption.c_str()) + 0.999) + kFrameButtonsRoom;
}

class MessageWindow {
 public:
  MessageWindow(const std::string& caption, const std::string& text, MsgButtons buttons, MsgIcon icon)
      : caption_(caption), text_(LabelText(text)), buttons_(buttons) {
    const int captionW = CaptionWidth(caption_);
    fl_font(FL_HELVETICA, kFontSize);
    int tw = 400, th = 0;
    fl_measure(text_.c_str(), tw, th);
    tw = std::max(tw, 120);
    th = std::max(th, 40);
    const int iconW = icon == MsgIcon::None ? 0 : 60;
    const int w = std::max({20 + iconW + tw + 20, buttons == MsgButtons::YesNo ? 240 : 160, captionW});
    const int h = 20 + std::max(th, iconW ? 44 : 0) + 20 + 30 + 12;

    win_ = std::make_unique<Fl_Double_Window>(w, h);
    win_->label(caption_.c_str());
    win_->callback(CloseBox, this);
    win_->begin();
    if (iconW) {
      auto* b = new Fl_Box(20, 20, 44, 44);  // owned by the window
      b->box(FL_THIN_UP_BOX);
      b->color(FL_WHITE);
      b->labelfont(FL_TIMES_BOLD);
      b->labelsize(34);
      switch (icon) {
        case MsgIcon::Error:
          b->label("!");
          b->labelcolor(FL_RED);
          break;
        case MsgIcon::Warning:
          b->label("!");
          b->labelcolor(FL_DARK_YELLOW);
          break;
        case MsgIcon::Information:
          b->label("i");
          b->labelcolor(FL_BLUE);
          break;
        default:
          b->label("?");
          b->labelcolor(FL_BLUE);
          break;
      }
    }
    auto* t = new Fl_Box(20 + iconW, 20, w - 40 - iconW, std::max(th, iconW ? 44 : 0));
    t->label(text_.c_str());
    t->labelfont(FL_HELVETICA);
    t->labelsize(kFontSize);
    t->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    const int by = h - 12 - 30;
    if (buttons == MsgButtons::YesNo) {
      auto* yes = new Fl_Return_Button(w - 20 - 200 - 10, by, 100, 30, "はい(&Y)");
      yes->callback(Answer, this);
      yes->user_data(this);
      yes->labelsize(kFontSize);
      yesButton_ = yes;
      auto* no = new Fl_Button(w - 20 - 100, by, 100, 30, "いいえ(&N)");
      no->callback(Answer, this);
      no->labelsize(kFontSize);
      noButton_ = no;
    } else {
      auto* ok = new Fl_Return_Button((w - 100) / 2, by, 100, 30, "OK");
      ok->callback(Answer, this);
      ok->labelsize(kFontSize);
    }
    win_->end();
    win_->set_modal();
    win_->position((Fl::w() - w) / 2, (Fl::h() - h) / 2);
  }

  MsgResult Run() {
    RunWhileShown(*win_);
    return result_;
  }

 private:
  static void Answer(Fl_Widget* w, void* data) {
    auto* self = static_cast<MessageWindow*>(data);
    self->result_ = w == self->yesButton_ ? MsgResult::Yes : w == self->noButton_ ? MsgResult::No : MsgResult::Ok;
    self->win_->hide();
  }
  // Esc or the title bar's close button: an OK box closes; a question has
  // no way out but its two answers.
  static void CloseBox(Fl_Widget*, void* data) {
    auto* self = static_cast<MessageWindow*>(data);
    if (self->buttons_ == MsgButtons::Ok) {
      self->result_ = MsgResult::Ok;
      self->win_->hide();
    }
  }

  std::string caption_;
  std::string text_;
  MsgButtons buttons_;
  MsgResult result_ = MsgResult::Ok;
  std::unique_ptr<Fl_Double_Window> win_;
  Fl_Widget* yesButton_ = nullptr;
  Fl_Widget* noButton_ = nullptr;
};

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder path without its trailing slash ("/" stays "/").
std::string TrimFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  if (name.front() == '/' || folder.empty()) return name;
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

// "a/./b/../c" as "a/c", without asking the file system.
std::string Normal(const std::string& path) {
  std::filesystem::path p = std::filesystem::path(path).lexically_normal();
  std::string out = p.string();
  return TrimFolder(out.empty() ? "/" : out);
}

constexpr const char* kUnreadableFolder = "このフォルダは読み取れません。";
constexpr const char* kMissingFolder = "フォルダが見つかりません。\nフォルダ名を確認してください。";
constexpr const char* kUnwritableFolder = "このフォルダには保存できません。\n別のフォルダを選んでください。";

// A save can make a file at `path`: it writes a new file beside the old one
// (beside the file a link names, for a link) and puts it in its place, so
// the folder must take new files.
bool FolderTakesFiles(const std::string& path) {
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const auto slash = target.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
  return slash == std::string::npos || access(folder.c_str(), W_OK | X_OK) == 0;
}

// The chooser's list. Its keys work from the first press: while no line is
// chosen, Down or Up chooses the first line ("../" where there is one), as
// the first line is where the list starts; Home and End choose the first and
// the last line at any time.
class ChooserList final : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;

  int handle(int event) override {
    if (event == FL_KEYBOARD && size() > 0) {
      const int key = Fl::event_key();
      int line = 0;
      if (key == FL_Home || (value() == 0 && (key == FL_Down || key == FL_Up)))
        line = 1;
      else if (key == FL_End)
        line = size();
      if (line) {
        select_only(find_line(line), when());
        return 1;
      }
    }
    return Fl_Hold_Browser::handle(event);
  }
};

// A dialog window whose keyboard goes first to a control of its own choice:
// that control has it from the moment the window first gets the keyboard,
// however soon keys follow (the window manager may give the window the
// keyboard while the program still waits for its answer, and keys typed
// then are read with the keyboard's coming). Afterwards the window gives
// the keyboard back to the control that had it last, as any window does.
class FirstFocusWindow final : public Fl_Double_Window {
 public:
  using Fl_Double_Window::Fl_Double_Window;
  void FirstFocus(Fl_Widget* control) { first_ = control; }

  int handle(int event) override {
    if (event == FL_FOCUS && first_ && !contains(Fl::focus())) {
      Fl_Widget* const first = std::exchange(first_, nullptr);
      if (first->take_focus()) return 1;
    }
    return Fl_Double_Window::handle(event);
  }

 private:
  Fl_Widget* first_ = nullptr;
};

// The game's own file dialog: the folder, its sub-folders and the files of
// the chosen type, a name field and the file types. Typing a name and
// pressing Return takes exactly that name in the folder shown. A folder that
// cannot be read is said so on a line of its own under the list, which
// holds only names.
class FileChooserWindow {
 public:
  FileChooserWindow(const FileDialogRequest& request, bool save, const std::string& folder, const std::string& name)
      : request_(request), save_(save) {
    constexpr int w = 560, h = 420;
    constexpr int noteHeight = 24;
    title_ = request.title.empty() ? (save ? "名前を付けて保存" : "開く") : request.title;
    win_ = std::make_unique<FirstFocusWindow>(w, h);
    win_->label(title_.c_str());
    win_->callback(Cancel, this);
    win_->begin();
    folderInput_ = new Fl_Input(90, 10, w - 100 - 70, 26, "場所:");
    folderInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    folderInput_->callback(FolderTyped, this);
    auto* up = new Fl_Button(w - 76, 10, 66, 26, "上へ");
    up->callback(UpClicked, this);
    const int listHeight = h - 44 - 114 - noteHeight;
    list_ = new ChooserList(10, 44, w - 20, listHeight);
    list_->callback(ListClicked, this);
    list_->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    note_ = new Fl_Box(14, 44 + listHeight, w - 24, noteHeight, kUnreadableFolder);
    note_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    note_->labelfont(FL_HELVETICA_ITALIC);
    note_->labelcolor(FL_RED);
    note_->hide();
    nameInput_ = new Fl_Input(90, h - 104, w - 100, 26, "ファイル名:");
    typeChoice_ = new Fl_Choice(90, h - 72, w - 100, 26, "種類:");
    for (const FileFilter& f : request.filters) {
      labels_.push_back(FilterLabel(f));
      typeChoice_->add(EscapedMenuLabel(labels_.back()).c_str());
    }
    if (request.filters.empty()) typeChoice_->add("*");
    typeChoice_->value(request.filterIndex >= 0 && request.filterIndex < static_cast<int>(request.filters.size())
                           ? request.filterIndex
                           : 0);
    typeChoice_->callback(TypeChosen, this);
    ok_ = new Fl_Return_Button(w - 230, h - 38, 106, 28, save ? "保存(&S)" : "開く(&O)");
    ok_->callback(OkClicked, this);
    auto* cancel = new Fl_Button(w - 116, h - 38, 106, 28, "キャンセル");
    cancel->callback(Cancel, this);
    for (Fl_Widget* wd : {static_cast<Fl_Widget*>(folderInput_), static_cast<Fl_Widget*>(nameInput_),
                          static_cast<Fl_Widget*>(typeChoice_)})
      wd->labelsize(kFontSize);
    folderInput_->textsize(kFontSize);
    nameInput_->textsize(kFontSize);
    typeChoice_->textsize(kFontSize);
    list_->textsize(kFontSize);
    note_->labelsize(kFontSize);
    up->labelsize(kFontSize);
    ok_->labelsize(kFontSize);
    cancel->labelsize(kFontSize);
    win_->end();
    win_->resizable(list_);
    win_->set_modal();
    win_->position((Fl::w() - w) / 2, (Fl::h() - h) / 2);

    std::string start = folder.empty() ? CurrentFolder() : TrimFolder(folder);
    if (!IsFolder(start)) start = CurrentFolder();
    // The name field has the keyboard first, ready to type over the
    // offered name.
    nameInput_->value(name.c_str());
    nameInput_->position(nameInput_->size(), 0);
    win_->FirstFocus(nameInput_);
    ShowFolder(start);
  }

  // The chosen path, or nothing when cancelled.
  std::optional<std::string> Run() {
    RunWhileShown(*win_);
    return result_;
  }

 private:
  static std::string CurrentFolder() {
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    return ec ? std::string("/") : p.string();
  }

  static std::string EscapedMenuLabel(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '&' || c == '/' || c == '\\' || c == '_') out += '\\';
      out += c;
    }
    return out;
  }

  std::string Pattern() const {
    const int i = typeChoice_->value();
    if (i < 0 || i >= static_cast<int>(request_.filters.size())) return "*";
    return FltkPattern(request_.filters[static_cast<std::size_t>(i)].patterns);
  }

  void ShowFolder(const std::string& folder) {
    folder_ = Normal(folder);
    folderInput_->value(folder_.c_str());
    list_->clear();
    const ChooserListing listing = ListChooserFolder(folder_, Pattern());
    if (folder_ != "/") list_->add("@C4../");
    for (const std::string& f : listing.folders) list_->add(("@C4@." + f + "/").c_str());
    for (const std::string& f : listing.files) list_->add(("@." + f).c_str());
    // Why the list is empty (or cut short), under it.
    if (listing.readable)
      note_->hide();
    else
      note_->show();
  }

  // The list line without its format prefix.
  std::string LineText(int line) const {
    const char* t = list_->text(line);
    if (!t) return {};
    std::string s = t;
    for (const char* prefix : {"@C4@.", "@C4", "@."})
      if (s.compare(0, std::strlen(prefix), prefix) == 0) return s.substr(std::strlen(prefix));
    return s;
  }

  void Accept() {
    std::string name = nameInput_->value();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return;
    if (name[0] == '~') {
      const char* home = std::getenv("HOME");
      if (home) name = std::string(home) + name.substr(1);
    }
    const std::string path = Normal(JoinPath(folder_, name));
    if (IsFolder(path)) {
      // A folder name opens the folder.
      nameInput_->value("");
      ShowFolder(path);
      return;
    }
    // A name in a folder that is not there is answered here, and the
    // chooser stays open for another name.
    const auto slash = path.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (slash != std::string::npos && !IsFolder(parent)) {
      Refuse(name, kMissingFolder);
      return;
    }
    // So is a name to save in a folder where no file can be made.
    if (save_ && !FolderTakesFiles(path)) {
      Refuse(name, kUnwritableFolder);
      return;
    }
    result_ = path;
    win_->hide();
  }

  // A box over the chooser says why `name` cannot be taken; the chooser
  // stays open for another.
  void Refuse(const std::string& name, const char* why) {
    MessageWindow box(title_, name + "\n" + why, MsgButtons::Ok, MsgIcon::Warning);
    box.Run();
    nameInput_->take_focus();
  }

  // The folder line chosen in the list, when the list has the keyboard.
  std::optional<std::string> ChosenFolderLine() const {
    if (Fl::focus() != list_) return std::nullopt;
    const int line = list_->value();
    if (line <= 0) return std::nullopt;
    const std::string text = LineText(line);
    if (text.empty() || text.back() != '/') return std::nullopt;
    return text;
  }

  static void FolderTyped(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    std::string f = self->folderInput_->value();
    if (!f.empty() && f[0] == '~') {
      const char* home = std::getenv("HOME");
      if (home) f = std::string(home) + f.substr(1);
    }
    f = Normal(JoinPath(self->folder_, f));
    if (IsFolder(f))
      self->ShowFolder(f);
    else
      self->folderInput_->value(self->folder_.c_str());
  }
  static void UpClicked(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    self->ShowFolder(JoinPath(self->folder_, ".."));
  }
  static void ListClicked(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    const int line = self->list_->value();
    if (line <= 0) return;
    const std::string text = self->LineText(line);
    if (text.empty()) return;
    const bool folder = text.back() == '/';
    const bool twice = Fl::event_clicks() > 0 || Fl::event_key() == FL_Enter;
    if (folder) {
      if (twice) self->ShowFolder(JoinPath(self->folder_, text));
      return;
    }
    self->nameInput_->value(text.c_str());
    if (twice) self->Accept();
  }
  static void TypeChosen(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    self->ShowFolder(self->folder_);
  }
  static void OkClicked(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    // Return on a folder chosen in the list opens it, as a double click does.
    if (const auto folder = self->ChosenFolderLine()) {
      self->ShowFolder(JoinPath(self->folder_, *folder));
      return;
    }
    self->Accept();
  }
  static void Cancel(Fl_Widget*, void* data) {
    auto* self = static_cast<FileChooserWindow*>(data);
    self->result_.reset();
    self->win_->hide();
  }

  const FileDialogRequest& request_;
  bool save_;
  std::string title_;
  std::string folder_;
  std::vector<std::string> labels_;
  std::optional<std::string> result_;
  std::unique_ptr<FirstFocusWindow> win_;
  Fl_Input* folderInput_ = nullptr;
  ChooserList* list_ = nullptr;
  Fl_Box* note_ = nullptr;
  Fl_Input* nameInput_ = nullptr;
  Fl_Choice* typeChoice_ = nullptr;
  Fl_Return_Button* ok_ = nullptr;
};

class FltkBackend final : public DialogBackend {
 public:
  FltkBackend() {
    // The game's own chooser runs in FLTK's loop, so the modal tick keeps
    // going and the fonts below apply.
    SetupFltkFonts();
  }

  MsgResult Message(const std::string& caption, const std::string& text, MsgButtons buttons, MsgIcon icon) override {
    // Messages break their lines with CR LF; the box wants LF alone.
    std::string lines;
    lines.reserve(text.size());
    for (char c : text)
      if (c != '\r') lines += c;
    MessageWindow box(caption, lines, buttons, icon);
    return box.Run();
  }

  std::optional<std::string> OpenFile(const FileDialogRequest& request) override { return Choose(request, false); }

  std::optional<std::string> SaveFile(const FileDialogRequest& request) override { return Choose(request, true); }

 private:
  std::optional<std::string> Choose(const FileDialogRequest& request, bool save) {
    std::string folder = request.initialFolder;
    std::string name = request.fileName;
    // An offered name with a folder in it starts in that folder.
    if (const auto slash = name.rfind('/'); slash != std::string::npos) {
      folder = name.substr(0, slash + 1);
      name = name.substr(slash + 1);
    }
    for (;;) {
      FileChooserWindow chooser(request, save, folder, name);
      const std::optional<std::string> chosen = chooser.Run();
      if (!chosen || chosen->empty()) return std::nullopt;
      std::string path = *chosen;
      if (!FileExists(path)) path = WithDefaultExtension(path, request.defaultExtension);
      const auto slash = path.rfind('/');
      folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
      name = BaseName(path);
      // As on the system the game was made for, "must exist" binds only an
      // open dialog: a save dialog is there to make new files.
      if (!save && request.fileMustExist && !FileExists(path)) {
        Message(request.title.empty() ? "開く" : request.title,
                name + "\nファイルが見つかりません。\nファイル名を確認してください。", MsgButtons::Ok,
                MsgIcon::Warning);
        continue;
      }
      if (save && request.overwritePrompt && FileExists(path)) {
        const MsgResult answer =
            Message(request.title.empty() ? "名前を付けて保存" : request.title,
                    name + " は既に存在します。\n上書きしますか？", MsgButtons::YesNo, MsgIcon::Warning);
        if (answer != MsgResult::Yes) continue;
      }
      return path;
    }
  }
};

}  // namespace

namespace {

// The case-folded byte of an ASCII letter; other bytes as they are.
unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two names: -1, 0 or 1. Letters without regard to case, runs of
// digits by their value; between names equal so far, fewer leading zeros
// come first.
int CompareNames(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  int zeros = 0;  // the first difference in leading zeros
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t i0 = i, j0 = j;
      while (i0 < a.size() && a[i0] == '0') ++i0;
      while (j0 < b.size() && b[j0] == '0') ++j0;
      std::size_t i1 = i0, j1 = j0;
      while (i1 < a.size() && IsDigit(a[i1])) ++i1;
      while (j1 < b.size() && IsDigit(b[j1])) ++j1;
      if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0 ? -1 : 1;
      for (std::size_t k = 0; k < i1 - i0; ++k)
        if (a[i0 + k] != b[j0 + k]) return a[i0 + k] < b[j0 + k] ? -1 : 1;
      if (zeros == 0 && i0 - i != j0 - j) zeros = i0 - i < j0 - j ? -1 : 1;
      i = i1;
      j = j1;
      continue;
    }
    const unsigned char x = Folded(a[i]), y = Folded(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return zeros;
}

}  // namespace

bool ChooserNameLess(const std::string& a, const std::string& b) {
  const int c = CompareNames(a, b);
  return c != 0 ? c < 0 : a < b;  // names that differ only in case: a fixed order
}

ChooserListing ListChooserFolder(const std::string& folder, const std::string& pattern) {
  ChooserListing out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    out.readable = false;
    return out;
  }
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string n = it->path().filename().string();
    if (n.empty() || n[0] == '.') continue;  // hidden, as usual on the desktop
    std::error_code e2;
    if (it->is_directory(e2))
      out.folders.push_back(n);
    else if (fl_filename_match(n.c_str(), pattern.c_str()))
      out.files.push_back(n);
  }
  if (ec) out.readable = false;  // cut short: what was read is shown
  std::sort(out.folders.begin(), out.folders.end(), ChooserNameLess);
  std::sort(out.files.begin(), out.files.end(), ChooserNameLess);
  return out;
}

std::string FltkPattern(const std::string& patterns) {
  std::vector<std::string> exts;
  std::vector<std::string> others;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    auto end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(start, end - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?[{,", 2) == std::string::npos)
      exts.push_back(p.substr(2));
    else if (!p.empty())
      others.push_back(p);
    start = end + 1;
  }
  std::string out;
  if (exts.size() == 1) out = "*." + exts[0];
  if (exts.size() > 1) {
    out = "*.{";
    for (std::size_t i = 0; i < exts.size(); ++i) out += (i ? "," : "") + exts[i];
    out += "}";
  }
  if (!others.empty() && out.empty()) out = others.front();
  return out.empty() ? "*" : out;
}

std::string FilterLabel(const FileFilter& filter) {
  if (filter.description.empty()) return filter.patterns;
  bool shown = true;
  std::size_t start = 0;
  while (start <= filter.patterns.size()) {
    auto end = filter.patterns.find(';', start);
    if (end == std::string::npos) end = filter.patterns.size();
    std::string p = filter.patterns.substr(start, end - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (!p.empty() && filter.description.find(p) == std::string::npos) shown = false;
    start = end + 1;
  }
  return shown ? filter.description : filter.description + " (" + filter.patterns + ")";
}

std::string DefaultExtensionOf(const std::string& defaultExtension) {
  std::string e = defaultExtension.substr(0, defaultExtension.find(';'));
  if (e.compare(0, 1, "*") == 0) e.erase(0, 1);
  if (e.compare(0, 1, ".") == 0) e.erase(0, 1);
  if (e.find_first_of("*?/") != std::string::npos) return {};
  return e;
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  const std::string ext = DefaultExtensionOf(defaultExtension);
  if (ext.empty()) return path;
  const std::string name = BaseName(path);
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + ext;
}

void SetupFltkFonts() {
  // FLTK's standard faces have no Japanese; the IPA families do. The leading
  // character is the style: ' ' regular, 'B' bold, 'I' italic, 'P' bold
  // italic. The IPA families have no italic faces of their own: asked for
  // italic, the font library slants the upright ones, where a family of its
  // own choosing would have italics without Japanese. (FLTK keeps the names,
  // it does not copy them.)
  struct Face {
    Fl_Font font;
    const char* name;
  };
  static constexpr Face kFaces[] = {
      {FL_HELVETICA, " IPAGothic"},
      {FL_HELVETICA_BOLD, "BIPAGothic"},
      {FL_HELVETICA_ITALIC, "IIPAGothic"},
      {FL_HELVETICA_BOLD_ITALIC, "PIPAGothic"},
      {FL_COURIER, " IPAGothic"},
      {FL_COURIER_BOLD, "BIPAGothic"},
      {FL_COURIER_ITALIC, "IIPAGothic"},
      {FL_COURIER_BOLD_ITALIC, "PIPAGothic"},
      {FL_TIMES, " IPAMincho"},
      {FL_TIMES_BOLD, "BIPAMincho"},
      {FL_TIMES_ITALIC, "IIPAMincho"},
      {FL_TIMES_BOLD_ITALIC, "PIPAMincho"},
  };
  for (const Face& f : kFaces) Fl::set_font(f.font, f.name);
}

bool FltkDisplayAvailable() {
  static const bool available = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    fl_open_display(d);  // FLTK keeps it
    // FLTK sets its own error handler only on a connection it opens itself.
    GuardXErrors();
    // Every window of ours that FLTK shows takes drags as drops.
    WatchFltkDrops();
    // ...and notes the time of the player's keys and buttons.
    WatchFltkUserTime();
    return true;
  }();
  return available;
}

void SetProgramFltkWindow(Fl_Window& window) { SetProgramWindow(window.shown() ? fl_xid(&window) : 0); }

DialogBackend* FltkDialogBackend() {
  if (!FltkDisplayAvailable()) return nullptr;
  static FltkBackend backend;
  return &backend;
}

DialogBackend* RealDialogBackend() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return nullptr;
  return FltkDialogBackend();
}

}  // namespace plat
