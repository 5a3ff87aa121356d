// A damaged decoder library is refused before the system loader sees it. The
// loader maps the segments the headers name; a library cut short has segments
// past its end, and the first touch of one kills the program with a bus
// error. So the file is checked first: a whole shared object for this
// machine, or the load fails like a missing library, and start-up shows its
// load-failure message.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "files/paths.h"
#include "media/component_load.h"
#include "media/decoder_trial.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "media/sorvel.h"
#include "music_start_up.h"
#include "music_stubs.h"
#include "platform/shared_object_check.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "support/media_fixtures.h"
#include "support/not_a_file.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

namespace {

using plat::SharedObjectCheck;
using namespace std::chrono_literals;

std::vector<std::uint8_t> Library(const char* path = BRIMAX_ZUDOVIZI_PATH) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The load refuses with the loader's exception, and nothing stays loaded.
void ExpectLoadRefused(const std::string& path) {
  TVorbisFileDLL dll(true);
  EXPECT_THROW(dll.LoadDLL(path), ERangeError);
  EXPECT_FALSE(dll.Loaded());
  EXPECT_EQ(dll.BoundCount(), 0);
}

class DecoderCheck : public ::testing::Test {
 protected:
  std::string LibPath() const { return Run.OggPath("zudovizi.so"); }

  // A copy of the library with one change, and what the check finds in it.
  struct Change {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    SharedObjectCheck expected;
  };
  // Each copy is refused by the check, and nothing of it is loaded.
  void ExpectEachRefused(const std::vector<std::uint8_t>& whole, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
      SCOPED_TRACE(c.name);
      std::vector<std::uint8_t> bytes = whole;
      c.change(bytes);
      Put(LibPath(), bytes);
      EXPECT_EQ(plat::CheckSharedObject(LibPath()), c.expected)
          << plat::DescribeSharedObjectCheck(plat::CheckSharedObject(LibPath()));
      ExpectLoadRefused(LibPath());
    }
  }

  harness::RunFolder Run;
};

TEST_F(DecoderCheck, ALibraryCutShortIsRefusedAtEverySize) {
  const std::vector<std::uint8_t> whole = Library();
  ASSERT_GT(whole.size(), 8192u);
  Put(LibPath(), whole);
  ASSERT_EQ(plat::CheckSharedObject(LibPath()), SharedObjectCheck::Ok);

  struct Cut {
    std::size_t size;
    SharedObjectCheck expected;
  };
  const std::vector<Cut> cuts = {
      {0, SharedObjectCheck::NotElf},
      {63, SharedObjectCheck::NotElf},
      {64, SharedObjectCheck::BadProgramHeaders},
      {4096, SharedObjectCheck::SegmentOutside},
      {whole.size() / 2, SharedObjectCheck::SegmentOutside},
      // Every segment is still whole; the section table at the end is not.
      {whole.size() - 1, SharedObjectCheck::BadSectionHeaders},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE("cut to " + std::to_string(c.size) + " bytes");
    Put(LibPath(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size)));
    EXPECT_EQ(plat::CheckSharedObject(LibPath()), c.expected)
        << plat::DescribeSharedObjectCheck(plat::CheckSharedObject(LibPath()));
    ExpectLoadRefused(LibPath());
  }
}

