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

// The programs are built for 64-bit machines, and a library is loaded only
// when it has the program's own word size: a 32-bit one is refused by its
// class before anything else of it is read.
static_assert(sizeof(void*) == 8, "the library check reads 64-bit libraries only");
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Shdr = Elf64_Shdr;
using Dyn = Elf64_Dyn;
using Sym = Elf64_Sym;
using Rela = Elf64_Rela;
using Rel = Elf64_Rel;
using Verneed = Elf64_Verneed;
using Vernaux = Elf64_Vernaux;
using Verdef = Elf64_Verdef;
using Verdaux = Elf64_Verdaux;
using Addr = Elf64_Addr;

constexpr unsigned char kClass = ELFCLASS64;
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// The machine the program itself was built for; 0 where it is not known
// here, and then not checked.
constexpr unsigned kMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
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

// A symbol's version index: the version entry's bits but the one that hides
// the symbol from other libraries.
constexpr std::uint16_t kVersionIndex = 0x7fff;

// Bounds no library a linker writes comes near, so that the check's work
// stays bounded by the library's size:
// - loadable segments: linkers write two to five (read-only data, code,
//   relocated and writable data);
constexpr std::size_t kMostLoadSegments = 64;
// - version entries: each version a library defines or needs has an index
//   of its own, of 15 bits, and each library it needs versions of has an
//   entry that names one or more of them.
constexpr std::uint64_t kMostVersionEntries = 2 * std::uint64_t{kVersionIndex};
// The GNU hash chains are read this many words at a time.
constexpr std::uint64_t kChainBlockWords = 4096;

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
  // `loads` in ascending order of address, none reaching into the next
  // (CheckSharedObject refuses a library whose segments do): an address
  // lies in the last segment that starts at or before it, or in none.
  Image(const RegularFile& file, const std::vector<Phdr>& loads) : file_(file), loads_(loads) {
    for (const Phdr& ph : loads_) end_ = std::max(end_, ph.p_vaddr + ph.p_memsz);
  }

  // The file offset of `len` bytes at address `vaddr`, when all of them lie
  // in one segment's bytes from the file.
  std::optional<std::uint64_t> At(std::uint64_t vaddr, std::uint64_t len) const {
    const Phdr* ph = SegmentOf(vaddr);
    if (ph == nullptr) return std::nullopt;
    const std::uint64_t into = vaddr - ph->p_vaddr;
    if (into > ph->p_filesz || len > ph->p_filesz - into) return std::nullopt;
    return ph->p_offset + into;
  }
  // Bytes from `vaddr` to the end of its segment's bytes from the file.
  std::uint64_t LeftAt(std::uint64_t vaddr) const {
    const Phdr* ph = SegmentOf(vaddr);
    if (ph == nullptr || vaddr - ph->p_vaddr > ph->p_filesz) return 0;
    return ph->p_filesz - (vaddr - ph->p_vaddr);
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
    const Phdr* ph = SegmentOf(vaddr);
    return ph != nullptr && vaddr - ph->p_vaddr <= ph->p_memsz && len <= ph->p_memsz - (vaddr - ph->p_vaddr);
  }
  bool InCode(std::uint64_t vaddr) const {
    const Phdr* ph = SegmentOf(vaddr);
    return ph != nullptr && (ph->p_flags & PF_X) != 0 && vaddr - ph->p_vaddr < ph->p_memsz;
  }
  // The address just past the library's last byte in memory.
  std::uint64_t End() const { return end_; }

 private:
  // The last segment that starts at or before `vaddr` (null: none does).
  // One that ends exactly there is the one before it, which holds no byte
  // at `vaddr` either.
  const Phdr* SegmentOf(std::uint64_t vaddr) const {
    const auto after = std::upper_bound(loads_.begin(), loads_.end(), vaddr,
                                        [](std::uint64_t v, const Phdr& ph) { return v < ph.p_vaddr; });
    return after == loads_.begin() ? nullptr : &*std::prev(after);
  }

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
  if (buckets == 0 || bloomWords == 0 || !image.At(at + 16, bloomWords * sizeof(Addr))) return std::nullopt;
  const std::uint64_t bucketsAt = at + 16 + bloomWords * sizeof(Addr);
  std::vector<std::uint32_t> bucket;
  if (!image.ReadArray(bucketsAt, buckets, bucket)) return std::nullopt;
  // A bucket's chain runs from its first symbol to the word with its lowest
  // bit set. So the chain of the highest first symbol ends last, and every
  // other chain ends on the way to it: walking that one alone finds where
  // the chains end.
  std::uint64_t highestFirst = 0;
  for (const std::uint32_t first : bucket) {
    if (first == 0) continue;
    if (first < symOffset) return std::nullopt;
    highestFirst = std::max<std::uint64_t>(highestFirst, first);
  }
  if (highestFirst == 0) return symOffset;
  const std::uint64_t chainAt = bucketsAt + buckets * 4;
  std::vector<std::uint32_t> block;
  for (std::uint64_t index = highestFirst - symOffset;;) {
    const std::uint64_t words = std::min(kChainBlockWords, image.LeftAt(chainAt + index * 4) / 4);
    if (words == 0 || !image.ReadArray(chainAt + index * 4, words, block)) return std::nullopt;
    for (const std::uint32_t word : block) {
      if ((word & 1u) == 0) {
        ++index;
        continue;
      }
      // The whole of the chains, from the first, lies in one segment.
      if (!image.At(chainAt, (index + 1) * 4)) return std::nullopt;
      return symOffset + index + 1;
    }
  }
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
// nullopt when a version entry or a name lies outside, or there are more
// entries than versions can be told apart.
std::optional<std::uint64_t> HighestVersion(const Image& image, const DynamicTable& dyn, std::uint64_t strSize) {
  std::uint64_t highest = 0;
  std::uint64_t entries = 0;
  // Each step goes forward by a non-zero amount: a walk ends within the file.
  if (const auto need = dyn.Get(DT_VERNEED)) {
    for (std::uint64_t at = *need;;) {
      Verneed vn{};
      if (++entries > kMostVersionEntries || !image.Read(at, vn) || vn.vn_file >= strSize) return std::nullopt;
      for (std::uint64_t auxAt = at + vn.vn_aux;;) {
        Vernaux aux{};
        if (++entries > kMostVersionEntries || !image.Read(auxAt, aux) || aux.vna_name >= strSize) return std::nullopt;
        highest = std::max<std::uint64_t>(highest, aux.vna_other & kVersionIndex);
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
      if (++entries > kMostVersionEntries || !image.Read(at, vd)) return std::nullopt;
      highest = std::max<std::uint64_t>(highest, vd.vd_ndx & kVersionIndex);
      Verdaux aux{};
      if (!image.Read(at + vd.vd_aux, aux) || aux.vda_name >= strSize) return std::nullopt;
      if (vd.vd_next == 0) break;
      at += vd.vd_next;
    }
  }
  return highest;
}

std::uint64_t SymbolOf(std::uint64_t info) { return ELF64_R_SYM(info); }
unsigned TypeOf(std::uint64_t info) { return static_cast<unsigned>(ELF64_R_TYPE(info)); }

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

// --- The six steps of the tables' check ----------------------------------------

// The dynamic table, as the loader reads it: in the loaded image, up to its
// terminating entry. nullopt when it lies outside or has no end.
std::optional<DynamicTable> ReadDynamicTable(const Image& image, const Phdr& dynamicPh) {
  std::vector<Dyn> raw;
  if (!image.ReadArray(dynamicPh.p_vaddr, dynamicPh.p_filesz / sizeof(Dyn), raw)) return std::nullopt;
  DynamicTable dyn;
  for (const Dyn& d : raw) {
    if (d.d_tag == DT_NULL) return dyn;
    dyn.entries.emplace_back(static_cast<std::int64_t>(d.d_tag), static_cast<std::uint64_t>(d.d_un.d_val));
  }
  return std::nullopt;
}

// Names: a string table ending in a terminator, so that any offset inside it
// reads a whole name, and every name the dynamic table names inside it. The
// string table's size; nullopt when a name lies outside.
std::optional<std::uint64_t> CheckNames(const Image& image, const DynamicTable& dyn) {
  const auto strTab = dyn.Get(DT_STRTAB);
  const auto strSize = dyn.Get(DT_STRSZ);
  if (!strTab || !strSize || *strSize == 0) return std::nullopt;
  char lastChar = 1;
  if (!image.At(*strTab, *strSize) || !image.Read(*strTab + *strSize - 1, lastChar) || lastChar != 0) {
    return std::nullopt;
  }
  for (const auto& [tag, value] : dyn.entries) {
    const bool isName = tag == DT_NEEDED || tag == DT_SONAME || tag == DT_RPATH || tag == DT_RUNPATH;
    if (isName && value >= *strSize) return std::nullopt;
  }
  return strSize;
}

// Relocations: each writes inside the library. The symbols they name need not
// be in the hash table (those the library takes from others): the number of
// symbols they reach is added to `symbols`.
bool CheckRelocations(const Image& image, const DynamicTable& dyn, std::uint64_t& symbols) {
  if (const auto rela = dyn.Get(DT_RELA)) {
    if (const auto ent = dyn.Get(DT_RELAENT); ent && *ent != sizeof(Rela)) return false;
    if (!RelocationsInside<Rela>(image, *rela, dyn.Get(DT_RELASZ).value_or(0), symbols)) return false;
  }
  if (const auto rel = dyn.Get(DT_REL)) {
    if (const auto ent = dyn.Get(DT_RELENT); ent && *ent != sizeof(Rel)) return false;
    if (!RelocationsInside<Rel>(image, *rel, dyn.Get(DT_RELSZ).value_or(0), symbols)) return false;
  }
  if (const auto jmpRel = dyn.Get(DT_JMPREL)) {
    const std::uint64_t bytes = dyn.Get(DT_PLTRELSZ).value_or(0);
    const auto kind = dyn.Get(DT_PLTREL);
    const bool inside = kind == std::uint64_t{DT_RELA}  ? RelocationsInside<Rela>(image, *jmpRel, bytes, symbols)
                        : kind == std::uint64_t{DT_REL} ? RelocationsInside<Rel>(image, *jmpRel, bytes, symbols)
                                                        : false;
    if (!inside) return false;
  }
  if (const auto relr = dyn.Get(DT_RELR)) {
    if (const auto ent = dyn.Get(DT_RELRENT); ent && *ent != sizeof(Addr)) return false;
    if (!PackedRelocationsInside(image, *relr, dyn.Get(DT_RELRSZ).value_or(0))) return false;
  }
  return true;
}

// Hash chains: the number of symbols the hash table the loader searches
// reaches (the newer one when there are both, and then both must be whole);
// nullopt when there is none, or a bucket or chain leads outside its table.
std::optional<std::uint64_t> CheckHashChains(const Image& image, const DynamicTable& dyn) {
  std::optional<std::uint64_t> symbols;
  if (const auto sysv = dyn.Get(DT_HASH)) {
    symbols = SysvHashSymbols(image, *sysv);
    if (!symbols) return std::nullopt;
  }
  if (const auto gnu = dyn.Get(DT_GNU_HASH)) symbols = GnuHashSymbols(image, *gnu);
  return symbols;
}

// Symbols: the first `symbols` (as many as the hash table reaches or the
// relocations name), each in the library's bytes and named inside the string
// table, and each defined one inside the library (a function in its code).
bool CheckSymbols(const Image& image, const DynamicTable& dyn, std::uint64_t symbols, std::uint64_t strSize) {
  const auto symTab = dyn.Get(DT_SYMTAB);
  if (!symTab) return false;
  if (const auto ent = dyn.Get(DT_SYMENT); ent && *ent != sizeof(Sym)) return false;
  std::vector<Sym> syms;
  if (!image.ReadArray(*symTab, symbols, syms)) return false;
  for (const Sym& sym : syms) {
    if (sym.st_name >= strSize) return false;
    const unsigned type = ELF64_ST_TYPE(sym.st_info);
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SHN_LORESERVE || type == STT_TLS) continue;
    const bool inside =
        type == STT_FUNC || type == STT_GNU_IFUNC ? image.InCode(sym.st_value) : sym.st_value <= image.End();
    if (!inside) return false;
  }
  return true;
}

