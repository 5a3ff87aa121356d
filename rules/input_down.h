// Down in play: facing a lift underfoot, climbing down, dropping off a
// ladder, and at the foot of a ladder kicking a cloud away, riding off on a
// conveyor or launching from a stand; then the lift part.
#pragma once

void HandleDownInput();
