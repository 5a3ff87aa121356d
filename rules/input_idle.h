// The idle and front-facing counters (their gags and achievements) and the
// pause key.
#pragma once

void UpdateIdleCounter();
void ApplyIdleResets();
void UpdateFrontCounter();
void HandlePauseKey();
