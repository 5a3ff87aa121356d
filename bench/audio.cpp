// How fast music is produced on one core: one stream decoded (with its
// volume applied), eight streams decoded and mixed, and the equaliser over
// a block. The counter "x_realtime" is seconds of sound made per second of
// running time: how many times faster than real time the work runs. The
// mix also reports, per half buffer, the decoding of its eight streams and
// the mixer's own share (summing, clamping, locking) beside it.
#include "bench/support/run_benchmarks.h"
#include "make_ogg.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kBuffer = 65536;
constexpr double kHalfSeconds = (kBuffer / 2) / 176400.0;

// Ten seconds of a chord with a moving bass, like a game track.
const std::string& Track() {
  static const std::string track = [] {
    if (!LoadVorbisFileDLL(BRIMAX_ZUDOVIZI_PATH)) throw std::runtime_error("decoder library refused");
    return testogg::EncodeOgg(
        2, 44100, 441000,
        [](long f, int ch) {
          const double t = f / 44100.0;
          const double bass = 110.0 * (1 + (static_cast<long>(t * 2) % 4) / 4.0);
          return static_cast<float>(0.2 * std::sin(2 * M_PI * 261.6 * t + ch) + 0.15 * std::sin(2 * M_PI * 329.6 * t) +
                                    0.15 * std::sin(2 * M_PI * 392.0 * t) + 0.25 * std::sin(2 * M_PI * bass * t));
        },
        0.5f);
  }();
  return track;
}

void BM_DecodeOneStream(benchmark::State& state) {
  TOggData ogg(kBuffer);
  ogg.LoadFromStream(Track());
  ogg.SetVolume(0.8f);
  ogg.Play(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ogg.FillNextHalf());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHalfSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOneStream)->Unit(benchmark::kMillisecond);

void BM_MixEightSlots(benchmark::State& state) {
  TOggPlayer player(kBuffer, 8);
  std::vector<std::unique_ptr<TOggData>> streams;
  auto makeStreams = [](std::vector<std::unique_ptr<TOggData>>& out) {
    for (int i = 0; i < 8; ++i) {
      out.push_back(std::make_unique<TOggData>(kBuffer));
      out.back()->LoadFromStream(Track());
      out.back()->SetPosition(static_cast<float>(i));
      out.back()->SetVolume(0.3f);
    }
  };
  makeStreams(streams);
  for (int i = 0; i < 8; ++i) {
    player.SetSlot(i, streams[i].get());
    player.PlaySlot(i, true);
  }
  // The mixer's own cost beside the decoding it drives: after each half
  // mixed, eight like streams decoded alone for one half each, and the
  // difference (taken turn about, so that a change in the machine's load
  // sways both alike).
  std::vector<std::unique_ptr<TOggData>> alone;
  makeStreams(alone);
  for (auto& a : alone) a->Play(true);
  double mixSeconds = 0, decodeSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(player.MixNextHalf());
    const auto t1 = std::chrono::steady_clock::now();
    for (auto& a : alone) benchmark::DoNotOptimize(a->FillNextHalf());
    const auto t2 = std::chrono::steady_clock::now();
    const double mix = std::chrono::duration<double>(t1 - t0).count();
    mixSeconds += mix;
    decodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(mix);
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHalfSeconds, benchmark::Counter::kIsRate);
  player.ClearAllSlots();
  const double halves = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = 1e3 * decodeSeconds / halves;
  state.counters["mixer_ms"] = 1e3 * (mixSeconds - decodeSeconds) / halves;
}
BENCHMARK(BM_MixEightSlots)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EqualiseHalf(benchmark::State& state) {
  TOggData ogg(kBuffer);
  for (int b = 0; b < 256; ++b) ogg.SetBandGain(b, b < 40 ? 1.5f : 0.8f);
  std::vector<std::int16_t> block(kBuffer / 4);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.01));
  for (auto _ : state) {
    ogg.Equalize(block.data(), kBuffer / 2);
    benchmark::ClobberMemory();
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHalfSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EqualiseHalf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
