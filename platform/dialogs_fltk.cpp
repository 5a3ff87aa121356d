#include "platform/dialogs_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <SDL.h>
#include <sys/stat.h>
// Xlib's macros would hide the game's own names.
#undef None
#undef Status

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/modal_timer.h"

namespace plat {

namespace {

bool FileExists(const std::string& path) {
  struct stat st{};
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
// game's own pump after the box), so the desktop does not take the game for
// hung.
struct TickWhileOpen {
  static void Fire(void*) {
    RunModalTick();
    Fl::repeat_timeout(ModalTimerInterval() / 1000.0, Fire);
  }
  static void Serve(void*) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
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

constexpr int kFontSize = 14;

class MessageWindow {
 public:
  MessageWindow(const std::string& caption, const std::string& text, MsgButtons buttons,
                MsgIcon icon)
      : caption_(caption), text_(LabelText(text)), buttons_(buttons) {
    fl_font(FL_HELVETICA, kFontSize);
    int tw = 400, th = 0;
    fl_measure(text_.c_str(), tw, th);
    tw = std::max(tw, 120);
    th = std::max(th, 40);
    const int iconW = icon == MsgIcon::None ? 0 : 60;
    const int w = std::max(20 + iconW + tw + 20, buttons == MsgButtons::YesNo ? 240 : 160);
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
        case MsgIcon::Error: b->label("!"); b->labelcolor(FL_RED); break;
        case MsgIcon::Warning: b->label("!"); b->labelcolor(FL_DARK_YELLOW); break;
        case MsgIcon::Information: b->label("i"); b->labelcolor(FL_BLUE); break;
        default: b->label("?"); b->labelcolor(FL_BLUE); break;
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
    TickWhileOpen ticking;
    win_->show();
    while (win_->shown()) Fl::wait();
    return result_;
  }

 private:
  static void Answer(Fl_Widget* w, void* data) {
    auto* self = static_cast<MessageWindow*>(data);
    self->result_ = w == self->yesButton_ ? MsgResult::Yes
                    : w == self->noButton_ ? MsgResult::No
                                           : MsgResult::Ok;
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

std::string FltkFilter(const std::vector<FileFilter>& filters) {
  std::string out;
  for (const FileFilter& f : filters) {
    if (!out.empty()) out += '\n';
    // A tab or newline in the name would end the entry early.
    std::string name = f.description;
    std::replace(name.begin(), name.end(), '\t', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    out += name + '\t' + FltkPattern(f.patterns);
  }
  return out;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FltkBackend final : public DialogBackend {
 public:
  FltkBackend() {
    SetupFltkFonts();
    // FLTK's own chooser, not GTK's: it runs in FLTK's loop, so the modal
    // tick keeps going and the fonts above apply.
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  }

  MsgResult Message(const std::string& caption, const std::string& text, MsgButtons buttons,
                    MsgIcon icon) override {
    // Messages break their lines with CR LF; the box wants LF alone.
    std::string lines;
    lines.reserve(text.size());
    for (char c : text)
      if (c != '\r') lines += c;
    MessageWindow box(caption, lines, buttons, icon);
    return box.Run();
  }

  std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
    return Choose(request, false);
  }

  std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
    return Choose(request, true);
  }

 private:
  std::optional<std::string> Choose(const FileDialogRequest& request, bool save) {
    std::string folder = request.initialFolder;
    std::string name = request.fileName;
    for (;;) {
      Fl_Native_File_Chooser chooser(save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                          : Fl_Native_File_Chooser::BROWSE_FILE);
      chooser.title(request.title.empty() ? nullptr : request.title.c_str());
      const std::string filter = FltkFilter(request.filters);
      if (!filter.empty()) {
        chooser.filter(filter.c_str());
        if (request.filterIndex >= 0 && request.filterIndex < static_cast<int>(request.filters.size()))
          chooser.filter_value(request.filterIndex);
      }
      if (!folder.empty()) chooser.directory(folder.c_str());
      // A bare name would be taken in the current folder, not the start folder.
      std::string preset = name;
      if (!preset.empty() && preset.find('/') == std::string::npos && !folder.empty())
        preset = folder + (folder.back() == '/' ? "" : "/") + preset;
      if (!preset.empty()) chooser.preset_file(preset.c_str());
      int r;
      {
        TickWhileOpen ticking;
        r = chooser.show();
      }
      if (r != 0 || !chooser.filename() || !chooser.filename()[0]) return std::nullopt;
      std::string path = chooser.filename();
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
  // character is the style: ' ' regular, 'B' bold.
  Fl::set_font(FL_HELVETICA, " IPAGothic");
  Fl::set_font(FL_HELVETICA_BOLD, "BIPAGothic");
  Fl::set_font(FL_COURIER, " IPAGothic");
  Fl::set_font(FL_COURIER_BOLD, "BIPAGothic");
  Fl::set_font(FL_TIMES, " IPAMincho");
  Fl::set_font(FL_TIMES_BOLD, "BIPAMincho");
}

bool FltkDisplayAvailable() {
  static const bool available = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    fl_open_display(d);  // FLTK keeps it
    return true;
  }();
  return available;
}

DialogBackend* FltkDialogBackend() {
  if (!FltkDisplayAvailable()) return nullptr;
  static FltkBackend backend;
  return &backend;
}

DialogBackend* RealDialogBackend() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return nullptr;
  return FltkDialogBackend();
}

}  // namespace plat
