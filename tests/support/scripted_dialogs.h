// Message boxes and file dialogs answered from a script.
//
// While the object lives, every box and dialog of the program comes here.
// Answers are queued in advance, in the order the boxes will appear; a box
// that finds no answer for it fails the test (and is answered OK, No or
// cancelled), and answers left over when the object goes fail it too. Every
// box is recorded with what it showed. Each box runs the modal tick once, as
// a real box would while it waits.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace harness {

class ScriptedDialogs final : public plat::DialogBackend {
 public:
  enum class Kind { Message, Open, Save };

  struct Shown {
    Kind kind = Kind::Message;
    std::string caption;
    std::string text;
    plat::MsgButtons buttons = plat::MsgButtons::Ok;
    plat::MsgIcon icon = plat::MsgIcon::None;
    plat::FileDialogRequest request;  // file dialogs
    bool expected = true;             // an answer was waiting for it
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next message box is answered with `answer`; with `text` given, the
  // box must show exactly that text.
  ScriptedDialogs& Answer(plat::MsgResult answer, const std::string& text = {});
  // The next open or save dialog returns `path` (nothing = cancelled).
  ScriptedDialogs& AnswerOpen(std::optional<std::string> path);
  ScriptedDialogs& AnswerSave(std::optional<std::string> path);

  // Leftover answers do not fail the test.
  void AllowUnused() { allowUnused_ = true; }
  std::size_t Pending() const { return answers_.size(); }

  const std::vector<Shown>& Seen() const { return seen_; }
  // The texts of the message boxes shown so far, in order.
  std::vector<std::string> MessageTexts() const;
  void ClearSeen() { seen_.clear(); }

  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons buttons,
                          plat::MsgIcon icon) override;
  std::optional<std::string> OpenFile(const plat::FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const plat::FileDialogRequest& request) override;

 private:
  struct Queued {
    Kind kind;
    plat::MsgResult result = plat::MsgResult::Ok;
    std::optional<std::string> path;
    std::string text;
  };
  std::optional<Queued> Take(Kind kind, const std::string& what);
  std::optional<std::string> File(Kind kind, const plat::FileDialogRequest& request);

  std::deque<Queued> answers_;
  std::vector<Shown> seen_;
  bool allowUnused_ = false;
};

}  // namespace harness
