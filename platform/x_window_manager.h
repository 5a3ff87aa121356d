// Whether a window manager runs on the X server: it announces itself on the
// root window.
#pragma once

typedef struct _XDisplay Display;

namespace plat {

bool WindowManagerRunning(Display* display);

}  // namespace plat
