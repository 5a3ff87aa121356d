/*
 * Builds the stage editor's FLTK window and keeps it in step with the global `Editor` state. Each
 * widget callback calls a model handler, then `Sync`, which copies `Editor.Controls` back onto the
 * widgets. The picture widgets paint the model's bitmaps, and they repaint only when
 * `Editor.DisplayVersion` has moved. A 0.2-second FLTK timeout, which the model switches on
 * through `EnableTimer`, drives `TForm1::Tick` until the model asks to quit. `RunEditorProgram`
 * takes the shared editor lock, clears leftovers when it runs alone, runs `FormCreate` and then
 * `Show`, and loops until the window is hidden.
 */
#include "editor/editor_form.h"

#include <array>
#include <cstdio>

#include "editor/editor_files.h"
#include "editor/editor_model.h"
#include "editor/editor_music.h"
#include "editor/editor_program.h"
#include "editor/editor_state.h"
#include "files/leftovers.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "platform/dialogs_fltk.h"
#include "platform/fltk_drop_protocol.h"
#include "platform/fltk_drops.h"
#include "platform/fltk_keys.h"
#include "platform/instance_lock.h"
#include "platform/sjis.h"

// FLTK last: its X11 headers define names such as None.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

namespace {

// The window's fixed client size; `size_range` later sets both its minimum and its maximum to
// these values, so the user can't resize it.
constexpr int kClientWidth = 874;
constexpr int kClientHeight = 630;
constexpr int kFontSize = 12;
// Seconds between timer ticks, used by both `add_timeout` and `repeat_timeout`.
constexpr double kTimerInterval = 0.2;
// The floor-kind group box, which lies over the palette's lower right corner.
constexpr int kFloorGroupX = 526, kFloorGroupY = 524;

// The form that `Sync` and the drop callback reach. The `TForm1` constructor sets it, and the
// destructor clears it only if it still points at that form.
TForm1* gForm = nullptr;

// The window that holds the keyboard focus, or nothing when another
// program's window is active.
const void* CurrentActiveWindow() {
  Fl_Widget* f = Fl::focus();
  if (!f) return nullptr;
  // A focused widget with no top window is returned as itself, so the result is non-null whenever
  // FLTK has any focus widget.
  return f->top_window() ? static_cast<const void*>(f->top_window()) : static_cast<const void*>(f);
}

// A menu label shown as it is: '&' and '/' have meanings in FLTK menus.
std::string MenuLabel(const char* text) {
  std::string out;
  // Each special character is escaped rather than dropped. For example, "A/B" becomes "A\/B", so
  // `Fl_Choice::add` makes one item instead of a submenu "A" holding "B".
  for (const char* p = text; *p; ++p) {
    if (*p == '&')
      out += "&&";
    else if (*p == '/')
      out += "\\/";
    else if (*p == '\\')
      out += "\\\\";
    else
      out += *p;
  }
  return out;
}

// Does nothing when no form exists. Every callback ends with this call, so a change the model
// makes shows at once.
void Sync() {
  if (gForm) gForm->SyncControls();
}

// A picture control showing one of the editor's bitmaps.
class TPictureView : public Fl_Widget {
 public:
  // Keeps only a reference to the bitmap, so the bitmap must outlive the view.
  TPictureView(int x, int y, int w, int h, const plat::Bitmap& picture) : Fl_Widget(x, y, w, h), picture_(picture) {}

  // Converts the area covered by both the widget and the bitmap into a packed three-byte buffer on
  // every draw. For example, a 640x480 view over a 640x480 bitmap fills 921600 bytes.
  void draw() override {
    const int w = std::min(this->w(), picture_.width);
    const int h = std::min(this->h(), picture_.height);
    rgb_.resize(static_cast<std::size_t>(w) * h * 3);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        const plat::Colour c = picture_.At(xx, yy);
        unsigned char* p = &rgb_[(static_cast<std::size_t>(yy) * w + xx) * 3];
        // The colour's low byte becomes the first of the three bytes per pixel that
        // `fl_draw_image` reads.
        p[0] = c & 255;
        p[1] = (c >> 8) & 255;
        p[2] = (c >> 16) & 255;
      }
    // A zero-sized widget or bitmap draws nothing instead of passing an empty buffer.
    if (w > 0 && h > 0) fl_draw_image(rgb_.data(), x(), y(), w, h, 3);
  }

