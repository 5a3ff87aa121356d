#pragma once
// One reset of the whole game's module state between headless tests.
//
// A test program that calls this links every library whose state it resets:
// brimax_clear, brimax_render, brimax_stage, brimax_shell, brimax_shell_files,
// brimax_media and brimax_platform.

namespace harness {

// Closes the form and frees the media objects first, then puts every game
// module's state back to its start (settings to their defaults) and turns
// the draw log off and empties it.
void ResetGameModules();

}  // namespace harness
