/*
 * Stores the program's window id and the open-dialog stack that DialogOpen checks.
 */
#include "platform/dialog_owner.h"

namespace plat {

TDialogOwnerState DialogOwners;

void SetProgramWindow(unsigned long window) { DialogOwners.ProgramWindow = window; }

bool DialogOpen() { return !DialogOwners.Open.empty(); }

}  // namespace plat
