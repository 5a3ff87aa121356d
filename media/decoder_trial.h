// Trying the music decoder library in a process of its own before the
// program loads it. A library file damaged on disk or in a copy may pass
// every look at its headers and still crash the program the moment the
// system loader relocates it, runs its start-up code or calls into it, or
// leave it spinning for ever. So a fresh copy of the running program (the
// same executable, started anew in a hidden trial mode, so that it shares
// nothing with the program's threads, sound or window) loads the library,
// binds every entry point, decodes a short stretch of the game's own music
// through the same stream code the game uses, and unloads it again, within a
// time limit. Only a library that came through all of it is loaded by the
// program, and from the same open file.
//
// The trial mode is entered before main() of any program built with this
// unit, so the game, the editor and the test programs all serve as their
// own trial process.
#pragma once

#include <cstdint>

struct TDecoderTrialState {
  // How long the trial may take before the library counts as hanging. The
  // trial takes a fraction of a second; the margin is for a loaded machine.
  int TimeLimitMs = 10000;
};
extern TDecoderTrialState DecoderTrial;

// The trial process tells its result in one byte, one of these.
enum class TDecoderTrialResult : char {
  Works = 'W',         // loaded, bound, decoded and unloaded
  EntryMissing = 'M',  // loaded and unloaded, but an entry point is not there
  Fails = 'F',         // crashed, hung, not loadable, or the trial could not run
};

// Tries the library open at `libraryFd`, decoding the music file open at
// `musicFd` (-1: none; a file the decoder refuses is no fault of the
// library). Neither descriptor is closed or moved.
TDecoderTrialResult TryDecoderLibrary(int libraryFd, int musicFd);

// The trial process's own work (media/decoder_trial_run.cpp), on the
// library and the music file open at the descriptors given (the music's
// may be closed: no music).
TDecoderTrialResult RunDecoderTrial(int libraryFd, int musicFd);
