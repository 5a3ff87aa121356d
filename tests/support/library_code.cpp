/*
 * Finds and overwrites the start of one exported function in an in-memory 64-bit ELF image.
 * ExportedCodeOffset walks the section headers to the dynamic symbol table and matches a function
 * symbol by name through its linked string table. It then turns the symbol's address into a file
 * offset through the loadable segments. WithCodeAt copies the image and writes code at that
 * offset. MappedHere matches a file's device and inode against each mapping of this process, so
 * the file is found under any path.
 */
#include "support/library_code.h"

#include <elf.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace harness {

namespace {

template <class T>
bool ReadAt(const std::vector<std::uint8_t>& b, std::uint64_t at, T& out) {
  // Written as size - at so that a large offset cannot wrap the sum.
  if (at > b.size() || b.size() - at < sizeof(T)) return false;
  std::memcpy(&out, b.data() + at, sizeof(T));
  return true;
}

// The file offset of the virtual address `vaddr`, through the segments.
std::size_t FileOffsetOf(const std::vector<std::uint8_t>& b, const Elf64_Ehdr& eh, std::uint64_t vaddr) {
  for (std::size_t i = 0; i < eh.e_phnum; ++i) {
    Elf64_Phdr ph{};
    if (!ReadAt(b, eh.e_phoff + i * sizeof(Elf64_Phdr), ph)) return 0;
    // An address inside a loadable segment's file bytes maps to p_offset + (vaddr - p_vaddr); for
    // example, p_vaddr 0x1000, p_offset 0x800 and vaddr 0x1040 give 0x840.
    if (ph.p_type == PT_LOAD && vaddr >= ph.p_vaddr && vaddr - ph.p_vaddr < ph.p_filesz)
      return static_cast<std::size_t>(ph.p_offset + (vaddr - ph.p_vaddr));
  }
  // 0 means not found, since the ELF header, not code, sits at offset 0.
  return 0;
}

}  // namespace

std::size_t ExportedCodeOffset(const std::vector<std::uint8_t>& b, const std::string& name) {
  Elf64_Ehdr eh{};
  if (!ReadAt(b, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return 0;
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sym{};
    if (!ReadAt(b, eh.e_shoff + i * sizeof(Elf64_Shdr), sym) || sym.sh_type != SHT_DYNSYM) continue;
    Elf64_Shdr str{};
    // sh_link of the dynamic symbol section indexes its string table.
    if (!ReadAt(b, eh.e_shoff + sym.sh_link * sizeof(Elf64_Shdr), str)) return 0;
    for (std::uint64_t at = sym.sh_offset; at + sizeof(Elf64_Sym) <= sym.sh_offset + sym.sh_size;
         at += sizeof(Elf64_Sym)) {
      Elf64_Sym s{};
      // Undefined, imported symbols have value 0 and are skipped.
      if (!ReadAt(b, at, s) || ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0) continue;
      const std::uint64_t nameAt = str.sh_offset + s.st_name;
      // There must be room for the name and its terminator. Comparing the terminator too keeps
      // "foo" from matching "foobar".
      if (nameAt + name.size() >= b.size()) continue;
      if (std::memcmp(b.data() + nameAt, name.c_str(), name.size() + 1) == 0) return FileOffsetOf(b, eh, s.st_value);
    }
  }
  return 0;
}

std::vector<std::uint8_t> WithCodeAt(const std::vector<std::uint8_t>& library, const std::string& name,
                                     const std::vector<std::uint8_t>& code) {
  std::vector<std::uint8_t> out = library;
  const std::size_t at = ExportedCodeOffset(library, name);
  // Patches only when the function was found and the code fits; otherwise the copy stays
  // unchanged.
  if (at != 0 && at + code.size() <= out.size()) std::memcpy(out.data() + at, code.data(), code.size());
  return out;
}

bool MappedHere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Each line: address, permissions, offset, device (major:minor in hex),
  // inode, name.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string address, perms, offset, device;
    unsigned long long inode = 0;
    if (!(fields >> address >> perms >> offset >> device >> inode)) continue;
    unsigned major = 0, minor = 0;
    if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) != 2) continue;
    // The maps file gives the device as hex major:minor, so makedev rebuilds it for comparison
    // with stat's device.
    if (inode == st.st_ino && makedev(major, minor) == st.st_dev) return true;
  }
  return false;
}

}  // namespace harness