 protected:
  const plat::Bitmap& picture_;
  // Kept as a member so its storage is reused from one draw to the next.
  std::vector<unsigned char> rgb_;
};

TMouseButton ButtonOf(int b) {
  // Any button other than left or right is reported as Middle.
  return b == FL_LEFT_MOUSE ? TMouseButton::Left : b == FL_RIGHT_MOUSE ? TMouseButton::Right : TMouseButton::Middle;
}

class TDisplayView final : public TPictureView {
 public:
  using TPictureView::TPictureView;
  // Returning 1 for `FL_ENTER` and `FL_PUSH` is what makes FLTK send this widget the moves, drags
  // and release that follow.
  int handle(int event) override {
    switch (event) {
      // Coming in over the map is a move like any other: the cursor cell
      // follows the pointer before a click can act on it.
      case FL_ENTER:
      case FL_MOVE:
      case FL_DRAG:
        FollowPointer();
        Sync();
        return 1;
      case FL_PUSH:
        FollowPointer();
        // On a double click the double-click handler runs first. It sets `DblClickGuard`, so the
        // mouse-down call below, which still runs, does nothing for the left button.
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() > 0) {
          picDisplayDblClick();
          Sync();
        }
        picDisplayMouseDown(ButtonOf(Fl::event_button()));
        Sync();
        return 1;
      case FL_RELEASE:
        FollowPointer();
        picDisplayMouseUp(ButtonOf(Fl::event_button()));
        Sync();
        return 1;
      default: return TPictureView::handle(event);
    }
  }

 private:
  // Tells the model where the pointer is, unless it already knows: every
  // event over the map moves the cursor cell before it acts.
  void FollowPointer() {
    // Coordinates relative to the map picture's top-left corner.
    const int px = Fl::event_x() - x(), py = Fl::event_y() - y();
    const bool motion = Fl::event() != FL_PUSH && Fl::event() != FL_RELEASE;
    // Moves, drags and enters always report. A press or release reports only if the pointer has
    // moved since the last report, so a click where the pointer already is doesn't repeat the
    // move.
    if (motion || px != lastX_ || py != lastY_) picDisplayMouseMove(px, py);
    lastX_ = px;
    lastY_ = py;
  }
  // Starting at -1 makes the first press always report its position.
  int lastX_ = -1, lastY_ = -1;
};

// The palette, which the floor-kind group box partly covers: the palette
// never paints over the box.
class TPartsView final : public TPictureView {
 public:
  TPartsView(int x, int y, int w, int h, const plat::Bitmap& picture, int coverX, int coverY)
      : TPictureView(x, y, w, h, picture), coverX_(coverX), coverY_(coverY) {}

  // With the palette at x 8 and the box at (526, 524), the first clip is 518 px wide and the full
  // 65 px high. The second starts at 526, is 59 px wide and is 38 px high.
  void draw() override {
    // Left of the box the whole height, above it the rest of the width.
    fl_push_clip(x(), y(), coverX_ - x(), h());
    TPictureView::draw();
    fl_pop_clip();
    fl_push_clip(coverX_, y(), x() + w() - coverX_, coverY_ - y());
    TPictureView::draw();
    fl_pop_clip();
  }

  // Enter, move and press all update the hover cell. A selection happens only on release, and only
  // while the pointer is still over the palette; drags fall through to the default handling.
  int handle(int event) override {
    switch (event) {
      case FL_ENTER:
      case FL_MOVE:
        picPartsMouseMove(Fl::event_x() - x(), Fl::event_y() - y());
        Sync();
        return 1;
      case FL_PUSH:
        picPartsMouseMove(Fl::event_x() - x(), Fl::event_y() - y());
        Sync();
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(this)) {
          picPartsClick();
          Sync();
        }
        return 1;
      default: return TPictureView::handle(event);
    }
  }

 private:
  int coverX_, coverY_;
};

