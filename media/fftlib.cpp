/*
 * Holds the tables for an in-place radix-2 FFT of N points and runs it over Real and Imag. SetSize
 * must come first: it sizes every vector, then fills the sine, bit-reversal and window tables that
 * Transform, ApplyWindow and RemoveWindow only read. RemoveWindow multiplies by the reciprocals of
 * ApplyWindow's weights, so the two cancel.
 */
#include "media/fftlib.h"

#include <cmath>

#include "platform/pi.h"

void TFFT::SetSize(int n) {
  N = n;
  SinTable.assign(static_cast<std::size_t>(n * 3 / 4 + 1), 0.0f);
  BitReverse.assign(static_cast<std::size_t>(n), 0);
  Window.assign(static_cast<std::size_t>(n), 0.0f);
  InverseWindow.assign(static_cast<std::size_t>(n), 0.0f);
  Real.assign(static_cast<std::size_t>(n), 0.0f);
  Imag.assign(static_cast<std::size_t>(n), 0.0f);
  MakeSinTable();
  MakeBitReverseTable();
  MakeWindow();
}

// The sine table is built by the rotation recurrence, every step stored as a
// 32-bit float, with pi taken as 3.141592 (kPiSineTable).
void TFFT::MakeSinTable() {
  if (N < 4) return;
  const int n4 = N / 4;
  const int n8 = N / 8;
  // dc starts as 1 − cos(2π/N) and ds as sin(2π/N); each step rotates (c, s) by that angle,
  // filling the first eighth as sines and, mirrored about N/4, as cosines.
  float t = static_cast<float>(std::sin(kPiSineTable / N));
  float dc = static_cast<float>(2.0L * t * t);
  float ds = static_cast<float>(std::sqrt(static_cast<long double>(dc) * (2.0L - dc)));
  const float t2 = static_cast<float>(2.0L * dc);
  SinTable[n4] = 1.0f;
  SinTable[0] = 0.0f;
  float c = 1.0f;
  float s = 0.0f;
  for (int i = 1; i <= n8 - 1; ++i) {
    c = static_cast<float>(static_cast<long double>(c) - dc);
    dc = static_cast<float>(dc + static_cast<long double>(t2) * c);
    s = static_cast<float>(static_cast<long double>(s) + ds);
    ds = static_cast<float>(ds - static_cast<long double>(t2) * s);
    SinTable[i] = s;
    SinTable[n4 - i] = c;
  }
  // The loop stops short of N/8, so the 45-degree entry is set here directly.
  if (n8 > 0) SinTable[n8] = static_cast<float>(std::sqrt(0.5L));
  // sin(π − x) = sin x and sin(π + x) = −sin x extend the first quarter; for N = 8 the table
  // becomes 0, 0.707, 1, 0.707, 0, −0.707.
  for (int i = 0; i <= n4 - 1; ++i) {
    SinTable[N / 2 - i] = SinTable[i];
    SinTable[N / 2 + i] = -SinTable[i];
  }
}

void TFFT::MakeBitReverseTable() {
  // j counts in bit-reversed order: adding one at its top bit carries downwards, clearing set bits
  // until a clear one is found; for N = 8 the table is 0, 4, 2, 6, 1, 5, 3, 7.
  int i = 0;
  int j = 0;
  for (;;) {
    BitReverse[i] = j;
    if (++i == N) break;
    int k = N / 2;
    while (k <= j && k > 0) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

void TFFT::MakeWindow() {
  for (int i = 0; i < N; ++i) {
    // A raised cosine whose value is 1 at i = N/2.
    const long double w = 0.5L + 0.5L * std::cos(kPiWindow * (i - N / 2) / N);
    Window[i] = static_cast<float>(w);
    InverseWindow[i] = static_cast<float>(1.0L / Window[i]);
  }
}

void TFFT::Transform(bool negate) {
  float* re = Real.data();
  float* im = Imag.data();
  for (int i = 0; i < N; ++i) {
    const int j = BitReverse[i];
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  const int n4 = N / 4;
  // Each pass joins blocks of k points into blocks of 2k; twiddle j uses sine index j·N/(2k), so
  // for N = 8 and k = 2 the twiddles are (cos 1, sin 0) and (cos 0, sin 1).
  for (int k = 1; k < N; k *= 2) {
    const int k2 = 2 * k;
    const int d = N / k2;
    int h = 0;
    for (int j = 0; j < k; ++j) {
      const float c = SinTable[h + n4];
      const float s = negate ? -SinTable[h] : SinTable[h];
      for (int i = j; i < N; i += k2) {
        const int m = i + k;
        const float dx = s * im[m] + c * re[m];
        const float dy = c * im[m] - s * re[m];
        re[m] = re[i] - dx;
        re[i] = re[i] + dx;
        im[m] = im[i] - dy;
        im[i] = im[i] + dy;
      }
      h += d;
    }
  }
  if (negate) {
    const float scale = 1.0f / static_cast<float>(N);
    for (int i = 0; i < N; ++i) {
      re[i] *= scale;
      im[i] *= scale;
    }
  }
}

void TFFT::ApplyWindow() {
  for (int i = 0; i < N; ++i) {
    Real[i] *= Window[i];
    Imag[i] *= Window[i];
  }
}

void TFFT::RemoveWindow() {
  for (int i = 0; i < N; ++i) {
    Real[i] *= InverseWindow[i];
    Imag[i] *= InverseWindow[i];
  }
}

void TFFT::ClampData() {
  for (int i = 0; i < N; ++i) {
    if (Real[i] > 32767.0f) Real[i] = 32767.0f;
    if (Real[i] < -32767.0f) Real[i] = -32767.0f;
    if (Imag[i] > 32767.0f) Imag[i] = 32767.0f;
    if (Imag[i] < -32767.0f) Imag[i] = -32767.0f;
  }
}
