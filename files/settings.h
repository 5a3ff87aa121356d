// The player's settings, savedata/brimax.cfg (44 bytes, one byte per field,
// then the 31-byte name). The game reads it once at start-up, checks every
// byte and writes a fresh file with the defaults when any is out of range.
// The stage editor reads the same file with its own messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::size_t kSettingsFileSize = 44;
inline constexpr std::size_t kPlayerNameSize = 31;

struct TSettingsState {
  std::array<std::uint8_t, 4> JoyButton{};  // button numbers 1..8 (start-up turns them into masks)
  std::uint8_t UseJoystick = 0;
  std::uint8_t ReplayAskOption = 0;  // 0 after every clear, 1 only after file stages, 2 never
  std::uint8_t SoundMode = 1;
  std::uint8_t FullScreenAtStart = 0;
  std::uint8_t AutoLoadLastFile = 0;
  std::uint8_t EditorAutoLoad = 0;
  std::uint8_t DisableComposition = 0;  // 2 in memory once composition handling has run
  std::uint8_t FullScreenByDisplayMode = 0;
  std::uint8_t UseStoredName = 0;
  // Shift-JIS, NUL-terminated unless it fills the field.
  std::array<std::uint8_t, kPlayerNameSize> PlayerName{};
};
extern TSettingsState Settings;

// The messages and caption of one program's settings handling.
struct TSettingsMessages {
  std::string Caption;
  std::string ReadFailed;
  std::string Broken;
  std::string WriteFailed;
};
// The game's: "コンフィグファイルの読込に失敗しました。" and so on.
const TSettingsMessages& GameSettingsMessages();
// The stage editor's ("コンフィグデータの..." captioned "ver.Brimaxステージエディタ").
const TSettingsMessages& EditorSettingsMessages();

enum class TSettingsLoad {
  Missing,      // no file; `s` untouched, nothing shown
  ReadFailed,   // the read-failed message was shown; `s` untouched
  Valid,        // `s` holds the file
  Regenerated,  // the file was broken: message shown, `s` holds the defaults
                // and the defaults were written (or the write-failed message shown)
};

// The 44 bytes in file order, and back (missing bytes read as 0).
std::array<std::uint8_t, kSettingsFileSize> SettingsToBytes(const TSettingsState& s);
TSettingsState SettingsFromBytes(const std::uint8_t* data, std::size_t size);

// Every byte within its range.
bool SettingsValid(const TSettingsState& s);

// The defaults. The name becomes empty: its first byte 0, the other bytes of
// the field kept.
void SetDefaultSettings(TSettingsState& s);

// Writes the 44 bytes to `path`; false on failure (no message).
bool WriteSettingsFile(const TSettingsState& s, const std::string& path);

// Reads, checks and, when broken, regenerates the settings file at `path`.
TSettingsLoad LoadSettingsFile(TSettingsState& s, const std::string& path, const TSettingsMessages& messages);

// The game's start-up step: savedata/brimax.cfg into Settings; a missing or
// unreadable file gives the defaults (nothing written).
TSettingsLoad ReadSettingsAtStartup();

// The player name as UTF-8 text (up to the first NUL, at most 31 bytes).
std::string PlayerNameText(const TSettingsState& s);
