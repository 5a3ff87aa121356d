#pragma once
// One reset of the state of the game's services (the shell, its files, the
// stage model, the media and the platform's draw log) between headless
// tests; harness::ResetGameModules (support/game_reset.h) adds the parts
// above them.
//
// A test program that calls this links brimax_shell, brimax_shell_files,
// brimax_stage, brimax_media and brimax_platform.

namespace harness {

// Closes the form (its surfaces, the music system and the components go
// with it) and puts every service's state back to its start: settings to
// their defaults, the draw log off and empty.
void ResetShellModules();

}  // namespace harness
