// Looking at a library file before it is loaded. The loader maps the file's
// segments into memory as its headers name them; a segment that lies past
// the end of a cut-short file is mapped all the same and kills the program
// with a bus error the moment it is touched. A byte changed in the tables it
// links the library by sends it outside the library, where what it finds
// depends on everything else the program has mapped. So a library is loaded
// only when it is a whole shared object built for this machine whose tables
// lead nowhere but into itself.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

enum class SharedObjectCheck : std::uint8_t {
  Ok,
  Unreadable,  // missing, not a regular file, or unreadable
  NotElf,      // too short for the header, or not the ELF magic
  WrongClass,  // 32-bit: the programs are 64-bit
  WrongByteOrder,
  WrongVersion,
  WrongMachine,
  NotShared,          // an executable, an object file, a core file
  BadProgramHeaders,  // missing, or loadable segments out of order or too many
  SegmentOutside,     // a segment reaches past the end of the file
  BadSectionHeaders,
  SectionOutside,   // a section's bytes reach past the end of the file
  BadDynamicTable,  // missing, unended, or start-up code outside the library
  BadSymbolTable,   // a name, symbol, hash chain or version outside its table
  BadRelocation,    // a relocation outside the library, or for a symbol it lacks
};

// Checks the file at `path`: the ELF header (class, byte order, version,
// machine, type), the program headers and every segment they name, the
// section headers and every section with bytes in the file, and the tables
// the loader links it by: every name, symbol, hash chain, version and
// relocation they lead to lies inside the library. The work grows with the
// file's size alone: tables far larger than any linker writes (more
// loadable segments or version entries) are refused.
SharedObjectCheck CheckSharedObject(const std::string& path);

// A short English account, for logs and test output.
const char* DescribeSharedObjectCheck(SharedObjectCheck check);

}  // namespace plat
