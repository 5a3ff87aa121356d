// Small helpers shared by the save files: reading a file of known size,
// showing the game's error boxes, and making sure the save folder exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Caption of every message box of the game.
inline constexpr const char* kGameCaption = "Tovarinelle ver.Brimax";

enum class TSaveReadResult { Missing, Failed, Read };

// Reads at most `maxBytes` bytes of the file at `path` into `out` (which is
// resized to the bytes actually read; a shorter file is not an error).
// Missing: no such file. Failed: it exists but could not be opened or read
// (a folder of that name, no permission, an I/O error).
TSaveReadResult ReadSaveFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// True when something exists at the path.
bool SaveFileExists(const std::string& path);
// True when something other than a folder exists at the path (false for an
// empty path).
bool FileExistsAt(const std::string& path);
// The path made absolute and normal; the path as it is when that fails.
std::string FullPath(const std::string& path);

// An error box with the given caption and text.
void ShowFileError(const std::string& caption, const std::string& text);

// Creates Paths.SaveFolder when it does not exist; false when that fails.
bool EnsureSaveFolder();
