// The player's contact with the cells around him: after every action (and
// every frame he stands still) this decides what happens to him by himself:
// he falls, lands, is carried by a conveyor, slides on ice, rises in an
// updraft, is launched by a stand, rests on a ladder, or stands still.
#pragma once

// Runs CheckPickupsAndGoal first (which snaps the player to whole cells),
// then chooses the next action from the cells around him. Reads the action
// that has just ended from PlayerAction.
void UpdatePlayerContact();