TEST_F(DecoderCheck, ALibraryForAnotherMachineOrOfAnotherKindIsRefused) {
  using Ehdr = Elf64_Ehdr;
  const std::vector<std::uint8_t> whole = Library();
  Ehdr eh{};
  std::memcpy(&eh, whole.data(), sizeof eh);
  auto phdrAt = [&](std::size_t i) { return eh.e_phoff + i * sizeof(Elf64_Phdr); };
  auto shdrAt = [&](std::size_t i) { return eh.e_shoff + i * sizeof(Elf64_Shdr); };
  // The first section with bytes in the file.
  std::size_t firstSection = 1;
  for (; firstSection < eh.e_shnum; ++firstSection) {
    Elf64_Shdr sh{};
    std::memcpy(&sh, whole.data() + shdrAt(firstSection), sizeof sh);
    if (sh.sh_type != SHT_NOBITS && sh.sh_size > 0) break;
  }
  ASSERT_LT(firstSection, eh.e_shnum);

  auto set16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  auto set64 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { std::memcpy(&b[at], &v, 8); };
  const std::uint64_t past = whole.size() + 1;
  const std::vector<Change> changes = {
      {"magic", [](auto& b) { b[1] = 'X'; }, SharedObjectCheck::NotElf},
      {"32-bit class", [](auto& b) { b[EI_CLASS] = ELFCLASS32; }, SharedObjectCheck::WrongClass},
      {"big-endian", [](auto& b) { b[EI_DATA] = ELFDATA2MSB; }, SharedObjectCheck::WrongByteOrder},
      {"version", [](auto& b) { b[EI_VERSION] = 2; }, SharedObjectCheck::WrongVersion},
      {"machine", [&](auto& b) { set16(b, offsetof(Ehdr, e_machine), EM_SPARC); }, SharedObjectCheck::WrongMachine},
      {"executable", [&](auto& b) { set16(b, offsetof(Ehdr, e_type), ET_EXEC); }, SharedObjectCheck::NotShared},
      {"object file", [&](auto& b) { set16(b, offsetof(Ehdr, e_type), ET_REL); }, SharedObjectCheck::NotShared},
      {"program headers past the end", [&](auto& b) { set64(b, offsetof(Ehdr, e_phoff), past); },
       SharedObjectCheck::BadProgramHeaders},
      {"no program headers", [&](auto& b) { set16(b, offsetof(Ehdr, e_phnum), 0); },
       SharedObjectCheck::BadProgramHeaders},
      {"a segment past the end", [&](auto& b) { set64(b, phdrAt(2) + offsetof(Elf64_Phdr, p_offset), past); },
       SharedObjectCheck::SegmentOutside},
      {"a segment wrapping round",
       [&](auto& b) { set64(b, phdrAt(1) + offsetof(Elf64_Phdr, p_filesz), ~std::uint64_t{0} - 8); },
       SharedObjectCheck::SegmentOutside},
      // The loader maps the loadable segments as one span from the first to
      // the last, in ascending order.
      {"loadable segments out of order",
       [&](auto& b) { std::swap_ranges(&b[phdrAt(1)], &b[phdrAt(2)], &b[phdrAt(2)]); },
       SharedObjectCheck::BadProgramHeaders},
      {"a loadable segment reaching into the next",
       [&](auto& b) { set64(b, phdrAt(1) + offsetof(Elf64_Phdr, p_memsz), 0x10000); },
       SharedObjectCheck::BadProgramHeaders},
      {"section headers past the end", [&](auto& b) { set64(b, offsetof(Ehdr, e_shoff), past); },
       SharedObjectCheck::BadSectionHeaders},
      {"a section past the end",
       [&](auto& b) { set64(b, shdrAt(firstSection) + offsetof(Elf64_Shdr, sh_offset), past); },
       SharedObjectCheck::SectionOutside},
  };
  ExpectEachRefused(whole, changes);
}

