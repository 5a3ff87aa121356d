#pragma once
// One reset of the whole game's module state between headless tests.
//
// A test program that calls this links every library whose state it resets:
// brimax_clear, brimax_render, brimax_stage, brimax_shell, brimax_shell_files,
// brimax_media and brimax_platform.

namespace harness {

// The services' reset (support/shell_reset.h), then the clear sequences'
// state back to its start.
void ResetGameModules();

}  // namespace harness
