#include "platform/shared_object_check.h"

#include <elf.h>

#include <bit>
#include <type_traits>

#include "platform/regular_file.h"

namespace plat {

namespace {

constexpr bool k64 = sizeof(void*) == 8;
using Ehdr = std::conditional_t<k64, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64, Elf64_Phdr, Elf32_Phdr>;
using Shdr = std::conditional_t<k64, Elf64_Shdr, Elf32_Shdr>;

constexpr unsigned char kClass = k64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// The machine the program itself was built for; 0 where it is not known
// here, and then not checked.
constexpr unsigned kMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__i386__)
    EM_386;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#else
    0;
#endif

// True when [offset, offset + count * size) lies inside a file of `fileSize`.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
  if (offset > fileSize) return false;
  if (size != 0 && count > (fileSize - offset) / size) return false;
  return true;
}

}  // namespace

SharedObjectCheck CheckSharedObject(const std::string& path) {
  RegularFile file;
  if (file.Open(path) != FileOpenResult::Opened) return SharedObjectCheck::Unreadable;
  const std::uint64_t size = file.Size();

  Ehdr eh{};
  if (size < sizeof eh || !file.ReadAt(0, &eh, sizeof eh)) return SharedObjectCheck::NotElf;
  if (eh.e_ident[EI_MAG0] != ELFMAG0 || eh.e_ident[EI_MAG1] != ELFMAG1 || eh.e_ident[EI_MAG2] != ELFMAG2 ||
      eh.e_ident[EI_MAG3] != ELFMAG3) {
    return SharedObjectCheck::NotElf;
  }
  if (eh.e_ident[EI_CLASS] != kClass) return SharedObjectCheck::WrongClass;
  if (eh.e_ident[EI_DATA] != kByteOrder) return SharedObjectCheck::WrongByteOrder;
  if (eh.e_ident[EI_VERSION] != EV_CURRENT || eh.e_version != EV_CURRENT) return SharedObjectCheck::WrongVersion;
  if (kMachine != 0 && eh.e_machine != kMachine) return SharedObjectCheck::WrongMachine;
  if (eh.e_type != ET_DYN) return SharedObjectCheck::NotShared;

  // Program headers: a library has at least one (its loadable segments).
  if (eh.e_phnum == 0 || eh.e_phnum == PN_XNUM || eh.e_phentsize != sizeof(Phdr) ||
      !Inside(eh.e_phoff, eh.e_phnum, sizeof(Phdr), size)) {
    return SharedObjectCheck::BadProgramHeaders;
  }
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    Phdr ph{};
    if (!file.ReadAt(eh.e_phoff + std::uint64_t{i} * sizeof ph, &ph, sizeof ph)) {
      return SharedObjectCheck::BadProgramHeaders;
    }
    if (!Inside(ph.p_offset, ph.p_filesz, 1, size)) return SharedObjectCheck::SegmentOutside;
  }

  // Section headers, when there are any: the table and every section that
  // has bytes in the file. A count of 0 with a table means the count is kept
  // in the first entry.
  if (eh.e_shoff != 0) {
    if (eh.e_shentsize != sizeof(Shdr) || !Inside(eh.e_shoff, 1, sizeof(Shdr), size)) {
      return SharedObjectCheck::BadSectionHeaders;
    }
    std::uint64_t count = eh.e_shnum;
    if (count == 0) {
      Shdr first{};
      if (!file.ReadAt(eh.e_shoff, &first, sizeof first)) return SharedObjectCheck::BadSectionHeaders;
      count = first.sh_size;
    }
    if (!Inside(eh.e_shoff, count, sizeof(Shdr), size)) return SharedObjectCheck::BadSectionHeaders;
    for (std::uint64_t i = 0; i < count; ++i) {
      Shdr sh{};
      if (!file.ReadAt(eh.e_shoff + i * sizeof sh, &sh, sizeof sh)) return SharedObjectCheck::BadSectionHeaders;
      if (sh.sh_type == SHT_NOBITS || sh.sh_type == SHT_NULL) continue;
      if (!Inside(sh.sh_offset, sh.sh_size, 1, size)) return SharedObjectCheck::SectionOutside;
    }
  }
  return SharedObjectCheck::Ok;
}

const char* DescribeSharedObjectCheck(SharedObjectCheck check) {
  switch (check) {
    case SharedObjectCheck::Ok: return "a whole shared object";
    case SharedObjectCheck::Unreadable: return "not a readable regular file";
    case SharedObjectCheck::NotElf: return "not an ELF file";
    case SharedObjectCheck::WrongClass: return "built for another word size";
    case SharedObjectCheck::WrongByteOrder: return "built for another byte order";
    case SharedObjectCheck::WrongVersion: return "an unknown ELF version";
    case SharedObjectCheck::WrongMachine: return "built for another machine";
    case SharedObjectCheck::NotShared: return "not a shared object";
    case SharedObjectCheck::BadProgramHeaders: return "program headers missing or outside the file";
    case SharedObjectCheck::SegmentOutside: return "a segment reaches past the end of the file";
    case SharedObjectCheck::BadSectionHeaders: return "section headers outside the file";
    case SharedObjectCheck::SectionOutside: return "a section reaches past the end of the file";
  }
  return "unknown";
}

}  // namespace plat