// Versions: each of the first `symbols` symbols' version one the loader keeps.
bool CheckVersions(const Image& image, const DynamicTable& dyn, std::uint64_t symbols, std::uint64_t strSize) {
  const auto highest = HighestVersion(image, dyn, strSize);
  if (!highest) return false;
  const auto verSym = dyn.Get(DT_VERSYM);
  if (!verSym) return true;
  std::vector<std::uint16_t> versions;
  if (*highest == 0 || !image.ReadArray(*verSym, symbols, versions)) return false;
  return std::all_of(versions.begin(), versions.end(),
                     [&](std::uint16_t v) { return (v & kVersionIndex) <= *highest; });
}

// Start-up and clean-up: code inside the library, lists of it inside too
// (their entries are relocations, checked with the others).
bool CheckStartUpCode(const Image& image, const DynamicTable& dyn) {
  for (const std::int64_t tag : {DT_INIT, DT_FINI}) {
    if (const auto at = dyn.Get(tag); at && !image.InCode(*at)) return false;
  }
  for (const auto& [list, size] :
       {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ}}) {
    const auto at = dyn.Get(list);
    if (!at) continue;
    const std::uint64_t bytes = dyn.Get(size).value_or(0);
    if (bytes % sizeof(Addr) != 0 || !image.InMemory(*at, bytes)) return false;
  }
  return true;
}

