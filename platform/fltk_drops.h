// A window of ours that takes files dropped on it (FLTK). The drag is taken
// anywhere in the window; the dropped text (what WatchFltkDrops hands over
// as FL_PASTE) goes to the window's handler once the drop has finished,
// from a zero timeout, not inside the drop's transfer.
#pragma once

#include <functional>
#include <string>

class Fl_Widget;

namespace plat {

class TFltkDropTarget {
 public:
  using THandler = std::function<void(const std::string& text)>;
  explicit TFltkDropTarget(THandler handler) : handler_(std::move(handler)) {}
  ~TFltkDropTarget();
  TFltkDropTarget(const TFltkDropTarget&) = delete;
  TFltkDropTarget& operator=(const TFltkDropTarget&) = delete;

  // Answers a drag-and-drop event sent to `window` (true); false for any
  // other event, which the window handles itself.
  bool HandleEvent(Fl_Widget& window, int event);

 private:
  static void Run(void* self);
  THandler handler_;
  std::string pending_;
};

}  // namespace plat
