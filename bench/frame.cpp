// The drawing primitives at the scale of a frame, on pictures made here (the
// stage renderer's real frames on the real data are bench_game's PlayFrame):
//   SpriteBlits   the blits of a busy 640 x 480 frame on a generated sheet:
//                 a full-frame copy (as of the static layer into the back
//                 buffer), 300 masked 32 x 32 sprites (mask AND, picture OR)
//                 and one more full-frame copy.
//   Present       a 640 x 480 frame shown in a window on SDL's dummy video
//                 driver (the software renderer's path: red and blue swapped
//                 into the window's surface, unchanged rows skipped): every
//                 row changed, or none; with the processor's AVX2 loops and
//                 with the plain ones.
//   OutlinedText  the HUD's outlined texts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "bench/support/run_benchmarks.h"
#include "platform/cpu.h"
#include "platform/text.h"
#include "platform/window.h"
#include "services/draw.h"
#include "services/surfaces.h"

namespace {

void PrepareSheet(plat::Bitmap& sheet) {
  // 8 sprites of 32 x 32 in row 0, their masks in row 32: a disc each.
  sheet.Resize(256, 64);
  for (int k = 0; k < 8; ++k)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int dx = x - 16, dy = y - 16;
        const bool opaque = dx * dx + dy * dy < 15 * 15;
        sheet.At(32 * k + x, y) = opaque ? plat::Rgb(40 * k, 255 - 20 * k, x * 8) : 0;
        sheet.At(32 * k + x, 32 + y) = opaque ? 0 : 0xFFFFFF;
      }
}

void BM_SpriteBlits(benchmark::State& state) {
  CreateSurfaces();
  plat::Bitmap& sheet = Surfaces.AssetBitmaps[shGround];
  PrepareSheet(sheet);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) Surfaces.StaticLayer.At(x, y) = plat::Rgb(x, y, x ^ y);
  plat::Bitmap window(640, 480);
  for (auto _ : state) {
    BlitCopy(Surfaces.StaticLayer, 0, 0, 640, 480, Surfaces.BackBuffer, 0, 0);
    for (int i = 0; i < 300; ++i) {
      const int x = (i * 37) % 620 - 6, y = (i * 53) % 460 - 6;
      BlitMasked(sheet, 32 * (i % 8), 0, 32, 32, 32, Surfaces.BackBuffer, x, y);
    }
    BlitCopy(Surfaces.BackBuffer, 0, 0, 640, 480, window, 0, 0);
    benchmark::DoNotOptimize(window.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpriteBlits)->Unit(benchmark::kMicrosecond);

// Arguments: every row changed (1) or none (0); the AVX2 loops (1) or the
// plain ones (0).
void BM_Present(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  const bool avx2 = state.range(1) != 0;
  if (avx2 && !plat::CpuHasAvx2()) return state.SkipWithError("no AVX2 on this processor");
  const plat::TCpuState saved = plat::Cpu;
  plat::Cpu.avx2 = avx2;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  plat::Window window;
  if (!window.Create("bench", 640, 480)) return state.SkipWithError(window.Error().c_str());
  window.Show();
  plat::Bitmap frame(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.At(x, y) = plat::Rgb(x, y, x ^ y);
  int n = 0;
  for (auto _ : state) {
    // A change at the end of each row: the whole row is compared first.
    if (changing)
      for (int y = 0; y < 480; ++y) frame.At(639, y) = static_cast<plat::Colour>(++n & 0xFFFFFF);
    if (!window.Present(frame)) return state.SkipWithError(window.Error().c_str());
  }
  plat::Cpu = saved;
}
BENCHMARK(BM_Present)
    ->ArgNames({"changing", "avx2"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// The HUD's outlined texts: five draws of each string per frame.
void BM_OutlinedText(benchmark::State& state) {
  CreateSurfaces();
  plat::Bitmap& bb = Surfaces.BackBuffer;
  bb.fontHeight = 16;
  for (auto _ : state) {
    for (int line = 0; line < 4; ++line) {
      const int y = 20 + 20 * line;
      bb.fontColour = plat::Rgb(68, 68, 68);
      plat::TextOut(bb, 9, y, "STAGE 12  鍵 3");
      plat::TextOut(bb, 11, y, "STAGE 12  鍵 3");
      plat::TextOut(bb, 10, y - 1, "STAGE 12  鍵 3");
      plat::TextOut(bb, 10, y + 1, "STAGE 12  鍵 3");
      bb.fontColour = 0xFFFFFF;
      plat::TextOut(bb, 10, y, "STAGE 12  鍵 3");
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutlinedText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