// The library's own section table, to find the tables the loader links it by.
struct LibrarySections {
  const std::vector<std::uint8_t>& bytes;
  Elf64_Ehdr eh{};
  explicit LibrarySections(const std::vector<std::uint8_t>& b) : bytes(b) { std::memcpy(&eh, b.data(), sizeof eh); }
  Elf64_Shdr At(std::size_t i) const {
    Elf64_Shdr sh{};
    std::memcpy(&sh, bytes.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  }
  Elf64_Shdr Named(const char* name) const {
    const Elf64_Shdr names = At(eh.e_shstrndx);
    for (std::size_t i = 1; i < eh.e_shnum; ++i) {
      const Elf64_Shdr sh = At(i);
      if (std::strcmp(reinterpret_cast<const char*>(bytes.data() + names.sh_offset + sh.sh_name), name) == 0) return sh;
    }
    ADD_FAILURE() << "no section " << name;
    return {};
  }
  // The file offset of a symbol's entry in the dynamic symbol table.
  std::size_t SymbolAt(const char* name) const {
    const Elf64_Shdr syms = Named(".dynsym");
    const Elf64_Shdr strs = Named(".dynstr");
    for (std::size_t at = syms.sh_offset; at + sizeof(Elf64_Sym) <= syms.sh_offset + syms.sh_size;
         at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym{};
      std::memcpy(&sym, bytes.data() + at, sizeof sym);
      if (std::strcmp(reinterpret_cast<const char*>(bytes.data() + strs.sh_offset + sym.st_name), name) == 0) return at;
    }
    ADD_FAILURE() << "no symbol " << name;
    return 0;
  }
};

// A byte changed in the tables the loader links the library by sends it
// outside the library, where what it meets depends on what else the program
// has mapped: the library might come through its trial and then bring the
// game down. Each such change is refused before anything is loaded.
TEST_F(DecoderCheck, ALibraryWhoseLinkingTablesLeadOutsideIsRefused) {
  const std::vector<std::uint8_t> whole = Library();
  const LibrarySections sections(whole);
  auto set16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  auto set32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto set64 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { std::memcpy(&b[at], &v, 8); };
  auto get32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, whole.data() + at, 4);
    return v;
  };
  const std::size_t read = sections.SymbolAt("wu_ov_read");
  const std::size_t readIndex = (read - sections.Named(".dynsym").sh_offset) / sizeof(Elf64_Sym);
  const Elf64_Shdr hash = sections.Named(".gnu.hash");
  const Elf64_Shdr dynamic = sections.Named(".dynamic");
  // The first bucket of the hash table that has a chain.
  const std::size_t buckets = hash.sh_offset + 16 + std::size_t{get32(hash.sh_offset + 8)} * 8;
  std::size_t firstChain = buckets;
  while (get32(firstChain) == 0) firstChain += 4;
  // A dynamic table entry of the given kind.
  auto entryAt = [&](std::int64_t tag) {
    for (std::size_t at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d{};
      std::memcpy(&d, whole.data() + at, sizeof d);
      if (d.d_tag == tag) return at;
    }
    ADD_FAILURE() << "no dynamic entry " << tag;
    return std::size_t{0};
  };
  constexpr std::uint64_t kFar = 0x10000000;  // far past the library's few pages

  const std::vector<Change> changes = {
      // The copy that once came through its trial and then crashed the game
      // looking up an entry point: a name 13 MiB past the string table.
      {"an entry point's name past the string table",
       [&](auto& b) { b[read + offsetof(Elf64_Sym, st_name) + 2] ^= 0xd1; }, SharedObjectCheck::BadSymbolTable},
      {"an entry point outside the library's code",
       [&](auto& b) { set64(b, read + offsetof(Elf64_Sym, st_value), kFar); }, SharedObjectCheck::BadSymbolTable},
      {"a hash chain starting past the symbols", [&](auto& b) { set32(b, firstChain, 0x7fffffff); },
       SharedObjectCheck::BadSymbolTable},
      {"a version the library does not keep",
       [&](auto& b) { set16(b, sections.Named(".gnu.version").sh_offset + readIndex * 2, 0x7ff0); },
       SharedObjectCheck::BadSymbolTable},
      {"a string table without its last terminator",
       [&](auto& b) { set64(b, entryAt(DT_STRSZ) + 8, sections.Named(".dynstr").sh_size - 1); },
       SharedObjectCheck::BadSymbolTable},
      {"a relocation written past the library",
       [&](auto& b) { set64(b, sections.Named(".rela.dyn").sh_offset + offsetof(Elf64_Rela, r_offset), kFar); },
       SharedObjectCheck::BadRelocation},
      {"a relocation for a symbol past the table",
       [&](auto& b) {
         const std::size_t info = sections.Named(".rela.plt").sh_offset + offsetof(Elf64_Rela, r_info);
         Elf64_Xword v = 0;
         std::memcpy(&v, &b[info], 8);
         set64(b, info, ELF64_R_INFO(0x7fffff, ELF64_R_TYPE(v)));
       },
       SharedObjectCheck::BadSymbolTable},
      {"start-up code outside the library", [&](auto& b) { set64(b, entryAt(DT_INIT) + 8, kFar); },
       SharedObjectCheck::BadDynamicTable},
      {"a dynamic table without its end",
       [&](auto& b) {
         for (std::size_t at = entryAt(DT_NULL); at < dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
           set64(b, at, DT_DEBUG);
         }
       },
       SharedObjectCheck::BadDynamicTable},
  };
  ExpectEachRefused(whole, changes);
}

