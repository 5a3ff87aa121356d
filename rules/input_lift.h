// The lift part of each direction key: steering the active lift one cell
// with its stack of riders, switching a blocked lift's axis, and choosing
// another lift from a handle.
#pragma once

enum TLiftKey : int { lkLeft = 0, lkRight, lkUp, lkDown };

void HandleLiftKey(TLiftKey key);

// Rebuilds the rider stack of the active lift (RiderCount, RiderKind,
// RiderIndex): the unbroken column of riders above it, bottom first.
// `carriedStops`: a carried object in a ladder cell ends the stack.
void BuildRiderStack(bool carriedStops);
