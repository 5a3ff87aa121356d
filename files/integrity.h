// The integrity constants of the stage files, kept in one place: the lookup
// table and the weights of the three map digests, and the cell scrambling of
// the built-in stages file. The game, the editor and the converter all use
// these same values; every stored certificate, clearable mark and the shipped
// map data depend on them, so they must never change.
#pragma once

#include <array>
#include <cstdint>

#include "model/stage_types.h"

// Lookup table of the three map digests, indexed by the digest's
// accumulator (0-255). No entry other than a 0 has a low byte of 0.
extern const std::array<std::int32_t, 256> MapDigestTable;

// Weights of one digest: the product (R*r + R0) * (C*c + C0) * (V*v + V0)
// for the cell in row r, column c holding code v.
struct TDigestWeights {
  std::int32_t R, R0, C, C0, V, V0;
};
inline constexpr TDigestWeights ClearCertWeights{3, 1, 5, 2, 7, 3};
inline constexpr TDigestWeights ReplayCertWeights{2, 5, 3, 1, 11, 7};
inline constexpr TDigestWeights ClearableMarkWeights{5, 3, 2, 9, 3, 13};
// Used in place of a table entry of 0, so that no digest is 0.
inline constexpr std::int32_t CertFallback = 0x2B6E1F35;       // clear and replay certificates
inline constexpr std::int32_t ClearableFallback = 0x1D4C7A59;  // clearable digest; low byte not 0

// Digest A: the stage file has been cleared in the game.
std::int32_t ComputeClearCert(const TFileMap& map);
// Digest B: the replay was recorded from a play that reached this map's goal.
std::int32_t ComputeReplayCert(const TFileMap& map);
// Digest C: only its low byte is stored, as the clearable mark.
std::int32_t ComputeClearableMark(const TFileMap& map);
// The clearable mark of a map: the low byte of digest C, never 0.
std::uint8_t ClearableMarkOf(const TFileMap& map);

// Cell scrambling of the built-in stages file, for the cell in row r,
// column c of stage slot s: stored = code * divisor + offset, with the
// divisor 1, 2 or 3 and the offset 0-156, so that every code 0-33 fits a byte.
int MapDataOffset(int s, int r, int c);
int MapDataDivisor(int s, int r, int c);
