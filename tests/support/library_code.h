// Changing the code of one exported function of a shared library file, to
// make a library that is whole by its headers and still crashes or hangs
// when that function runs: the kind of damage only trying it can find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// Machine code put at the start of a function.
inline const std::vector<std::uint8_t> kTrapCode = {0x0F, 0x0B};  // ud2: an illegal instruction
inline const std::vector<std::uint8_t> kSpinCode = {0xEB, 0xFE};  // jmp to itself: for ever

// The file offset of the code of the exported function `name` of the
// 64-bit shared library `library`; 0 when it is not there.
std::size_t ExportedCodeOffset(const std::vector<std::uint8_t>& library, const std::string& name);

// A copy of `library` whose function `name` starts with `code` (the copy
// unchanged when there is no such function).
std::vector<std::uint8_t> WithCodeAt(const std::vector<std::uint8_t>& library, const std::string& name,
                                     const std::vector<std::uint8_t>& code);

// True when this process has the file at `path` mapped (a library loaded
// from it, under whatever name).
bool MappedHere(const std::string& path);

}  // namespace harness