// The test toolchain links the decoder with tables of other kinds: the older
// hash table alone, and packed relative relocations. Whole, each passes the
// check and loads; with a word of those tables leading outside, each is
// refused.
TEST_F(DecoderCheck, TheOlderHashTableAndPackedRelocationsAreCheckedToo) {
  auto set32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto set64 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { std::memcpy(&b[at], &v, 8); };
  constexpr std::uint64_t kFar = 0x10000000;  // far past the library's few pages
  struct Kind {
    const char* name;
    const char* path;
    Change damaged;
  };
  const std::vector<Kind> kinds = {
      {"the older hash table alone",
       BRIMAX_SYSV_HASH_ZUDOVIZI_PATH,
       {"a chain of the older hash table leading past the symbols",
        [&](auto& b) {
          // Its words: bucket count, chain count, the buckets, the chains.
          const Elf64_Shdr hash = LibrarySections(b).Named(".hash");
          std::uint32_t buckets = 0;
          std::memcpy(&buckets, &b[hash.sh_offset], 4);
          set32(b, hash.sh_offset + 8 + std::size_t{buckets} * 4 + 4, 0x7fffffff);
        },
        SharedObjectCheck::BadSymbolTable}},
      {"packed relative relocations",
       BRIMAX_PACKED_RELOCS_ZUDOVIZI_PATH,
       {"a packed relocation written past the library",
        [&](auto& b) { set64(b, LibrarySections(b).Named(".relr.dyn").sh_offset, kFar); },
        SharedObjectCheck::BadRelocation}},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::vector<std::uint8_t> whole = Library(k.path);
    ASSERT_GT(whole.size(), 4096u);
    Put(LibPath(), whole);
    EXPECT_EQ(plat::CheckSharedObject(LibPath()), SharedObjectCheck::Ok)
        << plat::DescribeSharedObjectCheck(plat::CheckSharedObject(LibPath()));
    {
      // Unloaded before its file is written over.
      TVorbisFileDLL dll(true);
      EXPECT_TRUE(dll.LoadDLL(LibPath()));
      EXPECT_EQ(dll.BoundCount(), TVorbisFileDLL::EntryCount);
    }
    ExpectEachRefused(whole, {k.damaged});
  }
}

// A library made here, whole by its headers and with no code at all:
// `emptySegments` empty loadable segments below one that holds the headers,
// the dynamic table, an empty name and symbol table, a hash table without
// chains and `relocations` packed relative relocations of words of its memory
// past the file, then `sparseBytes` of file that hold nothing (a hole on
// disk).
struct Crafted {
  std::size_t emptySegments = 0;
  std::size_t relocations = 0;
  std::uint64_t sparseBytes = 0;
};