// One caption and its variant group. The constructor lays out `kVariantGroups` in two columns,
// even indices on the left, one row per pair.
struct TGroupLayout {
  const char* caption;
  TVariantGroup group;
};
// The fourteen variant groups below the type groups, left column first in
// each row.
constexpr std::array<TGroupLayout, 14> kVariantGroups = {{
    {"バルーン", vgBalloon},
    {"コンベアブロック", vgConveyor},
    {"キー", vgKey},
    {"マジカルボール", vgMagicBall},
    {"アイスブロック", vgIce},
    {"バリアブロック", vgBarrier},
    {"梯子", vgLadder},
    {"縄梯子", vgRopeLadder},
    {"禁止・封印床", vgForbiddenSealed},
    {"雲", vgCloud},
    {"スイッチ", vgSwitch},
    {"ON/OFFブロック", vgOnOff},
    {"上昇気流", vgUpdraft},
    {"コンベア反転", vgConveyorReverser},
}};

}  // namespace

// Built with the window as FLTK's current group, so the member picture views and every widget
// created with `new` in the constructor become its children until `end()`.
class TForm1::TFormWindow final : public Fl_Double_Window {
 public:
  explicit TFormWindow(TForm1& form)
      : Fl_Double_Window(kClientWidth, kClientHeight, kEditorTitle),
        form_(form),
        display_(0, 0, 640, 480, Editor.picDisplay),
        parts_(8, 486, 577, 65, Editor.picParts, kFloorGroupX, kFloorGroupY),
        selected_(600, 486, 33, 33, Editor.picSelectedParts),
        selectedFrame_(600, 486, 32, 33) {
    color(FL_BLACK);
    selectedFrame_.box(FL_BORDER_FRAME);
    selectedFrame_.color(FL_GREEN);
    // Shows `Controls.Label5`, the stage's clear-state line. `SyncControls` replaces its text.
    label5_ = new Fl_Box(16, 559, 400, 14);
    label5_->labelcolor(FL_WHITE);
    label5_->labelsize(kFontSize);
    label5_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

    Group(648, 4, 102, 48, "ロード/セーブ");
    Button(652, 20, 46, 26, "ロード", [] { cmdLoadClick(); });
    Button(700, 20, 46, 26, "セーブ", [] { cmdSaveClick(); });
    Group(756, 3, 109, 48, "マップのシフト");
    Button(760, 20, 25, 26, "↑", [] { ShiftMap(TShift::Up); });
    Button(786, 20, 25, 26, "↓", [] { ShiftMap(TShift::Down); });
    Button(812, 20, 25, 26, "←", [] { ShiftMap(TShift::Left); });
    Button(838, 20, 25, 26, "→", [] { ShiftMap(TShift::Right); });

    Group(648, 57, 217, 49, "キャラクタ");
    // The entry index is the stage character times 2 plus the start facing, which is how
    // `ComboBox4Change` splits it.
    comboBox4_ = Choice(654, 76, 205, 22, std::vector<const char*>(kCharacterNames.begin(), kCharacterNames.end()),
                        [](int i) { ComboBox4Change(i); });

    std::vector<std::string> backTypes, blockTypes;
    // Names "Type1" to "Type20" and "Type1" to "Type18". They match the 0..19 and 0..17 ranges
    // that `ComboBox1Change` and `ComboBox2Change` accept.
    for (int i = 1; i <= 20; ++i) backTypes.push_back("Type" + std::to_string(i));
    for (int i = 1; i <= 18; ++i) blockTypes.push_back("Type" + std::to_string(i));
    Group(648, 111, 105, 72, "背景");
    // `Ptrs` points into `backTypes`, which lives until the end of the constructor; `Choice` uses
    // the pointers only while it adds the entries.
    comboBox1_ = Choice(652, 128, 97, 22, Ptrs(backTypes), [](int i) { ComboBox1Change(i); });
    Counter(652, 155, vgBack);
    Group(760, 111, 105, 72, "ブロック");
    comboBox2_ = Choice(764, 128, 97, 22, Ptrs(blockTypes), [](int i) { ComboBox2Change(i); });
    Counter(764, 155, vgBlock);
    for (std::size_t i = 0; i < kVariantGroups.size(); ++i) {
      // For example, i = 3 gives column x 760 and row 1, so y = 188 + 48 = 236.
      const int gx = i % 2 == 0 ? 648 : 760;
      const int gy = 188 + 48 * static_cast<int>(i / 2);
      Group(gx, gy, 105, 43, kVariantGroups[i].caption);
      Counter(gx + 4, gy + 16, kVariantGroups[i].group);
    }

    // Placed at the same corner that `TPartsView` leaves unpainted.
    Group(kFloorGroupX, kFloorGroupY, 71, 48, "床・外壁");
    comboBox5_ = Choice(529, 542, 65, 22, std::vector<const char*>(kFloorKindNames.begin(), kFloorKindNames.end()),
                        [](int i) { ComboBox5Change(i); });
    Group(602, 524, 263, 48, "Music");
    comboBox3_ = Choice(606, 542, 146, 22, std::vector<const char*>(kMusicItems.begin(), kMusicItems.end()),
                        [](int i) { ComboBox3Change(i); });
    Button(756, 542, 26, 22, "⇒", [] { Button11Click(); });
    Button(784, 542, 26, 22, "■", [] { Button12Click(); });
    checkBox1_ = new Fl_Check_Button(812, 542, 52, 22, "LOOP");
    Style(checkBox1_);
    checkBox1_->callback([](Fl_Widget* w, void*) {
      // The check box writes straight into the model, since no model handler exists for it.
      Editor.Controls.CheckBox1 = static_cast<Fl_Check_Button*>(w)->value() != 0;
      Sync();
    });

    Group(8, 577, 188, 44, "マップ初期化");
    Button(12, 594, 70, 24, "初期化", [] { Button13Click(); });
    checkBox2_ = new Fl_Check_Button(86, 594, 108, 24, "床・外壁を含む");
    Style(checkBox2_);
    // Shown checked at start. The callback only copies the box into `Controls.CheckBox2`, which
    // `Button13Click` reads.
    checkBox2_->value(1);
    checkBox2_->callback(
        [](Fl_Widget* w, void*) { Editor.Controls.CheckBox2 = static_cast<Fl_Check_Button*>(w)->value() != 0; });
    Group(203, 577, 211, 44, "ステージ制作者名");
    // The maker box allows 30 Shift-JIS bytes and the one-phrase box 56; the callback applies
    // these limits from its phrase flag.
    edit2_ = Input(207, 594, 203, 24, 30, false);
    Group(421, 577, 444, 44, "One-Phrase");
    edit1_ = Input(425, 594, 360, 24, 56, true);
    Button(789, 594, 72, 24, "Ph-Check", [] { Button10Click(); });
    end();
    size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
    // The close button goes through `WindowClosed`, which asks the model first.
    callback(WindowClosed, &form_);
  }

