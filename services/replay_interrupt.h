// Leaving a replay or a demonstration play by a key.
#pragma once

// Esc in a replay opens its pause menu; any key ends a demo. True when the
// screen changed.
bool CheckReplayInterrupt();