void PutCrafted(const std::string& path, const Crafted& c) {
  constexpr std::uint64_t kBase = 0x10000000;  // above the empty segments
  auto align8 = [](std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; };
  const std::size_t phnum = c.emptySegments + 2;
  const std::uint64_t dynAt = align8(sizeof(Elf64_Ehdr) + phnum * sizeof(Elf64_Phdr));
  const std::uint64_t strAt = dynAt + 9 * sizeof(Elf64_Dyn);
  const std::uint64_t symAt = strAt + 8;
  const std::uint64_t hashAt = symAt + sizeof(Elf64_Sym);
  const std::uint64_t relrAt = hashAt + 32;
  // An address, then bitmaps of 63 words each.
  const std::uint64_t relrWords = c.relocations == 0 ? 0 : 1 + (c.relocations - 1 + 62) / 63;
  const std::uint64_t fileSize = relrAt + relrWords * 8 + c.sparseBytes;
  const std::uint64_t relocatedAt = kBase + align8(fileSize);

  std::vector<std::uint8_t> head(relrAt + relrWords * 8);
  auto put = [&](std::uint64_t at, const auto& v) { std::memcpy(&head[at], &v, sizeof v); };
  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_phoff = sizeof(Elf64_Ehdr);
  eh.e_ehsize = sizeof(Elf64_Ehdr);
  eh.e_phentsize = sizeof(Elf64_Phdr);
  eh.e_phnum = static_cast<Elf64_Half>(phnum);
  put(0, eh);
  std::uint64_t phAt = eh.e_phoff;
  auto putSegment = [&](const Elf64_Phdr& ph) {
    put(phAt, ph);
    phAt += sizeof ph;
  };
  for (std::size_t i = 0; i < c.emptySegments; ++i)
    putSegment({PT_LOAD, PF_R, 0, i * 0x1000, i * 0x1000, 0, 0, 0x1000});
  putSegment({PT_LOAD, PF_R | PF_W | PF_X, 0, kBase, kBase, fileSize, align8(fileSize) + 8 * (relrWords * 63), 0x1000});
  putSegment(
      {PT_DYNAMIC, PF_R | PF_W, dynAt, kBase + dynAt, kBase + dynAt, 9 * sizeof(Elf64_Dyn), 9 * sizeof(Elf64_Dyn), 8});
  const std::vector<std::pair<std::int64_t, std::uint64_t>> dynamic = {{DT_STRTAB, kBase + strAt},
                                                                       {DT_STRSZ, 1},
                                                                       {DT_SYMTAB, kBase + symAt},
                                                                       {DT_SYMENT, sizeof(Elf64_Sym)},
                                                                       {DT_GNU_HASH, kBase + hashAt},
                                                                       {DT_RELR, kBase + relrAt},
                                                                       {DT_RELRSZ, relrWords * 8},
                                                                       {DT_RELRENT, 8},
                                                                       {DT_NULL, 0}};
  for (std::size_t i = 0; i < dynamic.size(); ++i) {
    put(dynAt + i * sizeof(Elf64_Dyn), Elf64_Dyn{dynamic[i].first, {dynamic[i].second}});
  }
  // The hash table: one empty bucket, symbols from 1 (none), one filter word.
  put(hashAt, std::array<std::uint32_t, 4>{1, 1, 1, 6});
  for (std::uint64_t i = 0; i < relrWords; ++i) put(relrAt + i * 8, i == 0 ? relocatedAt : ~std::uint64_t{0});

  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (c.sparseBytes > 0) {
    f.seekp(static_cast<std::streamoff>(fileSize - 1));
    f.put('\0');
  }
}

