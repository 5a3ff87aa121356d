// Temporary files left behind by a save that was cut short (the program
// killed between writing the temporary file and renaming it over the real
// one): `<save name>.brimax-saving-` and six letters or digits, beside the
// save file (files/atomic_write.h). Nothing else is one: a user's own
// `brimax.sav.tmpbackup` stays, and so do the `.tmp` files of older builds.
// Each program removes the leftovers of its own save files in the save
// folder at start-up, and only while it knows that no other copy that writes
// those files is running, so that a save in progress is never touched.
//
// What tells it so are locks in the save folder itself, one per program
// (savedata/<name>.lock): every copy that uses this save folder sees them,
// whoever runs it and whatever its runtime folder. Every running copy holds
// its program's lock, shared, for its whole run; the one that finds no
// other holder gets it alone at first, tidies up, and then shares it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// The save files only the game writes.
inline constexpr std::array<const char*, 3> GameSaveNames = {"brimax.sav", "brimax.rlt", "brimax.str"};
// The settings file, written by the game and by the editor (when it finds
// the file broken): its leftovers are the game's to remove, and only while
// no editor is running.
inline constexpr const char* SharedSettingsName = "brimax.cfg";
// The editor's own save file.
inline constexpr std::array<const char*, 1> EditorSaveNames = {"brimax_edit.str"};
// The save-folder locks. The game's: held by every running game. The
// editors': held by every running editor; the game takes it alone only for
// a moment, to know that no editor runs. The converters'.
inline constexpr const char* GameSavesLockName = "brimax";
inline constexpr const char* EditorLockName = "brimax_edit";
inline constexpr const char* ConverterSavesLockName = "rpy_to_tvm";

// True when `fileName` is a temporary file of a save of `saveName`.
bool IsLeftoverOf(std::string_view fileName, std::string_view saveName);

// Removes from `folder` every regular file that is a leftover of one of
// `saveNames` (links, folders and anything else are left). Returns how many
// were removed.
int RemoveLeftovers(const std::string& folder, std::span<const char* const> saveNames);
