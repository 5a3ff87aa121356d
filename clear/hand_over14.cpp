/*
 * Passes a clear of character 1 or 4 on to the shared hand-over, choosing between the two hold
 * constants.
 */
#include "clear/hand_over14.h"

#include "clear/hand_over.h"

void HandOverAfterClear14(int character) {
  HandOverAfterClear(character == 1 ? kHandOverHold1Ms : kHandOverHold4Ms);
}
