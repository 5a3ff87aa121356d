/*
 * The one hook table; each step stays empty until something installs it.
 */
#include "services/screens.h"

TScreenHooks Screens;
