#include "platform/fltk_drops.h"

#include <string_view>

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

#include "platform/dialog_owner.h"

namespace plat {

namespace {
constexpr double kWhileBoxOpen = 0.05;  // seconds between looks while a box is open
}  // namespace

TFltkDropTarget::~TFltkDropTarget() { Fl::remove_timeout(Run, this); }

bool TFltkDropTarget::HandleEvent(Fl_Widget& window, int event) {
  switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG: Fl::belowmouse(&window); return true;
    case FL_DND_LEAVE:
    case FL_DND_RELEASE: return true;
    case FL_PASTE:
      pending_.emplace_back(std::string_view(Fl::event_text(), static_cast<std::size_t>(Fl::event_length())));
      if (!Fl::has_timeout(Run, this)) Fl::add_timeout(0.0, Run, this);
      return true;
    default: return false;
  }
}

void TFltkDropTarget::Run(void* self) {
  auto* target = static_cast<TFltkDropTarget*>(self);
  if (target->pending_.empty()) return;
  // A box is open (perhaps the question of the drop before): ask again in
  // a moment.
  if (DialogOpen()) {
    Fl::repeat_timeout(kWhileBoxOpen, Run, self);
    return;
  }
  const std::string text = std::move(target->pending_.front());
  target->pending_.pop_front();
  if (!target->pending_.empty()) Fl::add_timeout(0.0, Run, self);
  target->handler_(text);
}

}  // namespace plat