  int handle(int event) override {
    // Esc is the timer's question (TakeEsc), not a close.
    if ((event == FL_KEYDOWN || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) return 1;
    // A drag-and-drop event is handled before the window's normal dispatch.
    if (drops_.HandleEvent(*this, event)) return 1;
    return Fl_Double_Window::handle(event);
  }

  // Esc pressed in this window since the last call. Only a press made
  // while the form has the keyboard counts: not one in another window (the
  // game's pause key, a dialog's cancel), even while that key is still
  // held when the form gets the keyboard back.
  bool TakeEsc() { return plat::TakeKeyPress(); }

  void SyncControls() {
    const TEditorControls& c = Editor.Controls;
    // A label is copied only when the model text differs, and `copy_label` keeps its own copy
    // because the model string may change later.
    if (label5_->label() == nullptr || c.Label5 != label5_->label()) label5_->copy_label(c.Label5.c_str());
    for (int g = 0; g < VariantGroupCount; ++g)
      if (counters_[g] && (counters_[g]->label() == nullptr || c.Counters[g] != counters_[g]->label()))
        counters_[g]->copy_label(c.Counters[g].c_str());
    SetChoice(comboBox1_, c.ComboBox1);
    SetChoice(comboBox2_, c.ComboBox2);
    SetChoice(comboBox3_, c.ComboBox3);
    SetChoice(comboBox4_, c.ComboBox4);
    SetChoice(comboBox5_, c.ComboBox5);
    if (c.Edit1 != edit1_->value()) edit1_->value(c.Edit1.c_str());
    if (c.Edit2 != edit2_->value()) edit2_->value(c.Edit2.c_str());
    checkBox1_->value(c.CheckBox1 ? 1 : 0);
    checkBox2_->value(c.CheckBox2 ? 1 : 0);
    // `DisplayVersion` goes up on every drawing step in the model, so the pictures are redrawn
    // only when something was drawn since the last sync.
    if (Editor.DisplayVersion != shownVersion_) {
      shownVersion_ = Editor.DisplayVersion;
      display_.redraw();
      parts_.redraw();
      selected_.redraw();
      selectedFrame_.redraw();
    }
  }

  void RepaintAll() {
    // Records the version it repaints, so the next `SyncControls` doesn't queue the same redraw
    // again.
    shownVersion_ = Editor.DisplayVersion;
    redraw();
  }

 private:
  using Action = void (*)();
  using IndexAction = void (*)(int);

  static void Style(Fl_Widget* w) {
    w->labelsize(kFontSize);
    w->labelcolor(FL_WHITE);
  }

  static std::vector<const char*> Ptrs(const std::vector<std::string>& v) {
    std::vector<const char*> out;
    for (const auto& s : v) out.push_back(s.c_str());
    return out;
  }

  void Group(int x, int y, int w, int h, const char* caption) {
    auto* b = new Fl_Box(FL_ENGRAVED_FRAME, x, y, w, h, caption);
    b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    Style(b);
  }

  // The captureless lambda is converted to a plain function pointer, carried through FLTK's
  // `void*` user data and cast back in the shared callback.
  void Button(int x, int y, int w, int h, const char* caption, Action action) {
    auto* b = new Fl_Button(x, y, w, h, caption);
    b->labelsize(kFontSize);
    b->callback(
        [](Fl_Widget*, void* a) {
          reinterpret_cast<Action>(a)();
          Sync();
        },
        reinterpret_cast<void*>(action));
  }

  Fl_Choice* Choice(int x, int y, int w, int h, const std::vector<const char*>& items, IndexAction action) {
    auto* c = new Fl_Choice(x, y, w, h);
    c->textsize(kFontSize);
    for (const char* item : items) c->add(MenuLabel(item).c_str());
    // The first entry is selected until `SyncControls` sets the model's index.
    c->value(0);
    c->callback(
        [](Fl_Widget* w, void* a) {
          reinterpret_cast<IndexAction>(a)(static_cast<Fl_Choice*>(w)->value());
          Sync();
        },
        reinterpret_cast<void*>(action));
    return c;
  }

  void Counter(int x, int y, TVariantGroup group) {
    // One slot per group in static storage, so each button's user-data pointer stays valid for as
    // long as the buttons exist.
    static std::array<TVariantGroup, VariantGroupCount> ids{};
    ids[group] = group;
    auto* minus = new Fl_Button(x, y, 24, 22, "-");
    minus->labelsize(kFontSize);
    minus->callback(
        [](Fl_Widget*, void* g) {
          VariantButtonClick(*static_cast<TVariantGroup*>(g), false);
          Sync();
        },
        &ids[group]);
    auto* label = new Fl_Box(x + 25, y, 48, 22);
    Style(label);
    // Stored so that `SyncControls` can show `Controls.Counters[group]` on this label.
    counters_[group] = label;
    auto* plus = new Fl_Button(x + 74, y, 24, 22, "+");
    plus->labelsize(kFontSize);
    plus->callback(
        [](Fl_Widget*, void* g) {
          VariantButtonClick(*static_cast<TVariantGroup*>(g), true);
          Sync();
        },
        &ids[group]);
  }

  Fl_Input* Input(int x, int y, int w, int h, int limit, bool phrase) {
    auto* in = new Fl_Input(x, y, w, h);
    in->textsize(kFontSize);
    // The callback runs on every edit, not only when the box loses focus.
    in->when(FL_WHEN_CHANGED);
    in->callback(
        [](Fl_Widget* w, void* p) {
          auto* input = static_cast<Fl_Input*>(w);
          // A non-null user-data pointer marks the one-phrase box; null marks the maker box.
          const bool isPhrase = p != nullptr;
          const std::string& before = isPhrase ? Editor.Controls.Edit1 : Editor.Controls.Edit2;
          // The limits count Shift-JIS bytes: a full-width character counts 2.
          int cursor = 0;
          const std::string typed = input->value();
          // Keeps the text the user kept and trims what was just typed or pasted until the
          // Shift-JIS size fits the limit. The cursor is then placed after the kept part.
          const std::string text = FitEditText(before, typed, isPhrase ? 56 : 30, cursor);
          if (text != typed) {
            input->value(text.c_str());
            input->position(cursor, cursor);
          }
          // If nothing survives the trim, for example a paste that was dropped entirely, the model
          // isn't told and isn't marked modified.
          if (text == before) return;
          if (isPhrase)
            Edit1Change(text);
          else
            Edit2Change(text);
          Sync();
        },
        phrase ? static_cast<void*>(this) : nullptr);
    (void)limit;
    return in;
  }

  static void SetChoice(Fl_Choice* c, int index) {
    // `Fl_Menu_::size()` counts the terminating empty item, so the valid indices are 0 to `size()
    // - 2`. An index outside that range leaves the choice as it is.
    if (c && index >= 0 && index < c->size() - 1 && c->value() != index) c->value(index);
  }

  static void WindowClosed(Fl_Widget* w, void* form) {
    // Esc is the timer's question, not a close.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    (void)form;
    // Hiding the window ends the `Fl::wait` loop in `RunEditorProgram`.
    if (FormCloseQuery()) w->hide();
  }

  static void Dropped(const std::string& text) {
    // The raise callback checks `gForm`, so it is harmless if the form is gone by then.
    DropStageFiles(EditorDroppedPaths(text), [] {
      if (gForm) gForm->BringToFront();
    });
    Sync();
  }

  TForm1& form_;
  TDisplayView display_;
  TPartsView parts_;
  TPictureView selected_;
  Fl_Box selectedFrame_;  // drawn over the selected part
  Fl_Box* label5_ = nullptr;
  std::array<Fl_Box*, VariantGroupCount> counters_{};
  Fl_Choice* comboBox1_ = nullptr;
  Fl_Choice* comboBox2_ = nullptr;
  Fl_Choice* comboBox3_ = nullptr;
  Fl_Choice* comboBox4_ = nullptr;
  Fl_Choice* comboBox5_ = nullptr;
  Fl_Check_Button* checkBox1_ = nullptr;
  Fl_Check_Button* checkBox2_ = nullptr;
  Fl_Input* edit1_ = nullptr;
  Fl_Input* edit2_ = nullptr;
  plat::TFltkDropTarget drops_{Dropped};
  // No version equals this start value in practice, so the first `SyncControls` redraws all four
  // pictures.
  unsigned shownVersion_ = ~0u;
};

// The probe defaults to the real FLTK focus. Tests may swap it before calling `Tick`.
TForm1::TForm1() : ActiveWindowProbe(CurrentActiveWindow), window_(std::make_unique<TFormWindow>(*this)) {
  gForm = this;
}

TForm1::~TForm1() {
  // Stops the timer and clears the `Editor` hooks that point at this window, so nothing calls into
  // widgets that are about to be destroyed.
  if (timerOn_) Fl::remove_timeout(TimerTick, this);
  if (gForm == this) gForm = nullptr;
  Editor.PumpMessages = nullptr;
  Editor.EditorWindow = nullptr;
  Editor.ActiveWindow = nullptr;
}

Fl_Double_Window& TForm1::Window() { return *window_; }

bool TForm1::FormCreate(const std::vector<std::string>& args, bool sound) {
  // Set before start-up runs, so the model already has the window while `EditorFormCreate` works.
  Editor.EditorWindow = window_.get();
  Editor.ActiveWindow = window_.get();
  TEditorStartOptions options;
  options.Sound = sound;
  // The model calls this to start ticking. `timerOn_` makes a second call do nothing, and any Esc
  // press left over from start-up is dropped first.
  options.EnableTimer = [this] {
    if (timerOn_) return;
    // An Esc pressed before this point does not count.
    window_->TakeEsc();
    Fl::add_timeout(kTimerInterval, TimerTick, this);
    timerOn_ = true;
  };
  const bool ok = EditorFormCreate(args, options);
  // A start-up that ends the program also stops a timer it had started.
  if (!ok && timerOn_) {
    Fl::remove_timeout(TimerTick, this);
    timerOn_ = false;
  }
  SyncControls();
  return ok;
}

void TForm1::SyncControls() { window_->SyncControls(); }

void TForm1::Tick() {
  // Only an Esc pressed since the previous tick counts for this one.
  const bool esc = window_->TakeEsc();
  const TTimerOutcome outcome = Timer1Timer(esc, ActiveWindowProbe ? ActiveWindowProbe() : nullptr);
  if (outcome == TTimerOutcome::Repaint) window_->RepaintAll();
  if (outcome == TTimerOutcome::Quit) {
    quit_ = true;
    window_->hide();
  }
  // Drops any Esc pressed while `Timer1Timer` ran, so it isn't taken as a new press at the next
  // tick.
  window_->TakeEsc();
  SyncControls();
}

void TForm1::TimerTick(void* self) {
  auto* form = static_cast<TForm1*>(self);
  form->Tick();
  // `repeat_timeout` schedules from the previous due time, which keeps the ticks evenly spaced.
  // After a quit the timer isn't renewed and `timerOn_` is cleared.
  if (!form->quit_)
    Fl::repeat_timeout(kTimerInterval, TimerTick, self);
  else
    form->timerOn_ = false;
}

void TForm1::Show() {
  // Centres the window on the screen before showing it.
  window_->position((Fl::w() - window_->w()) / 2, (Fl::h() - window_->h()) / 2);
  plat::WatchFltkDrops();
  window_->show();
  plat::SetProgramFltkWindow(*window_);
  plat::WatchKeyPresses(*window_, FL_Escape);
  Editor.EditorWindow = window_.get();
  Editor.ActiveWindow = window_.get();
  // Lets the model process pending FLTK events during long work.
  Editor.PumpMessages = [] { Fl::check(); };
}

void TForm1::BringToFront() {
  // Calling `show()` on a window that is already shown raises it; a hidden window is left hidden.
  if (window_->shown()) window_->show();
}

int RunEditorProgram(const std::vector<std::string>& args) {
  // Any number of editors may run; the one that finds no other removes what
  // cut-short saves of the editor left, before it can save anything itself,
  // and then lets later editors in.
  EnsureSaveFolder();
  plat::SharedInstanceLock editors(EditorLockName, Paths.SaveFolder);
  if (editors.Alone()) RemoveLeftovers(Paths.SaveFolder, EditorSaveNames);
  editors.Share();
  plat::SetupFltkFonts();
  const bool display = plat::FltkDisplayAvailable();
  int status = 0;
  {
    // The form is destroyed at the end of this block, which clears the `Editor` hooks before
    // `EditorFormDestroy` runs.
    TForm1 form;
    Editor.PumpMessages = [] { Fl::check(); };
    // Start-up runs even without a display, so a failed start-up and a missing display both give
    // exit status 1.
    if (!form.FormCreate(args)) {
      status = 1;
    } else if (!display) {
      std::fprintf(stderr, "brimax_edit: no display to show the window on\n");
      status = 1;
    } else {
      form.Show();
      form.SyncControls();
      while (form.Window().shown()) Fl::wait();
    }
  }
  EditorFormDestroy();
  return status;
}
