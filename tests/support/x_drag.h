// The source of a drag (the XDND protocol), as a file manager is one: a
// window of the test's own that owns the drag's selection, sends the drag's
// messages to a target window, serves the transfer of the dropped file list
// and keeps every answer the target sends. It serves the list whole or in
// parts (INCR, as a source does with more data than it sends at once), on
// a connection of its own, so that two sources at once each see only their
// own messages. It can also send what no proper source sends: kinds of data
// named by atoms nobody made, a list of kinds that is gone, a transfer in
// parts that stops.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/x_desktop.h"

typedef unsigned long Atom;

namespace harness {

// The answer a target sent: its message type and its five values.
struct XDragAnswer {
  Atom message = 0;
  long l[5] = {};
};

class XDragSource {
 public:
  XDragSource(const XDesktop& desk, XWindow target, std::string uris);
  ~XDragSource();
  XDragSource(const XDragSource&) = delete;
  XDragSource& operator=(const XDragSource&) = delete;

  // Takes the window away, as a source may once it has its answer. Later
  // messages still name it, as those of a source that has just gone do.
  void Close();

  // The drag's first message, offering a file list.
  void Enter();
  // The same offering up to three kinds of its own, or more: then they are
  // put on the source's window as a list, and the message says so.
  void EnterOffering(const std::vector<Atom>& kinds);
  // Over the middle of the target's window.
  void Position(const XRect& target);
  void Drop();
  void Leave();

  // Serves the transfer and gathers answers until `done` holds.
  bool ServeUntil(const std::function<bool()>& done, double seconds);
  bool Answered(const char* message, double seconds);
  int Count(const char* message) const;
  const std::vector<XDragAnswer>& Answers() const { return answers_; }
  // The last answer of a kind (all zero when none came).
  XDragAnswer Last(const char* message) const;
  Atom AtomOf(const char* name) const;
  // An atom id that no client ever made.
  static constexpr Atom kNeverMade = 0x1FFFFFF0;

  // Called for each answer as it comes (the source may close then).
  std::function<void(const XDragAnswer&)> onAnswer;

  // Serves the list in parts of this many bytes (0: whole), and stops after
  // `partsBeforeStall` of them (negative: never), leaving the transfer
  // unfinished.
  std::size_t partSize = 0;
  int partsBeforeStall = -1;
  // How often the target has removed what the source put on its window in
  // the transfer in parts: once to begin it, then once for each part read.
  int PartsTaken() const { return partsTaken_; }

 private:
  void Send(const char* message, long l1, long l2, long l3, long l4);
  void Serve();
  void SendNextPart();

  struct CloseDisplay {
    void operator()(Display* d) const;
  };
  const XDesktop& desk_;
  std::unique_ptr<Display, CloseDisplay> x_;  // the source's own connection
  XWindow target_;
  std::string uris_;
  // The transfer in parts under way (requestor 0: none).
  XWindow partsTo_ = 0;
  Atom partsProperty_ = 0, partsType_ = 0;
  std::size_t partsSent_ = 0;  // bytes
  int partsTaken_ = 0;
  int partCount_ = 0;
  XWindow window_ = 0;  // 0 once closed
  XWindow id_ = 0;      // the window's id, kept
  std::vector<XDragAnswer> answers_;
};

std::string FileUri(const std::string& path);

}  // namespace harness
