// A damaged decoder library is refused before the system loader sees it. The
// loader maps the segments the headers name; a library cut short has segments
// past its end, and the first touch of one kills the program with a bus
// error. So the file is checked first: a whole shared object for this
// machine, or the load fails like a missing library, and start-up shows its
// load-failure message.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "files/paths.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "media/sorvel.h"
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

std::vector<std::uint8_t> Library() {
  std::ifstream f(BRIMAX_ZUDOVIZI_PATH, std::ios::binary);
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

  struct Change {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    SharedObjectCheck expected;
  };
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
      {"section headers past the end", [&](auto& b) { set64(b, offsetof(Ehdr, e_shoff), past); },
       SharedObjectCheck::BadSectionHeaders},
      {"a section past the end",
       [&](auto& b) { set64(b, shdrAt(firstSection) + offsetof(Elf64_Shdr, sh_offset), past); },
       SharedObjectCheck::SectionOutside},
  };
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
  Music = {};
  MainUnit = {};
  ComponentLoad = {};
  ComponentLoad.HaltHook = harness::ThrowOnHalt;
  TSorvel sound;
  sound.Name = "Sorvel1";
  sound.ManualOutput = true;
  sound.ManualNotify = true;
  sound.SetDebugOption(svoHaltOnError);
  LoadComponent(sound);
  SetProgramFolder(Run.Path());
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
