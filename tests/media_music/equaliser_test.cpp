#include "media/fftlib.h"
#include "media/oggdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(Fft, TablesOf256Points) {
  TFFT fft(256);
  for (int k = 0; k < 192; ++k) {
    EXPECT_NEAR(fft.SinTable[k], std::sin(2 * kPi * k / 256), 2e-6) << k;
  }
  EXPECT_FLOAT_EQ(fft.SinTable[64], 1.0f);
  EXPECT_FLOAT_EQ(fft.SinTable[32], static_cast<float>(std::sqrt(0.5)));
  EXPECT_FLOAT_EQ(fft.Window[0], 0.5f);
  EXPECT_FLOAT_EQ(fft.Window[128], 1.0f);
  TFFT small(8);
  EXPECT_EQ(small.BitReverse, (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
}

// The forward transform against a direct DFT with the kernel e^(+2 pi i kn/N),
// scaled by 1/N.
TEST(Fft, ForwardMatchesDirectTransformAndInverseRestores) {
  TFFT fft(256);
  std::vector<std::complex<double>> x(256);
  for (int i = 0; i < 256; ++i) {
    x[i] = {1000.0 * std::sin(2 * kPi * 5 * i / 256) + 300.0 * ((i * 37) % 11 - 5),
            800.0 * std::cos(2 * kPi * 17 * i / 256) - 50.0 * (i % 7)};
    fft.Real[i] = static_cast<float>(x[i].real());
    fft.Imag[i] = static_cast<float>(x[i].imag());
  }
  fft.TransformForward();
  for (int k = 0; k < 256; k += 1) {
    std::complex<double> sum = 0;
    for (int n = 0; n < 256; ++n) sum += x[n] * std::polar(1.0, 2 * kPi * k * n / 256);
    sum /= 256.0;
    ASSERT_NEAR(fft.Real[k], sum.real(), 0.02) << k;
    ASSERT_NEAR(fft.Imag[k], sum.imag(), 0.02) << k;
  }
  fft.TransformInverse();
  for (int i = 0; i < 256; ++i) {
    ASSERT_NEAR(fft.Real[i], x[i].real(), 0.05) << i;
    ASSERT_NEAR(fft.Imag[i], x[i].imag(), 0.05) << i;
  }
}

TEST(Fft, WindowAndClamp) {
  TFFT fft(256);
  for (int i = 0; i < 256; ++i) {
    fft.Real[i] = 100.0f;
    fft.Imag[i] = -100.0f;
  }
  fft.ApplyWindow();
  EXPECT_FLOAT_EQ(fft.Real[0], 50.0f);
  fft.RemoveWindow();
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(fft.Real[i], 100.0f, 1e-4f);
  fft.Real[3] = 40000.0f;
  fft.Imag[4] = -40000.0f;
  fft.ClampData();
  EXPECT_EQ(fft.Real[3], 32767.0f);
  EXPECT_EQ(fft.Imag[4], -32767.0f);
}

std::vector<std::int16_t> TestSignal(int frames) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
  for (int f = 0; f < frames; ++f) {
    s[2 * f] = static_cast<std::int16_t>(12000 * std::sin(f * 0.07) + 3000 * std::sin(f * 0.9));
    s[2 * f + 1] = static_cast<std::int16_t>(9000 * std::cos(f * 0.031));
  }
  return s;
}

TEST(Equaliser, ActiveOnlyWhenSomeGainDiffers) {
  struct Case {
    float gain;
    bool active;
  };
  for (const Case c :
       {Case{1.0f, false}, Case{1.004f, false}, Case{0.996f, false}, Case{1.006f, true}, Case{0.0f, true}}) {
    TOggData ogg(65536);
    ogg.SetBandGain(77, c.gain);
    EXPECT_EQ(ogg.IsEqualizerActive(), c.active) << c.gain;
  }
  // Inactive: a block passes bit for bit.
  TOggData ogg(65536);
  auto s = TestSignal(1000);
  const auto before = s;
  ogg.Equalize(s.data(), 4000);
  EXPECT_EQ(s, before);
}

