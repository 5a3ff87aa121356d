// The two ways the pixel loops run on x86 (plain, and AVX2 where the
// processor has it), for tests that hold one against the other. The
// processor switch is put back as it was when the scope ends.
#pragma once

#include <vector>

#include "platform/cpu.h"

namespace harness {

struct PixelPaths {
  plat::TCpuState Saved = plat::Cpu;
  std::vector<bool> Avx2 = plat::CpuHasAvx2() ? std::vector<bool>{false, true} : std::vector<bool>{false};
  ~PixelPaths() { plat::Cpu = Saved; }
};

}  // namespace harness
