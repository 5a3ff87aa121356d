// Recording a clear in the stage file it was loaded from. After a file stage
// has been cleared, its file is rewritten: a stage that already carries its
// clearable mark is stored as cleared (with the clear certificate), one
// without it receives the mark; a file of the other edition gets its cleared
// flag. The file-stage screen can also take the cleared state back, leaving
// the stage clearable. Before either rewrite the file on disk is compared
// with the stage that was loaded, and the player is asked before a file that
// has changed since is overwritten.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The texts of the write-back's message boxes (captioned with the game's
// name).
inline constexpr const char* kStageFileMissingText =
    "ロードしたファイルが見つかりません。\r\n"
    "ロードした時と同じ場所に、同じファイル名で\r\n"
    "ステージファイルを新規作成します。";
inline constexpr const char* kStageFileChangedText =
    "ステージファイルがロード後に変更されています。\r\n"
    "ロードした時の構造で上書きセーブしてよろしいですか？\r\n"
    "(「いいえ」を選択した場合はクリア状態が更新されません。)";
inline constexpr const char* kStageFileWriteFailedText = "ステージファイルの書込に失敗しました。";

// After a file stage (StageNo 255) was cleared: rewrites the loaded .tvm or
// .vdm file with the new clear state (a replay or an unnamed stage is not
// written), then offers to save the replay when the play was normal and the
// settings ask for it (ReplayAskOption 0 or 1).
void WriteBackStageFile();

// The file-stage screen's "back to not cleared": rewrites the loaded .tvm
// as clearable but not cleared. The caller has asked the player and checked
// that the play mode is normal, the stage is cleared and the file is a .tvm.
void ResetStageFileClear();

// True when the stage file bytes on disk (a .tvm, up to 418 bytes; missing
// bytes count as 0) differ from the stage in memory in the map, the 22
// attributes, the phrase or the maker. The certificate and the mark are not
// compared.
bool StageFileDiffers(std::span<const std::uint8_t> onDisk);
// The same for a .vdm: the map and the ten attribute bytes, in the file's
// values.
bool VdmFileDiffers(std::span<const std::uint8_t> onDisk);
