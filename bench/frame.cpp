// One full 640 x 480 frame as the stage frame draws it: the static layer
// copied into the back buffer, 300 masked 32 x 32 sprites (mask AND, picture
// OR) and the present (the back buffer copied onto a second 640 x 480
// surface standing for the window).
#include <benchmark/benchmark.h>

#include "platform/text.h"
#include "shell/draw.h"
#include "shell/surfaces.h"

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

void BM_StageFrame(benchmark::State& state) {
  CreateSurfaces();
  plat::Bitmap& sheet = Surfaces.AssetBitmaps[3];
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
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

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
