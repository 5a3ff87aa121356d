#include "platform/shared_object_check.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/regular_file.h"

namespace plat {

namespace {

constexpr bool k64 = sizeof(void*) == 8;
using Ehdr = std::conditional_t<k64, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64, Elf64_Phdr, Elf32_Phdr>;
using Shdr = std::conditional_t<k64, Elf64_Shdr, Elf32_Shdr>;
using Dyn = std::conditional_t<k64, Elf64_Dyn, Elf32_Dyn>;
using Sym = std::conditional_t<k64, Elf64_Sym, Elf32_Sym>;
using Rela = std::conditional_t<k64, Elf64_Rela, Elf32_Rela>;
using Rel = std::conditional_t<k64, Elf64_Rel, Elf32_Rel>;
using Verneed = std::conditional_t<k64, Elf64_Verneed, Elf32_Verneed>;
using Vernaux = std::conditional_t<k64, Elf64_Vernaux, Elf32_Vernaux>;
using Verdef = std::conditional_t<k64, Elf64_Verdef, Elf32_Verdef>;
using Verdaux = std::conditional_t<k64, Elf64_Verdaux, Elf32_Verdaux>;
using Addr = std::conditional_t<k64, Elf64_Addr, Elf32_Addr>;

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

// The relocation that stores the library's own address plus its addend (a
// pointer into the library), and the one that calls such an address to get
// one; 0 where not known here, and then not checked.
#if defined(__x86_64__)
constexpr unsigned kRelativeType = R_X86_64_RELATIVE;
constexpr unsigned kResolverType = R_X86_64_IRELATIVE;
#elif defined(__aarch64__)
constexpr unsigned kRelativeType = R_AARCH64_RELATIVE;
constexpr unsigned kResolverType = R_AARCH64_IRELATIVE;
#else
constexpr unsigned kRelativeType = 0;
constexpr unsigned kResolverType = 0;
#endif

// Packed relative relocations (a newer table some linkers write).
constexpr std::int64_t kDtRelr = 36;
constexpr std::int64_t kDtRelrSize = 35;
constexpr std::int64_t kDtRelrEnt = 37;

// True when [offset, offset + count * size) lies inside a file of `fileSize`.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
  if (offset > fileSize) return false;
  if (size != 0 && count > (fileSize - offset) / size) return false;
  return true;
}

// --- The tables the system loader follows ------------------------------------
//
// A byte changed inside the dynamic tables sends the loader outside the
// library: a name read past the string table, a symbol past the symbol
// table, a relocation written past the image, a version past the versions
// it keeps. What lies there depends on everything else the process has
// mapped, so such a library may load cleanly in its trial process and crash
// the program, or the other way round. So every offset and index the loader
// takes from these tables is checked to lie inside the library.

class Image {
 public:
  Image(const RegularFile& file, const std::vector<Phdr>& loads) : file_(file), loads_(loads) {
    for (const Phdr& ph : loads_) end_ = std::max(end_, ph.p_vaddr + ph.p_memsz);
  }

  // The file offset of `len` bytes at address `vaddr`, when all of them lie
  // in one segment's bytes from the file.
  std::optional<std::uint64_t> At(std::uint64_t vaddr, std::uint64_t len) const {
    for (const Phdr& ph : loads_) {
      if (vaddr < ph.p_vaddr) continue;
      const std::uint64_t into = vaddr - ph.p_vaddr;
      if (into > ph.p_filesz || len > ph.p_filesz - into) continue;
      return ph.p_offset + into;
    }
    return std::nullopt;
  }
  // Bytes from `vaddr` to the end of its segment's bytes from the file.
  std::uint64_t LeftAt(std::uint64_t vaddr) const {
    for (const Phdr& ph : loads_) {
      if (vaddr >= ph.p_vaddr && vaddr - ph.p_vaddr <= ph.p_filesz) return ph.p_filesz - (vaddr - ph.p_vaddr);
    }
    return 0;
  }
  template <typename T>
  bool Read(std::uint64_t vaddr, T& out) const {
    const auto at = At(vaddr, sizeof(T));
    return at && file_.ReadAt(*at, &out, sizeof(T));
  }
  template <typename T>
  bool ReadArray(std::uint64_t vaddr, std::uint64_t count, std::vector<T>& out) const {
    if (count > LeftAt(vaddr) / sizeof(T)) return false;
    const auto at = At(vaddr, count * sizeof(T));
    if (!at) return false;
    out.resize(static_cast<std::size_t>(count));
    return count == 0 || file_.ReadAt(*at, out.data(), out.size() * sizeof(T));
  }
  // `len` bytes at `vaddr` lie in one segment once it is loaded.
  bool InMemory(std::uint64_t vaddr, std::uint64_t len) const {
    for (const Phdr& ph : loads_) {
      if (vaddr >= ph.p_vaddr && vaddr - ph.p_vaddr <= ph.p_memsz && len <= ph.p_memsz - (vaddr - ph.p_vaddr)) {
        return true;
      }
    }
    return false;
  }
  bool InCode(std::uint64_t vaddr) const {
    for (const Phdr& ph : loads_) {
      if ((ph.p_flags & PF_X) != 0 && vaddr >= ph.p_vaddr && vaddr - ph.p_vaddr < ph.p_memsz) return true;
    }
    return false;
  }
  // The address just past the library's last byte in memory.
  std::uint64_t End() const { return end_; }

