// The game window of the headless tests (support/headless_game.h), apart
// from the headless game so that a test of the services alone can make it.
#include "support/headless_game.h"

#include <memory>

#include "files/save_io.h"
#include "platform/window.h"
#include "program/main_form.h"

namespace harness {

bool MakeShownWindow() {
  MainForm.Form = std::make_unique<plat::Window>();
  if (!MainForm.Form->Create(kGameCaption, 640, 480)) return false;
  MainForm.Form->Show();
  MainForm.Form->Activate();
  return MainForm.Form->Active();
}

}  // namespace harness
