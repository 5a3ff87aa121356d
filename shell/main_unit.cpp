/*
 * Defines the single MainUnit state that the frame loop and every screen read and write.
 */
#include "shell/main_unit.h"

TMainUnitState MainUnit;
