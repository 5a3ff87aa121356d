/*
 * Defines the one MainUnit instance that the header declares extern.
 */
#include "services/main_unit.h"

TMainUnitState MainUnit;
