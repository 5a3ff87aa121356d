// The stage-clear sequences of the heroine (character 1) and Varro
// (character 4). Each is one blocking routine: the goal phase (the shared
// one of clear/goal_phase.h with the character's goal sprite and spin), the
// banner start, the banner (Varro's chosen among three), then the
// hand-over. A pause-menu item that leaves the stage during the goal phase
// ends the sequence at once, without banner or hand-over.
#pragma once

// The goal checks call these for CharacterNo 1 and 4 (never in a
// demonstration play), with GameState already gsStartStage.
void RunStageClear1();
void RunStageClear4();
