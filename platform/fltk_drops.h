// A window of ours that takes files dropped on it (FLTK). The drag is taken
// anywhere in the window; the dropped text (what WatchFltkDrops hands over
// as FL_PASTE) goes to the window's handler once the drop has finished,
// from a timeout, not inside the drop's transfer. While a box or dialog of
// the program is open, drops wait until it is answered, and then come to
// the handler one at a time, in the order they were dropped: a drop never
// opens a second question over the first, and the last file dropped is the
// last one the handler sees (the game's own window keeps its drops the
// same way).
#pragma once

#include <deque>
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
  std::deque<std::string> pending_;
};

}  // namespace plat
