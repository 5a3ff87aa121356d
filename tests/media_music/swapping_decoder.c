/* Built into a copy of the decoder library for one test: in its trial
   process only, the library puts another file in its own place, as someone
   swapping the file between the trial and the load would. (C, so that the
   test program, which is built from this folder's C++ files, does not get
   it too.) */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void SwapWhileTried(void) {
  const char* from = getenv("BRIMAX_TEST_SWAP_FROM");
  const char* to = getenv("BRIMAX_TEST_SWAP_TO");
  if (getenv("BRIMAX_DECODER_TRIAL") != NULL && from != NULL && to != NULL) rename(from, to);
}