// The most memory this process has held so far, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Libraries made to make the check work hard: its work grows with the file's
// size alone, tables no linker writes are refused, and the game's start-up
// with such a file in place ends in its load-failure message within the
// trial's time limit.
TEST_F(DecoderCheck, ACraftedLibraryIsCheckedQuickly) {
  struct Case {
    const char* name;
    Crafted library;
    SharedObjectCheck expected;
  };
  const std::vector<Case> cases = {
      {"65,000 empty loadable segments and 500,000 relocations",
       {65000, 500000, 0},
       SharedObjectCheck::BadProgramHeaders},
      {"as many loadable segments as the check takes, and 500,000 relocations", {63, 500000, 0}, SharedObjectCheck::Ok},
      {"its hash table at the start of 256 MiB", {0, 0, std::uint64_t{256} << 20}, SharedObjectCheck::Ok},
  };
  // Generous for a loaded machine: the check takes a few milliseconds.
  constexpr auto kCheckLimit = 3000ms;
  constexpr long kMostMoreKiB = 64 << 10;

  TSorvel sound;
  PrepareMusicStartUp(sound, Run.Path());
  harness::ScriptedDialogs dialogs;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutCrafted(LibPath(), c.library);
    const long peakBefore = PeakKiB();
    const auto start = std::chrono::steady_clock::now();
    const SharedObjectCheck check = plat::CheckSharedObject(LibPath());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCheckLimit);
    EXPECT_LT(PeakKiB() - peakBefore, kMostMoreKiB);
    EXPECT_EQ(check, c.expected) << plat::DescribeSharedObjectCheck(check);

    dialogs.Answer(plat::MsgResult::Ok, "zudovizi.soの読込に失敗しました。");
    const auto startUp = std::chrono::steady_clock::now();
    EXPECT_FALSE(StartMusicSystem(sound));
    EXPECT_LT(std::chrono::steady_clock::now() - startUp,
              kCheckLimit + std::chrono::milliseconds(DecoderTrial.TimeLimitMs));
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
  EXPECT_EQ(Music.OggPlayer, nullptr);
  ShutdownMusicSystem();
  Music = {};
  ComponentLoad = {};
}

TEST_F(DecoderCheck, ANodeInPlaceOfTheLibraryIsRefusedAtOnce) {
  for (harness::NotAFile kind : harness::kAllNotAFiles) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    if (!harness::MakeNotAFileOrSkip(kind, LibPath())) continue;
    SharedObjectCheck check = SharedObjectCheck::Ok;
    EXPECT_TRUE(harness::RunWithin(
        [&] {
          check = plat::CheckSharedObject(LibPath());
          ExpectLoadRefused(LibPath());
        },
        3000ms, {LibPath(), LibPath() + ".fifo"}));
    EXPECT_EQ(check, SharedObjectCheck::Unreadable);
    EXPECT_TRUE(harness::StillNotAFile(kind, LibPath()));
    harness::RemoveNotAFile(kind, LibPath());
  }
}

// The game's start-up: a library cut short, or a node in its place, gives
// the load-failure message (a folder is no file at all, as before).
TEST_F(DecoderCheck, StartUpShowsTheLoadFailureMessage) {
  TSorvel sound;
  PrepareMusicStartUp(sound, Run.Path());
  harness::ScriptedDialogs dialogs;

  const std::vector<std::uint8_t> whole = Library();
  Put(LibPath(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + 4096));
  dialogs.Answer(plat::MsgResult::Ok, "zudovizi.soの読込に失敗しました。");
  EXPECT_FALSE(StartMusicSystem(sound));

  for (harness::NotAFile kind :
       {harness::NotAFile::Fifo, harness::NotAFile::LinkToFifo, harness::NotAFile::Device, harness::NotAFile::Folder}) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    if (!harness::MakeNotAFileOrSkip(kind, LibPath())) continue;
    dialogs.Answer(plat::MsgResult::Ok, kind == harness::NotAFile::Folder
                                            ? "zudovizi.soがbrimaxoggフォルダ内に存在しません。"
                                            : "zudovizi.soの読込に失敗しました。");
    bool started = true;
    EXPECT_TRUE(
        harness::RunWithin([&] { started = StartMusicSystem(sound); }, 3000ms, {LibPath(), LibPath() + ".fifo"}));
    EXPECT_FALSE(started);
    harness::RemoveNotAFile(kind, LibPath());
  }
  EXPECT_EQ(dialogs.Pending(), 0u);
  EXPECT_EQ(Music.OggPlayer, nullptr);
  ShutdownMusicSystem();
  Music = {};
  ComponentLoad = {};
}

}  // namespace
