/* A decoder library that lacks one entry point (the last, wu_ov_crosslap),
   and whose start-up code crashes anywhere but in its trial process: a
   damaged copy whose start-up code only survives the trial's layout. The
   program may load it in its trial alone. (C, so that the test program,
   which is built from this folder's C++ files, does not get it too.) */
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))
/* Never called: the binding stops at the missing entry point first. */
#define ENTRY(name) \
  EXPORT int name(void) { return 0; }

ENTRY(wu_SetCPUType)
ENTRY(wu_DetectCPU)
ENTRY(wu_ScaleOutput)
ENTRY(wu_ov_info)
ENTRY(wu_ov_clear)
ENTRY(wu_ov_open_callbacks)
ENTRY(wu_ov_test_callbacks)
ENTRY(wu_ov_test_open)
ENTRY(wu_ov_bitrate)
ENTRY(wu_ov_bitrate_instant)
ENTRY(wu_ov_streams)
ENTRY(wu_ov_serialnumber)
ENTRY(wu_ov_seekable)
ENTRY(wu_ov_raw_total)
ENTRY(wu_ov_time_total)
ENTRY(wu_ov_pcm_total)
ENTRY(wu_ov_raw_seek)
ENTRY(wu_ov_pcm_seek)
ENTRY(wu_ov_pcm_seek_page)
ENTRY(wu_ov_time_seek)
ENTRY(wu_ov_time_seek_page)
ENTRY(wu_ov_raw_seek_lap)
ENTRY(wu_ov_pcm_seek_lap)
ENTRY(wu_ov_pcm_seek_page_lap)
ENTRY(wu_ov_time_seek_lap)
ENTRY(wu_ov_time_seek_page_lap)
ENTRY(wu_ov_raw_tell)
ENTRY(wu_ov_pcm_tell)
ENTRY(wu_ov_time_tell)
ENTRY(wu_ov_comment)
ENTRY(wu_ov_read_float)
ENTRY(wu_ov_read)

/* The trial process is told so by its environment. */
__attribute__((constructor)) static void CrashOutsideTheTrial(void) {
  if (getenv("BRIMAX_DECODER_TRIAL") == NULL) __builtin_trap();
}
