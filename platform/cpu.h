// The processor's wider instructions the pixel loops may use. The game runs
// on every processor Debian builds for; on x86 the busiest row loops (the
// blits, the frame's trip to the window) have a second build for AVX2,
// chosen at run time by `Cpu.avx2`, looked up once when the program loads.
// Everywhere else, or built with BRIMAX_PLAIN_PIXELS defined, only the
// plain loops exist and `Cpu.avx2` stays false.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && !defined(BRIMAX_PLAIN_PIXELS)
#define BRIMAX_X86_AVX2 1
// A function built for AVX2: called only when Cpu.avx2 holds.
#define BRIMAX_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define BRIMAX_X86_AVX2 0
#endif

namespace plat {

struct TCpuState {
  bool avx2 = false;  // the AVX2 builds of the loops are used
};
// Set from the processor at load; a test may clear it to run the plain loops.
extern TCpuState Cpu;

// Whether this processor has AVX2 (false where the build has no AVX2 loops).
bool CpuHasAvx2();

}  // namespace plat
