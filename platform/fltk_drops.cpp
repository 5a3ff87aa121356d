#include "platform/fltk_drops.h"

#include <string_view>

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

namespace plat {

TFltkDropTarget::~TFltkDropTarget() { Fl::remove_timeout(Run, this); }

bool TFltkDropTarget::HandleEvent(Fl_Widget& window, int event) {
  switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG: Fl::belowmouse(&window); return true;
    case FL_DND_LEAVE:
    case FL_DND_RELEASE: return true;
    case FL_PASTE:
      pending_ = std::string(std::string_view(Fl::event_text(), static_cast<std::size_t>(Fl::event_length())));
      Fl::add_timeout(0.0, Run, this);
      return true;
    default: return false;
  }
}

void TFltkDropTarget::Run(void* self) {
  auto* target = static_cast<TFltkDropTarget*>(self);
  const std::string text = std::move(target->pending_);
  target->pending_.clear();
  target->handler_(text);
}

}  // namespace plat
