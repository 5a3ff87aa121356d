// The built-in stages file, brimaxdata/map.dat (18032 bytes): the cells of 56
// stage slots of 300 bytes, scrambled, then 22 attribute tables of 56 bytes.
// Start-up reads it once into Stage.BuiltinStages and Stage.BuiltinStageAttrs
// and checks every stage; slot 55 is read but never unscrambled or checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/stage_files.h"
#include "model/stage_types.h"

inline constexpr std::size_t MapDataCellBytes = 300 * BuiltinStageSlots;               // 16800
inline constexpr std::size_t MapDataSize = MapDataCellBytes + 22 * BuiltinStageSlots;  // 18032
inline constexpr const char* MapDataFileName = "map.dat";

struct TBuiltinStageData {
  std::array<TCellMap, BuiltinStageSlots> Stages{};
  // In attribute memory order (CloudVariant, MusicNo, StartFacing last).
  std::array<std::array<std::uint8_t, BuiltinStageSlots>, TStageAttr::Count> Attrs{};
};

// Where the stored byte of the cell at unscrambled position p lies.
std::size_t MapDataPosition(std::size_t p);

// The first fault met while checking the file, with the stage slot.
struct TMapDataCheck {
  int Slot = -1;           // -1: no fault
  bool Remainder = false;  // a cell's stored byte does not divide exactly
  TStageCheck Stage;       // otherwise: the stage rule broken
};

// Unscrambles and checks slots 0-54; missing bytes of a short file read as
// zero. On a fault returns false and leaves `out` untouched.
bool DecodeMapData(std::span<const std::uint8_t> bytes, TBuiltinStageData& out, TMapDataCheck* fault = nullptr);
// The file for the given stages: the exact inverse of DecodeMapData for
// slots 0-54; slot 55's attributes are stored, and its cells where they fit.
std::vector<std::uint8_t> EncodeMapData(const TBuiltinStageData& data);

enum class TMapDataLoad : std::uint8_t { Loaded, Missing, ReadFailed, Broken };

// Start-up: reads Paths.DataFolder + "map.dat" into Stage.BuiltinStages and
// Stage.BuiltinStageAttrs. On a failure shows its message and returns it;
// start-up then ends.
TMapDataLoad LoadBuiltinStagesFile();
