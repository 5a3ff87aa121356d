// Z and X in play: the jump wind-up, starting and leaving lift control and
// the handle turn, using what is in front and putting a carried object
// down. Each press starts at most one action.
#pragma once

void HandleJumpKey();
void HandleLiftStartKeys();
void HandleUseKey();
void HandleLiftLeaveKeys();
