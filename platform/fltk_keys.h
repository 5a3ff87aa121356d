// The key-state layer (platform/keys.h) for programs whose windows are
// FLTK's: key events of every FLTK window go to the key state before the
// window sees them.
#pragma once

namespace plat {

// Installs FLTK's event dispatch that feeds the key state; once per program.
void FeedKeysFromFltk();

// The virtual key of an FLTK key number (Fl::event_key()), or 0.
int VkFromFltkKey(int fltkKey);

}  // namespace plat
