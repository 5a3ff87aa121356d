// Radix-2 complex FFT of N points (a power of two) with its sine,
// bit-reversal and window tables. The music stream's equaliser runs both
// channels through one transform: left as the real part, right as the
// imaginary part.
#pragma once

#include <vector>

class TFFT {
 public:
  explicit TFFT(int n) { SetSize(n); }

  void SetSize(int n);
  void MakeSinTable();
  void MakeBitReverseTable();
  void MakeWindow();

  // In-place transform of Real/Imag; negate gives the forward transform
  // (scaled by 1/N), the other way the inverse.
  void Transform(bool negate);
  void TransformForward() { Transform(true); }
  void TransformInverse() { Transform(false); }

  void ApplyWindow();
  void RemoveWindow();
  void ClampData();  // every value limited to -32767 ... 32767

  int N = 0;
  std::vector<float> SinTable;  // 3N/4 entries, entry k ~ sin(2 pi k / N)
  std::vector<int> BitReverse;  // N entries
  std::vector<float> Window;    // N entries
  std::vector<float> InverseWindow;
  std::vector<float> Real;  // the data, N values each
  std::vector<float> Imag;
};
