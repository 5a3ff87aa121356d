#include "converter/converter_form.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <array>
#include <cstdio>

#include "converter/conversion.h"
#include "converter/converter_state.h"
#include "converter/folder_store.h"
#include "files/leftovers.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "platform/dialogs.h"
#include "platform/dialogs_fltk.h"
#include "platform/fltk_drop_protocol.h"
#include "platform/fltk_drops.h"
#include "platform/instance_lock.h"

namespace {

constexpr int kClientWidth = 236;
constexpr int kClientHeight = 107;
constexpr int kFontSize = 11;
constexpr double kTimerInterval = 0.2;

// The window that holds the keyboard focus, or nothing when another
// program's window is active.
const void* CurrentActiveWindow() {
  Fl_Widget* f = Fl::focus();
  if (!f) return nullptr;
  return f->top_window() ? static_cast<const void*>(f->top_window()) : static_cast<const void*>(f);
}

}  // namespace

// The form's window: takes drops of files.
class TForm1::TFormWindow final : public Fl_Double_Window {
 public:
  explicit TFormWindow(TForm1& form)
      : Fl_Double_Window(kClientWidth, kClientHeight, kConverterCaption),
        form_(form),
        button_(80, 40, 75, 25, "Rpy ⇒ Tvm") {
    end();
    button_.labelfont(FL_HELVETICA);
    button_.labelsize(kFontSize);
    button_.callback(ButtonClicked, &form_);
    iconlabel(kConverterStartupCaption);
    // A fixed border: the window keeps its size.
    size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
  }

  int handle(int event) override {
    if (drops_.HandleEvent(*this, event)) return 1;
    return Fl_Double_Window::handle(event);
  }

 private:
  static void ButtonClicked(Fl_Widget*, void* form) { static_cast<TForm1*>(form)->Button1Click(); }

  TForm1& form_;
  Fl_Button button_;
  // Converted after the drop has finished, not inside its transfer.
  plat::TFltkDropTarget drops_{[this](const std::string& text) { form_.WMDropFiles(DroppedPaths(text)); }};
};

TForm1::TForm1() : ActiveWindowProbe(CurrentActiveWindow), window_(std::make_unique<TFormWindow>(*this)) {}

TForm1::~TForm1() {
  if (timerOn_) Fl::remove_timeout(TimerTick, this);
  Converter.PumpMessages = nullptr;
  Converter.ConverterWindow = nullptr;
  Converter.ActiveWindow = nullptr;
}

Fl_Double_Window& TForm1::Window() { return *window_; }

void TForm1::FormCreate(const std::vector<std::string>& args) {
  // Every path is built from the program's folder; the window takes drops.
  EnsureSaveFolder();
  if (!timerOn_) {
    Fl::add_timeout(kTimerInterval, TimerTick, this);
    timerOn_ = true;
  }
  Converter.WasInactive = 0;
  Converter.ConverterWindow = window_.get();
  Converter.ActiveWindow = window_.get();
  LoadConverterFolderMemory();
  if (args.size() == 1) {
    ConvertReplayFile(args[0]);
  } else if (args.size() > 1) {
    plat::MessageBox(kConverterCaption, kMsgManyFiles);
  }
}

void TForm1::Button1Click() { ConvertReplayByDialog(); }

bool TForm1::Timer1Timer() {
  Converter.ActiveWindow = ActiveWindowProbe ? ActiveWindowProbe() : nullptr;
  if (Converter.ActiveWindow == Converter.ConverterWindow) {
    if (Converter.WasInactive == 1) {
      window_->redraw();
      Converter.WasInactive = 0;
      return true;
    }
  } else if (Converter.WasInactive == 0) {
    Converter.WasInactive = 1;
  }
  return false;
}

void TForm1::TimerTick(void* self) {
  static_cast<TForm1*>(self)->Timer1Timer();
  Fl::repeat_timeout(kTimerInterval, TimerTick, self);
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
  if (paths.size() == 1) {
    ConvertReplayFile(paths[0]);
    BringToFront();
    return;
  }
  BringToFront();
  plat::MessageBox(kConverterCaption, kMsgManyFiles);
}

void TForm1::Show() {
  window_->position((Fl::w() - window_->w()) / 2, (Fl::h() - window_->h()) / 2);
  plat::WatchFltkDrops();
  window_->show();
  plat::SetProgramFltkWindow(*window_);
  Converter.PumpMessages = [] { Fl::check(); };
}

void TForm1::BringToFront() {
  if (window_->shown()) window_->show();
}

int RunConverterProgram(const std::vector<std::string>& args, const std::string& lockFolder) {
  plat::InstanceLock lock(kConverterLockName, lockFolder);
  // Only another running converter refuses the start; a lock file that
  // cannot be made does not.
  if (lock.Busy()) {
    plat::MessageBox(kConverterStartupCaption, kMsgSecondInstance, plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return 1;
  }
  // Every converter on this save folder holds its save-folder lock for its
  // run. The only one running, for this user and for every other, removes
  // what its cut-short saves left.
  EnsureSaveFolder();
  plat::SharedInstanceLock saves(ConverterSavesLockName, Paths.SaveFolder);
  if (lock.Held() && saves.Alone())
    RemoveLeftovers(Paths.SaveFolder, std::array<const char*, 1>{kConverterFolderMemoryName});
  saves.Share();
  plat::SetupFltkFonts();
  // The dialogs and the window share one connection to the display.
  const bool display = plat::FltkDisplayAvailable();
  TForm1 form;
  form.FormCreate(args);
  if (!display) {
    std::fprintf(stderr, "rpy_to_tvm: no display to show the window on\n");
    return 1;
  }
  form.Show();
  while (form.Window().shown()) Fl::wait();
  return 0;
}
