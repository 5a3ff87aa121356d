/*
 * Acts as the program's dialog backend while alive, registering on construction and clearing the
 * backend on destruction. Each message box or file dialog runs one modal tick, takes the front
 * queued answer through Take, records what it showed in seen_ and returns the answer. An empty
 * queue or an answer of the wrong kind fails the test and gives a default. Answers still queued at
 * destruction fail the test unless AllowUnused was called.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include "platform/modal_timer.h"

namespace harness {

namespace {
const char* KindName(ScriptedDialogs::Kind k) {
  switch (k) {
    case ScriptedDialogs::Kind::Message: return "message box";
    case ScriptedDialogs::Kind::Open: return "open dialog";
    case ScriptedDialogs::Kind::Save: return "save dialog";
  }
  return "?";
}
}  // namespace

ScriptedDialogs::ScriptedDialogs() { plat::SetDialogBackend(this); }

ScriptedDialogs::~ScriptedDialogs() {
  plat::SetDialogBackend(nullptr);
  if (allowUnused_ || answers_.empty()) return;
  // One failure for each leftover answer, quoting the text it expected when one was given.
  for (const Queued& q : answers_)
    ADD_FAILURE() << "a scripted answer for a " << KindName(q.kind) << " was never asked for"
                  << (q.text.empty() ? "" : ": \"" + q.text + "\"");
}

ScriptedDialogs& ScriptedDialogs::Answer(plat::MsgResult answer, const std::string& text) {
  answers_.push_back({Kind::Message, answer, std::nullopt, text});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerOpen(std::optional<std::string> path) {
  answers_.push_back({Kind::Open, plat::MsgResult::Ok, std::move(path), {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerSave(std::optional<std::string> path) {
  answers_.push_back({Kind::Save, plat::MsgResult::Ok, std::move(path), {}});
  return *this;
}

std::vector<std::string> ScriptedDialogs::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Shown& s : seen_)
    if (s.kind == Kind::Message) texts.push_back(s.text);
  return texts;
}

// Only the front answer is considered. A wrong kind leaves the queue untouched: with [Open,
// Message] queued, a message box fails and both answers stay.
std::optional<ScriptedDialogs::Queued> ScriptedDialogs::Take(Kind kind, const std::string& what) {
  if (answers_.empty() || answers_.front().kind != kind) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what
                  << (answers_.empty()
                          ? " (no answer waiting)"
                          : std::string(" (the next answer is for a ") + KindName(answers_.front().kind) + ")");
    return std::nullopt;
  }
  Queued q = std::move(answers_.front());
  answers_.pop_front();
  return q;
}

plat::MsgResult ScriptedDialogs::Message(const std::string& caption, const std::string& text, plat::MsgButtons buttons,
                                         plat::MsgIcon icon) {
  Shown shown{Kind::Message, caption, text, buttons, icon, {}, true};
  // The tick runs before the answer is looked up, so it happens even for an unscripted box.
  plat::RunModalTick();
  auto q = Take(Kind::Message, "[" + caption + "] " + text);
  shown.expected = q.has_value();
  // Recorded even when no answer matched, with expected false.
  seen_.push_back(shown);
  // Unscripted boxes get No when they ask Yes/No and OK otherwise.
  if (!q) return buttons == plat::MsgButtons::YesNo ? plat::MsgResult::No : plat::MsgResult::Ok;
  // The text is checked only when the script gave one; a mismatch fails the test but the answer is
  // still used.
  if (!q->text.empty()) {
    EXPECT_EQ(q->text, text) << "message box [" << caption << "]";
  }
  // A Yes/No box can only take Yes or No; an OK answer is reported and treated as No.
  if (buttons == plat::MsgButtons::YesNo && q->result == plat::MsgResult::Ok) {
    ADD_FAILURE() << "a Yes/No box was answered OK: " << text;
    return plat::MsgResult::No;
  }
  if (buttons == plat::MsgButtons::Ok && q->result != plat::MsgResult::Ok) {
    ADD_FAILURE() << "an OK box was answered Yes or No: " << text;
    return plat::MsgResult::Ok;
  }
  return q->result;
}

std::optional<std::string> ScriptedDialogs::File(Kind kind, const plat::FileDialogRequest& request) {
  // File dialogs reuse Shown with the title as caption and OK and no icon in the message fields.
  Shown shown{kind, request.title, {}, plat::MsgButtons::Ok, plat::MsgIcon::None, request, true};
  plat::RunModalTick();
  auto q = Take(kind, "\"" + request.title + "\" in \"" + request.initialFolder + "\"");
  shown.expected = q.has_value();
  seen_.push_back(shown);
  if (!q) return std::nullopt;
  // Empty when the script queued a cancel, the same as an unscripted dialog.
  return q->path;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const plat::FileDialogRequest& request) {
  return File(Kind::Open, request);
}

std::optional<std::string> ScriptedDialogs::SaveFile(const plat::FileDialogRequest& request) {
  return File(Kind::Save, request);
}

}  // namespace harness
