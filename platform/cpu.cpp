#include "platform/cpu.h"

namespace plat {

bool CpuHasAvx2() {
#if BRIMAX_X86_AVX2
  __builtin_cpu_init();  // may run before the C library's own start-up code
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

TCpuState Cpu{CpuHasAvx2()};

}  // namespace plat
