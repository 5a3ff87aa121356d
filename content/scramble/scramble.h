// The picture scrambler: turns a plain 8-bit picture into the form the game
// stores in its data folder. It is the exact inverse of DecodeAssetBitmap.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/asset_pictures.h"

// Scrambles a picture in place (palette, then rows, then columns).
void ScrambleAssetPicture(TIndexedPicture& picture);

// A whole BMP file scrambled (or, with decode, restored); false with a
// reason in `error` when the input is not an uncompressed 8-bit BMP.
bool ScrambleBmpFile(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, bool decode, std::string& error);
