// Small helpers on path names shared by the editor and the converter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder of a path as the system reports a current folder: absolute,
// without a trailing '/' (except the root).
std::string FolderOfPath(const std::string& path);
// The name of a path without its folder.
std::string NameOfPath(const std::string& path);
// The name with its extension (from the last dot of the name on) replaced,
// or `ext` added when it has none.
std::string ChangeExtension(const std::string& name, const std::string& ext);
// The paths named by the text of a drop: one a line, "file://" addresses
// decoded ("%XX" escapes), blank and '#' lines skipped.
std::vector<std::string> DroppedPaths(std::string_view text);
