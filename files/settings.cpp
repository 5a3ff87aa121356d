/*
 * Packs the settings record into the 44-byte file and back, checks it, and regenerates the file
 * when it is broken. LoadSettingsFile does the reading for both programs and takes its texts from
 * a TSettingsMessages. ReadSettingsAtStartup binds it to the game's file and Settings, and fills
 * in defaults when there is no usable file.
 */
#include "files/settings.h"

#include <vector>

#include "files/atomic_write.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "platform/sjis.h"

TSettingsState Settings;

const TSettingsMessages& GameSettingsMessages() {
  // Built on the first call and shared afterwards.
  static const TSettingsMessages m{
      kGameCaption,
      "コンフィグファイルの読込に失敗しました。",
      "コンフィグデータが壊れているため、初期状態で再生成します。",
      "コンフィグファイルの書込に失敗しました。",
  };
  return m;
}

const TSettingsMessages& EditorSettingsMessages() {
  static const TSettingsMessages m{
      "ver.Brimaxステージエディタ",
      "コンフィグデータの読込に失敗しました。",
      "コンフィグデータが壊れているため、初期状態で再生成します。",
      "コンフィグデータの書込に失敗しました。",
  };
  return m;
}

std::array<std::uint8_t, kSettingsFileSize> SettingsToBytes(const TSettingsState& s) {
  std::array<std::uint8_t, kSettingsFileSize> b{};
  // Bytes 0-3 hold the buttons, bytes 4-12 one flag each, and bytes 13-43 the name: 13 + 31 = 44.
  for (int i = 0; i < 4; ++i) b[i] = s.JoyButton[i];
  b[4] = s.UseJoystick;
  b[5] = s.ReplayAskOption;
  b[6] = s.SoundMode;
  b[7] = s.FullScreenAtStart;
  b[8] = s.AutoLoadLastFile;
  b[9] = s.EditorAutoLoad;
  b[10] = s.DisableComposition;
  b[11] = s.FullScreenByDisplayMode;
  b[12] = s.UseStoredName;
  for (std::size_t i = 0; i < kPlayerNameSize; ++i) b[13 + i] = s.PlayerName[i];
  return b;
}

TSettingsState SettingsFromBytes(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kSettingsFileSize> b{};
  // Copying into a zeroed buffer makes a short file read as zeros, so an empty file has button 0
  // and SoundMode 0 and fails SettingsValid.
  for (std::size_t i = 0; i < size && i < kSettingsFileSize; ++i) b[i] = data[i];
  TSettingsState s;
  for (int i = 0; i < 4; ++i) s.JoyButton[i] = b[i];
  s.UseJoystick = b[4];
  s.ReplayAskOption = b[5];
  s.SoundMode = b[6];
  s.FullScreenAtStart = b[7];
  s.AutoLoadLastFile = b[8];
  s.EditorAutoLoad = b[9];
  s.DisableComposition = b[10];
  s.FullScreenByDisplayMode = b[11];
  s.UseStoredName = b[12];
  for (std::size_t i = 0; i < kPlayerNameSize; ++i) s.PlayerName[i] = b[13 + i];
  return s;
}

bool SettingsValid(const TSettingsState& s) {
  for (std::uint8_t button : s.JoyButton) {
    if (button < 1 || button > 8) return false;
  }
  for (std::uint8_t flag : {s.UseJoystick, s.FullScreenAtStart, s.AutoLoadLastFile, s.EditorAutoLoad,
                            s.DisableComposition, s.FullScreenByDisplayMode, s.UseStoredName}) {
    if (flag > 1) return false;
  }
  // ReplayAskOption at most 2 covers its three choices; SoundMode accepts 1 only.
  return s.ReplayAskOption <= 2 && s.SoundMode == 1;
}

void SetDefaultSettings(TSettingsState& s) {
  // The whole record anew: nothing of a broken file (such as name bytes after
  // the terminator) survives into the regenerated one.
  s = TSettingsState{};
  s.JoyButton = {1, 2, 3, 4};
  s.UseJoystick = 1;
  s.ReplayAskOption = 0;
  s.SoundMode = 1;
  s.FullScreenAtStart = 0;
  s.AutoLoadLastFile = 0;
  s.EditorAutoLoad = 0;
  s.DisableComposition = 1;
  // Changing the display mode is the way to full screen here.
  s.FullScreenByDisplayMode = 1;
  s.UseStoredName = 1;
}

bool WriteSettingsFile(const TSettingsState& s, const std::string& path) {
  const auto bytes = SettingsToBytes(s);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

TSettingsLoad LoadSettingsFile(TSettingsState& s, const std::string& path, const TSettingsMessages& messages) {
  std::vector<std::uint8_t> bytes;
  switch (ReadSaveFile(path, kSettingsFileSize, bytes)) {
    case TSaveReadResult::Missing: return TSettingsLoad::Missing;
    case TSaveReadResult::Failed:
      ShowFileError(messages.Caption, messages.ReadFailed);
      return TSettingsLoad::ReadFailed;
    case TSaveReadResult::Read: break;
  }
  // `s` is overwritten before the check, so on a broken file it holds the bad bytes until
  // SetDefaultSettings replaces them.
  s = SettingsFromBytes(bytes.data(), bytes.size());
  if (SettingsValid(s)) return TSettingsLoad::Valid;
  ShowFileError(messages.Caption, messages.Broken);
  SetDefaultSettings(s);
  // A failed write still returns Regenerated, because memory holds the defaults either way.
  if (!WriteSettingsFile(s, path)) {
    ShowFileError(messages.Caption, messages.WriteFailed);
  }
  return TSettingsLoad::Regenerated;
}

TSettingsLoad ReadSettingsAtStartup() {
  const TSettingsLoad result = LoadSettingsFile(Settings, Paths.SaveFolder + "brimax.cfg", GameSettingsMessages());
  // Valid and Regenerated have already filled Settings through LoadSettingsFile, so only these two
  // cases need the defaults.
  if (result == TSettingsLoad::Missing || result == TSettingsLoad::ReadFailed) {
    SetDefaultSettings(Settings);
  }
  return result;
}

std::string PlayerNameText(const TSettingsState& s) {
  // The field's bytes are Shift-JIS, so they pass through the CP932 conversion before use as
  // UTF-8.
  return plat::Cp932ToUtf8(plat::FieldText(s.PlayerName.data(), s.PlayerName.size()));
}