 private:
  const RegularFile& file_;
  const std::vector<Phdr>& loads_;
  std::uint64_t end_ = 0;
};

// The dynamic table's entries the loader uses, the last of each kind as the
// loader takes them.
struct DynamicTable {
  std::vector<std::pair<std::int64_t, std::uint64_t>> entries;
  std::optional<std::uint64_t> Get(std::int64_t tag) const {
    std::optional<std::uint64_t> found;
    for (const auto& [t, v] : entries) {
      if (t == tag) found = v;
    }
    return found;
  }
};

// The number of symbols the GNU hash table reaches; nullopt when a bucket
// or chain leads outside it.
std::optional<std::uint64_t> GnuHashSymbols(const Image& image, std::uint64_t at) {
  std::vector<std::uint32_t> header;
  if (!image.ReadArray(at, 4, header)) return std::nullopt;
  const std::uint64_t buckets = header[0];
  const std::uint64_t symOffset = header[1];
  const std::uint64_t bloomWords = header[2];
  // The loader divides by the bucket count and masks with the filter's
  // size less one.
  if (buckets == 0 || bloomWords == 0) return std::nullopt;
  std::vector<Addr> bloom;
  if (!image.ReadArray(at + 16, bloomWords, bloom)) return std::nullopt;
  const std::uint64_t bucketsAt = at + 16 + bloomWords * sizeof(Addr);
  std::vector<std::uint32_t> bucket;
  if (!image.ReadArray(bucketsAt, buckets, bucket)) return std::nullopt;
  // The chains run on to the end of their segment's bytes at most; each
  // ends at a word with its lowest bit set.
  const std::uint64_t chainAt = bucketsAt + buckets * 4;
  std::vector<std::uint32_t> chain;
  if (!image.ReadArray(chainAt, image.LeftAt(chainAt) / 4, chain)) return std::nullopt;
  std::vector<std::uint64_t> endOf(chain.size() + 1, ~std::uint64_t{0});
  for (std::size_t i = chain.size(); i-- > 0;) endOf[i] = (chain[i] & 1u) != 0 ? i : endOf[i + 1];
  std::uint64_t symbols = symOffset;
  for (const std::uint32_t first : bucket) {
    if (first == 0) continue;
    if (first < symOffset || first - symOffset >= chain.size()) return std::nullopt;
    const std::uint64_t last = endOf[first - symOffset];
    if (last == ~std::uint64_t{0}) return std::nullopt;
    symbols = std::max(symbols, symOffset + last + 1);
  }
  return symbols;
}

// The number of symbols of the older hash table; nullopt when a bucket or
// chain leads outside it.
std::optional<std::uint64_t> SysvHashSymbols(const Image& image, std::uint64_t at) {
  std::vector<std::uint32_t> header;
  if (!image.ReadArray(at, 2, header) || header[0] == 0) return std::nullopt;
  std::vector<std::uint32_t> words;
  if (!image.ReadArray(at + 8, std::uint64_t{header[0]} + header[1], words)) return std::nullopt;
  for (const std::uint32_t w : words) {
    if (w >= header[1]) return std::nullopt;
  }
  return header[1];
}

// The highest version index the loader keeps for the library (0: none);
// nullopt when a version entry or a name lies outside.
std::optional<std::uint64_t> HighestVersion(const Image& image, const DynamicTable& dyn, std::uint64_t strSize) {
  std::uint64_t highest = 0;
  // Each step goes forward by a non-zero amount: a walk ends within the file.
  if (const auto need = dyn.Get(DT_VERNEED)) {
    for (std::uint64_t at = *need;;) {
      Verneed vn{};
      if (!image.Read(at, vn) || vn.vn_file >= strSize) return std::nullopt;
      for (std::uint64_t auxAt = at + vn.vn_aux;;) {
        Vernaux aux{};
        if (!image.Read(auxAt, aux) || aux.vna_name >= strSize) return std::nullopt;
        highest = std::max<std::uint64_t>(highest, aux.vna_other & 0x7fffu);
        if (aux.vna_next == 0) break;
        auxAt += aux.vna_next;
      }
      if (vn.vn_next == 0) break;
      at += vn.vn_next;
    }
  }
  if (const auto def = dyn.Get(DT_VERDEF)) {
    for (std::uint64_t at = *def;;) {
      Verdef vd{};
      if (!image.Read(at, vd)) return std::nullopt;
      highest = std::max<std::uint64_t>(highest, vd.vd_ndx & 0x7fffu);
      Verdaux aux{};
      if (!image.Read(at + vd.vd_aux, aux) || aux.vda_name >= strSize) return std::nullopt;
      if (vd.vd_next == 0) break;
      at += vd.vd_next;
    }
  }
  return highest;
}

std::uint64_t SymbolOf(std::uint64_t info) { return k64 ? ELF64_R_SYM(info) : ELF32_R_SYM(info); }
unsigned TypeOf(std::uint64_t info) {
  return static_cast<unsigned>(k64 ? ELF64_R_TYPE(info) : ELF32_R_TYPE(static_cast<Elf32_Word>(info)));
}

// One relocation: its place in the library, and an address it stores inside
// the library. The symbols relocations name are counted in `symbols`, to be
// checked with the others.
bool RelocationInside(const Image& image, std::uint64_t offset, std::uint64_t info, std::int64_t addend, bool hasAddend,
                      std::uint64_t& symbols) {
  const unsigned type = TypeOf(info);
  if (type == 0) return true;  // no relocation at all
  if (!image.InMemory(offset, sizeof(Addr))) return false;
  symbols = std::max(symbols, SymbolOf(info) + 1);
  if (hasAddend && kRelativeType != 0 && type == kRelativeType) {
    return addend >= 0 && static_cast<std::uint64_t>(addend) <= image.End();
  }
  if (hasAddend && kResolverType != 0 && type == kResolverType) {
    return addend >= 0 && image.InCode(static_cast<std::uint64_t>(addend));
  }
  return true;
}

template <typename R>
bool RelocationsInside(const Image& image, std::uint64_t at, std::uint64_t bytes, std::uint64_t& symbols) {
  std::vector<R> table;
  if (bytes % sizeof(R) != 0 || !image.ReadArray(at, bytes / sizeof(R), table)) return false;
  for (const R& r : table) {
    bool inside = false;
    if constexpr (std::is_same_v<R, Rela>) {
      inside = RelocationInside(image, r.r_offset, r.r_info, static_cast<std::int64_t>(r.r_addend), true, symbols);
    } else {
      inside = RelocationInside(image, r.r_offset, r.r_info, 0, false, symbols);
    }
    if (!inside) return false;
  }
  return true;
}

// Packed relative relocations: an address, then bitmaps of the words after it.
bool PackedRelocationsInside(const Image& image, std::uint64_t at, std::uint64_t bytes) {
  std::vector<Addr> table;
  if (bytes % sizeof(Addr) != 0 || !image.ReadArray(at, bytes / sizeof(Addr), table)) return false;
  constexpr std::uint64_t kBits = sizeof(Addr) * 8;
  std::uint64_t base = 0;
  for (const Addr entry : table) {
    if ((entry & 1u) == 0) {
      if (!image.InMemory(entry, sizeof(Addr))) return false;
      base = entry + sizeof(Addr);
      continue;
    }
    for (std::uint64_t bit = 1; bit < kBits; ++bit) {
      if (((entry >> bit) & 1u) != 0 && !image.InMemory(base + (bit - 1) * sizeof(Addr), sizeof(Addr))) return false;
    }
    base += (kBits - 1) * sizeof(Addr);
  }
  return true;
}

SharedObjectCheck CheckDynamicTables(const RegularFile& file, const std::vector<Phdr>& loads, const Phdr& dynamicPh) {
  const Image image(file, loads);

  // The dynamic table, as the loader reads it: in the loaded image, up to
  // its terminating entry.
  DynamicTable dyn;
  {
    std::vector<Dyn> raw;
    if (!image.ReadArray(dynamicPh.p_vaddr, dynamicPh.p_filesz / sizeof(Dyn), raw)) {
      return SharedObjectCheck::BadDynamicTable;
    }
    bool ended = false;
    for (const Dyn& d : raw) {
      if (d.d_tag == DT_NULL) {
        ended = true;
        break;
      }
      dyn.entries.emplace_back(static_cast<std::int64_t>(d.d_tag), static_cast<std::uint64_t>(d.d_un.d_val));
    }
    if (!ended) return SharedObjectCheck::BadDynamicTable;
  }

  // Names: a string table ending in a terminator, so that any offset inside
  // it reads a whole name, and every name the table names inside it.
  const auto strTab = dyn.Get(DT_STRTAB);
  const auto strSize = dyn.Get(DT_STRSZ);
  if (!strTab || !strSize || *strSize == 0) return SharedObjectCheck::BadSymbolTable;
  char lastChar = 1;
  if (!image.At(*strTab, *strSize) || !image.Read(*strTab + *strSize - 1, lastChar) || lastChar != 0) {
    return SharedObjectCheck::BadSymbolTable;
  }
  for (const auto& [tag, value] : dyn.entries) {
    const bool isName = tag == DT_NEEDED || tag == DT_SONAME || tag == DT_RPATH || tag == DT_RUNPATH;
    if (isName && value >= *strSize) return SharedObjectCheck::BadSymbolTable;
  }

  // Relocations: each writes inside the library. The symbols they name need
  // not be in the hash table (those the library takes from others).
  std::uint64_t relocated = 0;
  if (const auto rela = dyn.Get(DT_RELA)) {
    if (const auto ent = dyn.Get(DT_RELAENT); ent && *ent != sizeof(Rela)) return SharedObjectCheck::BadRelocation;
    if (!RelocationsInside<Rela>(image, *rela, dyn.Get(DT_RELASZ).value_or(0), relocated)) {
      return SharedObjectCheck::BadRelocation;
    }
  }
  if (const auto rel = dyn.Get(DT_REL)) {
    if (const auto ent = dyn.Get(DT_RELENT); ent && *ent != sizeof(Rel)) return SharedObjectCheck::BadRelocation;
    if (!RelocationsInside<Rel>(image, *rel, dyn.Get(DT_RELSZ).value_or(0), relocated)) {
      return SharedObjectCheck::BadRelocation;
    }
  }
  if (const auto jmpRel = dyn.Get(DT_JMPREL)) {
    const std::uint64_t bytes = dyn.Get(DT_PLTRELSZ).value_or(0);
    const auto kind = dyn.Get(DT_PLTREL);
    const bool inside = kind == std::uint64_t{DT_RELA}  ? RelocationsInside<Rela>(image, *jmpRel, bytes, relocated)
                        : kind == std::uint64_t{DT_REL} ? RelocationsInside<Rel>(image, *jmpRel, bytes, relocated)
                                                        : false;
    if (!inside) return SharedObjectCheck::BadRelocation;
  }
  if (const auto relr = dyn.Get(kDtRelr)) {
    if (const auto ent = dyn.Get(kDtRelrEnt); ent && *ent != sizeof(Addr)) return SharedObjectCheck::BadRelocation;
    if (!PackedRelocationsInside(image, *relr, dyn.Get(kDtRelrSize).value_or(0))) {
      return SharedObjectCheck::BadRelocation;
    }
  }

  // Symbols: as many as the hash table the loader searches reaches or the
  // relocations name, each in the library's bytes and named inside the
  // string table, and each defined one inside the library (a function in
  // its code).
  const auto symTab = dyn.Get(DT_SYMTAB);
  if (!symTab) return SharedObjectCheck::BadSymbolTable;
  if (const auto ent = dyn.Get(DT_SYMENT); ent && *ent != sizeof(Sym)) return SharedObjectCheck::BadSymbolTable;
  std::optional<std::uint64_t> symbols;
  if (const auto sysv = dyn.Get(DT_HASH)) {
    symbols = SysvHashSymbols(image, *sysv);
    if (!symbols) return SharedObjectCheck::BadSymbolTable;
  }
  if (const auto gnu = dyn.Get(DT_GNU_HASH)) {
    symbols = GnuHashSymbols(image, *gnu);
    if (!symbols) return SharedObjectCheck::BadSymbolTable;
  }
  if (!symbols) return SharedObjectCheck::BadSymbolTable;
  symbols = std::max(*symbols, relocated);
  std::vector<Sym> syms;
  if (!image.ReadArray(*symTab, *symbols, syms)) return SharedObjectCheck::BadSymbolTable;
  for (const Sym& sym : syms) {
    if (sym.st_name >= *strSize) return SharedObjectCheck::BadSymbolTable;
    const unsigned type = k64 ? ELF64_ST_TYPE(sym.st_info) : ELF32_ST_TYPE(sym.st_info);
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SHN_LORESERVE || type == STT_TLS) continue;
    const bool inside =
        type == STT_FUNC || type == STT_GNU_IFUNC ? image.InCode(sym.st_value) : sym.st_value <= image.End();
    if (!inside) return SharedObjectCheck::BadSymbolTable;
  }

