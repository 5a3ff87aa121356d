// Every module of the game back to its start values: the form closed (its
// surfaces, the music system and the components go with it), then each
// module's state as it was when the program began, settings at their
// defaults and the draw log off and empty. The headless runs of the game
// (tests, benchmarks, the long run, the data tools) call it between runs.
#pragma once

void ResetAllModules();
