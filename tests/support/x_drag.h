// The source of a drag (the XDND protocol), as a file manager is one: a
// window of the test's own that owns the drag's selection, sends the drag's
// messages to a target window, serves the transfer of the dropped file list
// and keeps every answer the target sends. It can also send what no proper
// source sends: kinds of data named by atoms nobody made, a list of kinds
// that is gone.
#pragma once

#include <functional>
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

 private:
  void Send(const char* message, long l1, long l2, long l3, long l4);
  void Serve();

  const XDesktop& desk_;
  XWindow target_;
  std::string uris_;
  XWindow window_ = 0;  // 0 once closed
  XWindow id_ = 0;      // the window's id, kept
  std::vector<XDragAnswer> answers_;
};

std::string FileUri(const std::string& path);

}  // namespace harness
