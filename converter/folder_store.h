// The converter's folder memory, savedata/rpy_to_tvm.str: the folder of the
// stage file last written (SaveFolder) and of the replay last converted
// (OpenFolder), each a 1024-byte text field. Unlike the game, the converter
// keeps the fields it holds when the file cannot be read.
#pragma once

#include <string>

#include "files/folder_memory.h"

// Path of the folder-memory file in the save folder.
std::string ConverterFolderMemoryPath();

// Writes both fields, SaveFolder first. On failure shows
// "ディレクトリ記憶用ファイルの書込に失敗しました。" with `caption`.
bool WriteConverterFolderMemory(const std::string& caption);

// Start: without a file both fields become the program's folder and a new
// file is written (its failure captioned as a start-up box); then the file
// is read. A read failure is reported and the fields keep what they held.
TFolderMemoryLoad LoadConverterFolderMemory();

// After a replay passed its checks: `folder` (the replay's) becomes
// OpenFolder and the file is rewritten.
void StoreOpenDir(const std::string& folder);
// After a stage file was written: `folder` (the file's) becomes SaveFolder
// and the file is rewritten.
void StoreSaveDir(const std::string& folder);