  // Versions: each symbol's version one the loader keeps.
  const auto highest = HighestVersion(image, dyn, *strSize);
  if (!highest) return SharedObjectCheck::BadSymbolTable;
  if (const auto verSym = dyn.Get(DT_VERSYM)) {
    std::vector<std::uint16_t> versions;
    if (*highest == 0 || !image.ReadArray(*verSym, *symbols, versions)) return SharedObjectCheck::BadSymbolTable;
    for (const std::uint16_t v : versions) {
      if ((v & 0x7fffu) > *highest) return SharedObjectCheck::BadSymbolTable;
    }
  }

  // Start-up and clean-up: code inside the library, lists of it inside too
  // (their entries are relocations, checked above).
  for (const std::int64_t tag : {DT_INIT, DT_FINI}) {
    if (const auto at = dyn.Get(tag); at && !image.InCode(*at)) return SharedObjectCheck::BadDynamicTable;
  }
  for (const auto& [list, size] :
       {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ}}) {
    const auto at = dyn.Get(list);
    if (!at) continue;
    const std::uint64_t bytes = dyn.Get(size).value_or(0);
    if (bytes % sizeof(Addr) != 0 || !image.InMemory(*at, bytes)) return SharedObjectCheck::BadDynamicTable;
  }
  return SharedObjectCheck::Ok;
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
  std::vector<Phdr> loads;
  std::optional<Phdr> dynamic;
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    Phdr ph{};
    if (!file.ReadAt(eh.e_phoff + std::uint64_t{i} * sizeof ph, &ph, sizeof ph)) {
      return SharedObjectCheck::BadProgramHeaders;
    }
    if (!Inside(ph.p_offset, ph.p_filesz, 1, size)) return SharedObjectCheck::SegmentOutside;
    // A segment takes no more room in the file than in memory, and does not
    // run past the end of the address space.
    if (ph.p_type == PT_LOAD) {
      if (ph.p_filesz > ph.p_memsz || ph.p_vaddr > ~std::uint64_t{0} - ph.p_memsz) {
        return SharedObjectCheck::BadProgramHeaders;
      }
      loads.push_back(ph);
    }
    if (ph.p_type == PT_DYNAMIC && !dynamic) dynamic = ph;
  }
  // A library the loader can link has its dynamic table.
  if (loads.empty() || !dynamic) return SharedObjectCheck::BadDynamicTable;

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
  return CheckDynamicTables(file, loads, *dynamic);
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
    case SharedObjectCheck::BadDynamicTable: return "the dynamic table is missing, unended or names code outside";
    case SharedObjectCheck::BadSymbolTable: return "a name, symbol, hash or version leads outside its table";
    case SharedObjectCheck::BadRelocation: return "a relocation lies outside the library or its symbols";
  }
  return "unknown";
}

}  // namespace plat
