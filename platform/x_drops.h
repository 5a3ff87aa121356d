// A drag from another program begins with a message (XdndEnter) that names
// the kinds of data its source offers: three atoms in the message itself or,
// when it offers more, a list on the source's window. Any client can send
// such a message, and an atom in it may be one that nobody ever made, or the
// list may be gone or malformed by the time it is read: asked about, such an
// atom is an X error that ends the program, and the toolkits that read it
// (SDL for the game, FLTK for the editor and the converter) do not expect a
// name they cannot have. So each drag's first message is put right before
// the toolkit sees it: it keeps, in the message itself, only the kinds the
// program takes (the text kinds a list of dropped files comes as), at most
// three, in the order the source offered them. A drag that offers none of
// them is refused as usual: it has nothing the program can read.
#pragma once

#include <array>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
union _XEvent;

namespace plat {

// The kinds of `offered` that are in `taken`, in the order offered, at most
// three; 0 for the rest.
std::array<unsigned long, 3> KeptDropKinds(const std::vector<unsigned long>& offered,
                                           const std::vector<unsigned long>& taken);

// The kinds an XdndEnter offers (its list read from the source's window
// through `reader` when it says it has one), put right in the message as
// above. Any other message is left as it is; true when it was an XdndEnter.
bool KeepTakenDropKinds(Display* reader, _XEvent& event, const std::vector<unsigned long>& taken);

// The kinds of data each toolkit takes a drop as.
std::vector<unsigned long> SdlDropKinds(Display* display);
std::vector<unsigned long> FltkDropKinds(Display* display);

// Puts every drag's first message on the game's connection (SDL's) right as
// it arrives, before SDL reads it, for as long as the guard lives. The guard
// reads a source's list on a connection of its own, closed when the guard
// goes (with the window, while SDL's connection is still open, or at the
// program's end); SDL's connection then reads its messages as it did
// before. One connection is guarded at a time: a second guard while one
// lives does nothing.
class SdlDropGuard {
 public:
  explicit SdlDropGuard(Display* display);
  ~SdlDropGuard();
  SdlDropGuard(const SdlDropGuard&) = delete;
  SdlDropGuard& operator=(const SdlDropGuard&) = delete;

 private:
  struct CloseDisplay {
    void operator()(Display* display) const;
  };
  Display* display_ = nullptr;  // the connection guarded (null: this guard does nothing)
  std::unique_ptr<Display, CloseDisplay> reader_;
};

}  // namespace plat
