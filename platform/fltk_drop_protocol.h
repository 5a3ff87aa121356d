// The drag-and-drop protocol on the programs' FLTK windows.
#pragma once

#include <string>

namespace plat {

// Drops on the programs' FLTK windows. WatchFltkDrops (once the display is
// open; again does nothing; opening the display calls it) takes the data of
// every drop on them before FLTK does, tells the source once that the drop
// was accepted, as a copy (or, when its data could not be had, that it was
// not), and gives the window the dropped text as FL_PASTE, as FLTK itself
// would. A drag that offers no kind of data the program takes is refused
// without FLTK seeing it. Data that comes in parts is read here too, part
// by part as the program goes on; a source that stops sending them for
// kPartsWait seconds, or before the next drag begins, has its drop refused
// and forgotten: nothing of it reaches the window.
void WatchFltkDrops();

constexpr double kPartsWait = 5.0;

struct TFltkDropState {
  bool Watching = false;
  unsigned long Source = 0;   // the window that sent the drop (0: none waiting for its answer)
  unsigned long Target = 0;   // our window it was dropped on
  unsigned long Refused = 0;  // the source of a drag that offers nothing we take (0: none)
  bool InParts = false;       // the drop's data is coming in parts
  std::string Text;           // the data read so far
};
extern TFltkDropState FltkDrop;

}  // namespace plat