SharedObjectCheck CheckDynamicTables(const RegularFile& file, const std::vector<Phdr>& loads, const Phdr& dynamicPh) {
  const Image image(file, loads);
  const std::optional<DynamicTable> dyn = ReadDynamicTable(image, dynamicPh);
  if (!dyn) return SharedObjectCheck::BadDynamicTable;
  const std::optional<std::uint64_t> strSize = CheckNames(image, *dyn);
  if (!strSize) return SharedObjectCheck::BadSymbolTable;
  std::uint64_t relocated = 0;
  if (!CheckRelocations(image, *dyn, relocated)) return SharedObjectCheck::BadRelocation;
  const std::optional<std::uint64_t> hashed = CheckHashChains(image, *dyn);
  if (!hashed) return SharedObjectCheck::BadSymbolTable;
  const std::uint64_t symbols = std::max(*hashed, relocated);
  if (!CheckSymbols(image, *dyn, symbols, *strSize)) return SharedObjectCheck::BadSymbolTable;
  if (!CheckVersions(image, *dyn, symbols, *strSize)) return SharedObjectCheck::BadSymbolTable;
  if (!CheckStartUpCode(image, *dyn)) return SharedObjectCheck::BadDynamicTable;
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
  std::vector<Phdr> headers(eh.e_phnum);
  if (!file.ReadAt(eh.e_phoff, headers.data(), headers.size() * sizeof(Phdr))) {
    return SharedObjectCheck::BadProgramHeaders;
  }
  std::vector<Phdr> loads;
  std::optional<Phdr> dynamic;
  for (const Phdr& ph : headers) {
    if (!Inside(ph.p_offset, ph.p_filesz, 1, size)) return SharedObjectCheck::SegmentOutside;
    // A segment takes no more room in the file than in memory, and does not
    // run past the end of the address space. The loadable ones come in
    // ascending order of address, none reaching into the next, as the
    // loader maps them, and no more of them than any linker writes.
    if (ph.p_type == PT_LOAD) {
      if (ph.p_filesz > ph.p_memsz || ph.p_vaddr > ~std::uint64_t{0} - ph.p_memsz ||
          (!loads.empty() && ph.p_vaddr < loads.back().p_vaddr + loads.back().p_memsz) ||
          loads.size() == kMostLoadSegments) {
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
    std::vector<Shdr> sections(static_cast<std::size_t>(count));
    if (!file.ReadAt(eh.e_shoff, sections.data(), sections.size() * sizeof(Shdr))) {
      return SharedObjectCheck::BadSectionHeaders;
    }
    for (const Shdr& sh : sections) {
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
    case SharedObjectCheck::BadProgramHeaders:
      return "program headers missing or outside the file, or segments out of order or too many";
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
