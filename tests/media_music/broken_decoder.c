/* A decoder library that lacks most of its entry points: the loader must
   refuse it. It exports only the first five names. */
#define EXPORT __attribute__((visibility("default")))
EXPORT void wu_SetCPUType(int type) { (void)type; }
EXPORT int wu_DetectCPU(void) { return 0; }
EXPORT float wu_ScaleOutput(float scale) { return scale; }
EXPORT void* wu_ov_info(void* vf, int link) {
  (void)vf;
  (void)link;
  return 0;
}
EXPORT int wu_ov_clear(void* vf) {
  (void)vf;
  return 0;
}