TEST(Equaliser, UniformGainScalesTheSignal) {
  struct Case {
    float gain;
    int frames;
  };
  // 200 frames: a step of 192 new frames outputs 128, then one of 72.
  for (const Case c : {Case{0.5f, 200}, Case{0.0f, 1000}, Case{0.5f, 8192}, Case{0.25f, 64}}) {
    TOggData ogg(65536);
    for (int b = 0; b < 256; ++b) ogg.SetBandGain(b, c.gain);
    auto s = TestSignal(c.frames);
    const auto in = s;
    ogg.Equalize(s.data(), c.frames * 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
      ASSERT_NEAR(s[i], in[i] * c.gain, 1.5) << "gain " << c.gain << " at " << i;
    }
    // The next block continues from the saved overlap.
    auto more = TestSignal(c.frames);
    const auto in2 = more;
    ogg.Equalize(more.data(), c.frames * 4);
    for (std::size_t i = 0; i < more.size(); ++i) ASSERT_NEAR(more[i], in2[i] * c.gain, 1.5);
  }
}

TEST(Equaliser, BandsMapToBinsAndChannels) {
  // Even bands hold the bins 0-127, odd bands the bins 255 down to 128. A
  // complex tone that the forward transform puts into bin 8 (left cosine,
  // right negative sine) lives in the even bands: silencing every odd band
  // keeps it, silencing every even band removes most of it.
  constexpr int kFrames = 4096;
  auto tone = [] {
    std::vector<std::int16_t> s(kFrames * 2);
    for (int f = 0; f < kFrames; ++f) {
      s[2 * f] = static_cast<std::int16_t>(10000 * std::cos(2 * kPi * 8 * f / 256));
      s[2 * f + 1] = static_cast<std::int16_t>(-10000 * std::sin(2 * kPi * 8 * f / 256));
    }
    return s;
  };
  auto energy = [](const std::vector<std::int16_t>& s) {
    double e = 0;
    for (std::size_t i = 1024; i < s.size(); ++i) e += double(s[i]) * s[i];  // skip the start
    return e;
  };
  const double input = energy(tone());
  TOggData keepEven(65536), keepOdd(65536);
  for (int b = 0; b < 256; ++b) {
    keepEven.SetBandGain(b, b % 2 == 0 ? 1.0f : 0.0f);
    keepOdd.SetBandGain(b, b % 2 == 1 ? 1.0f : 0.0f);
  }
  auto a = tone();
  auto b = tone();
  keepEven.Equalize(a.data(), kFrames * 4);
  keepOdd.Equalize(b.data(), kFrames * 4);
  EXPECT_GT(energy(a), 0.9 * input);
  EXPECT_LT(energy(b), 0.1 * input);
}

TEST(Equaliser, BandFades) {
  TOggData ogg(65536);
  ogg.FadeBandGain(3, 0.5f, 0.0005f);  // below 1 ms: at once
  EXPECT_FLOAT_EQ(ogg.GetBandGain(3), 0.5f);
  EXPECT_FLOAT_EQ(ogg.GetBandTargetGain(3), 0.5f);
  ogg.FadeBandGain(3, 1.5f, 1.0f);  // +1/44100 per frame
  EXPECT_FLOAT_EQ(ogg.GetBandGain(3), 0.5f);
  EXPECT_FLOAT_EQ(ogg.GetBandTargetGain(3), 1.5f);
  // The ramp moves by the new frames of each step: a 200-frame block takes
  // a step of 192 and one of 72.
  auto s = TestSignal(200);
  ogg.Equalize(s.data(), 800);
  EXPECT_NEAR(ogg.GetBandGain(3), 0.5f + 264.0f / 44100.0f, 1e-5f);
  // A ramp stops exactly at its target.
  std::vector<std::int16_t> big(2 * 44100);
  ogg.Equalize(big.data(), 44100 * 4);
  EXPECT_FLOAT_EQ(ogg.GetBandGain(3), 1.5f);
}

}  // namespace
