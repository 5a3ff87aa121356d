// Up in play: warps, facing a handle and climbing up; with the clean-up of
// a jump drift that has no room and the release of the warp lock.
#pragma once

// Drops the asked-for drift of the coming jump when the cell it would rise
// into is not open.
void ClearBlockedJumpDrift();
// The Up section with its lift part. False after a warp: the rest of the
// frame's input is then skipped.
bool HandleUpInput();
// After a warp, Up warps again only once it has been released or the
// player has left the warp cell.
void ReleaseWarpLock();
