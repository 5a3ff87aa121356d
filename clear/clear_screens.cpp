/*
 * Sends each character to its own clear sequence. Values 1-4 pick their sequence; any other value
 * runs character 0's. InstallClearScreens puts this router into Screens.RunStageClear.
 */
#include "clear/clear_screens.h"

#include "clear/banners0.h"
#include "clear/banners2.h"
#include "clear/banners3.h"
#include "clear/heroine_varro_clear.h"
#include "services/screens.h"

void RunStageClear(int character) {
  switch (character) {
    case 1: RunStageClear1(); break;
    case 2: RunStageClear2(); break;
    case 3: RunStageClear3(); break;
    case 4: RunStageClear4(); break;
    default: RunStageClear0(); break;
  }
}

void InstallClearScreens() {
  Screens.RunStageClear = [](int character) { RunStageClear(character); };
}
