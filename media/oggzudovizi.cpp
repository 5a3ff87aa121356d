#include "media/oggzudovizi.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include <utility>
#include <vector>

#include "media/decoder_trial.h"
#include "platform/shared_object_check.h"

std::unique_ptr<TVorbisFileDLL> VorbisFileDLL;

namespace {

enum : int {
  kSetCPUType = 0,
  kDetectCPU = 1,
  kInfo = 3,
  kClear = 4,
  kOpenCallbacks = 5,
  kSeekable = 12,
  kTimeTotal = 14,
  kPcmTotal = 15,
  kTimeSeek = 19,
  kTimeTell = 28,
  kComment = 29,
  kRead = 31,
};

std::string Format1(const std::string& pattern, const std::string& arg) {
  const auto at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + arg + pattern.substr(at + 2);
}

// Stream callbacks: the data source is the TMemoryStream of the track.
size_t ReadCallback(void* dest, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0 || source == nullptr) return 0;
  // Returns the bytes read, not the items; the decoder always reads bytes.
  return static_cast<TMemoryStream*>(source)->Read(dest, size * count);
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  if (source == nullptr) return -1;
  const std::int64_t pos = static_cast<TMemoryStream*>(source)->Seek(offset, origin);
  // Any value but -1 counts as success; keep a large position from reading as -1.
  return pos < 0 ? -1 : 0;
}

int CloseCallback(void* source) {
  // The decoder owned the stream from a successful open on; free it.
  std::unique_ptr<TMemoryStream> owned(static_cast<TMemoryStream*>(source));
  return 0;
}

// The loader knows a library by the name it was loaded under, and gives a
// library still loaded back for its name. A library is loaded under its
// descriptor's name in /proc, so a descriptor whose name a loaded library
// still bears (kept by another holder, or by the loader itself) stays open
// here: its number is not given to another file meanwhile.
std::vector<std::pair<std::string, plat::RegularFile>> NamesInUse;

void LetNameGo(std::string name, plat::RegularFile file) {
  NamesInUse.emplace_back(std::move(name), std::move(file));
  std::erase_if(NamesInUse, [](const auto& entry) {
    void* loaded = dlopen(entry.first.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (loaded == nullptr) return true;
    dlclose(loaded);
    return false;
  });
}

long TellCallback(void* source) {
  if (source == nullptr) return -1;
  return static_cast<long>(static_cast<TMemoryStream*>(source)->Position);
}

}  // namespace

std::size_t TMemoryStream::Read(void* dest, std::size_t bytes) {
  if (Position < 0 || Position >= Size()) return 0;
  const std::size_t left = static_cast<std::size_t>(Size() - Position);
  const std::size_t n = bytes < left ? bytes : left;
  std::memcpy(dest, Data.data() + Position, n);
  Position += static_cast<std::int64_t>(n);
  return n;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, int origin) {
  std::int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = Position; break;
    case 2: base = Size(); break;
    default: return -1;
  }
  // Positions before the start are refused; past the end reads nothing.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return -1;
  Position = base + offset;
  return Position;
}

const std::array<const char*, TVorbisFileDLL::EntryCount> TVorbisFileDLL::EntryNames = {
    "wu_SetCPUType",        "wu_DetectCPU",
    "wu_ScaleOutput",       "wu_ov_info",
    "wu_ov_clear",          "wu_ov_open_callbacks",
    "wu_ov_test_callbacks", "wu_ov_test_open",
    "wu_ov_bitrate",        "wu_ov_bitrate_instant",
    "wu_ov_streams",        "wu_ov_serialnumber",
    "wu_ov_seekable",       "wu_ov_raw_total",
    "wu_ov_time_total",     "wu_ov_pcm_total",
    "wu_ov_raw_seek",       "wu_ov_pcm_seek",
    "wu_ov_pcm_seek_page",  "wu_ov_time_seek",
    "wu_ov_time_seek_page", "wu_ov_raw_seek_lap",
    "wu_ov_pcm_seek_lap",   "wu_ov_pcm_seek_page_lap",
    "wu_ov_time_seek_lap",  "wu_ov_time_seek_page_lap",
    "wu_ov_raw_tell",       "wu_ov_pcm_tell",
    "wu_ov_time_tell",      "wu_ov_comment",
    "wu_ov_read_float",     "wu_ov_read",
    "wu_ov_crosslap",
};

void TVorbisFileDLL::LibraryCloser::operator()(void* handle) const {
  if (handle != nullptr) dlclose(handle);
}

TVorbisFileDLL::TVorbisFileDLL(bool autoCpu) : FAutoCpu(autoCpu) {}

TVorbisFileDLL::~TVorbisFileDLL() { Unload(); }

void TVorbisFileDLL::Unload() {
  FHandle.reset();
  if (!FLoaderName.empty()) LetNameGo(std::move(FLoaderName), std::move(FFile));
  FLoaderName.clear();
  FFile.Close();
}

int TVorbisFileDLL::BoundCount() const {
  int n = 0;
  for (void* p : FProcs) n += p != nullptr ? 1 : 0;
  return n;
}

void TVorbisFileDLL::GetProc(int index) {
  void* p = FHandle ? dlsym(FHandle.get(), EntryNames[index]) : nullptr;
  FProcs[index] = p;
  if (p == nullptr) throw ERangeError(Format1("関数(%s)の所得に失敗しました", EntryNames[index]));
}

bool TVorbisFileDLL::LoadDLL(const std::string& path, const std::string& trialMusic) {
  FLoaded = false;
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  FProcs.fill(nullptr);
  Unload();
  const std::string cannotLoad = Format1("zudovizi.soが存在しません。\r\n(%s)", absolute);
  // The file is opened once, and looked at, tried and loaded through that
  // open file: another file put in its place meanwhile is not what gets
  // loaded. Only a regular file is opened (a pipe would never answer).
  plat::RegularFile file;
  if (file.Open(absolute) != plat::FileOpenResult::Opened) throw ERangeError(cannotLoad);
  const std::string opened = "/proc/self/fd/" + std::to_string(file.Descriptor());
  // A cut-short or foreign file would be mapped as its headers say and
  // bring the game down on first touch: only a whole library for this
  // machine is handed to the loader, and only one that came through its
  // trial in a process of its own.
  if (plat::CheckSharedObject(opened) != plat::SharedObjectCheck::Ok) throw ERangeError(cannotLoad);
  plat::RegularFile music;
  if (!trialMusic.empty()) music.Open(trialMusic);
  const TDecoderTrialResult trial = TryDecoderLibrary(file.Descriptor(), music.Descriptor());
  if (trial == TDecoderTrialResult::Fails) throw ERangeError(cannotLoad);
  // A library that lacks an entry point is of no use to the game, and its
  // start-up code has no business running here: it ran in its trial alone.
  if (trial == TDecoderTrialResult::EntryMissing) return false;
  void* handle = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw ERangeError(cannotLoad);
  FFile = std::move(file);
  FLoaderName = opened;
  return Bind(handle);
}

bool TVorbisFileDLL::LoadUntried(const std::string& path) {
  FLoaded = false;
  FProcs.fill(nullptr);
  Unload();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw ERangeError(Format1("zudovizi.soが存在しません。\r\n(%s)", path));
  return Bind(handle);
}

bool TVorbisFileDLL::Bind(void* handle) {
  FHandle.reset(handle);
  try {
    for (int i = 0; i < EntryCount; ++i) GetProc(i);
  } catch (const ERangeError&) {
    return false;
  }
  Callbacks.read_func = ReadCallback;
  Callbacks.seek_func = SeekCallback;
  Callbacks.close_func = CloseCallback;
  Callbacks.tell_func = TellCallback;
  if (FAutoCpu) SetCPUType(DetectCPU());
  FLoaded = true;
  return true;
}

int TVorbisFileDLL::DetectCPU() { return Proc<int (*)()>(kDetectCPU)(); }
void TVorbisFileDLL::SetCPUType(int code) { Proc<void (*)(int)>(kSetCPUType)(code); }

int TVorbisFileDLL::OvOpenCallbacks(void* source, OggVorbis_File* vf, const char* initial, long ibytes) {
  using Fn = int (*)(void*, OggVorbis_File*, const char*, long, ov_callbacks);
  return Proc<Fn>(kOpenCallbacks)(source, vf, initial, ibytes, Callbacks);
}
int TVorbisFileDLL::OvClear(OggVorbis_File* vf) { return Proc<int (*)(OggVorbis_File*)>(kClear)(vf); }
vorbis_comment* TVorbisFileDLL::OvComment(OggVorbis_File* vf, int link) {
  return Proc<vorbis_comment* (*)(OggVorbis_File*, int)>(kComment)(vf, link);
}
vorbis_info* TVorbisFileDLL::OvInfo(OggVorbis_File* vf, int link) {
  return Proc<vorbis_info* (*)(OggVorbis_File*, int)>(kInfo)(vf, link);
}
ogg_int64_t TVorbisFileDLL::OvPcmTotal(OggVorbis_File* vf, int link) {
  return Proc<ogg_int64_t (*)(OggVorbis_File*, int)>(kPcmTotal)(vf, link);
}
long TVorbisFileDLL::OvRead(OggVorbis_File* vf, char* buffer, int length, int bigEndian, int word, int sgned,
                            int* bitstream) {
  using Fn = long (*)(OggVorbis_File*, char*, int, int, int, int, int*);
  return Proc<Fn>(kRead)(vf, buffer, length, bigEndian, word, sgned, bitstream);
}
long TVorbisFileDLL::OvSeekable(OggVorbis_File* vf) { return Proc<long (*)(OggVorbis_File*)>(kSeekable)(vf); }
int TVorbisFileDLL::OvTimeSeek(OggVorbis_File* vf, double seconds) {
  return Proc<int (*)(OggVorbis_File*, double)>(kTimeSeek)(vf, seconds);
}
double TVorbisFileDLL::OvTimeTell(OggVorbis_File* vf) { return Proc<double (*)(OggVorbis_File*)>(kTimeTell)(vf); }
double TVorbisFileDLL::OvTimeTotal(OggVorbis_File* vf, int link) {
  return Proc<double (*)(OggVorbis_File*, int)>(kTimeTotal)(vf, link);
}

bool LoadVorbisFileDLL(const std::string& path, const std::string& trialMusic) {
  FreeVorbisFileDLL();
  VorbisFileDLL = std::make_unique<TVorbisFileDLL>(true);
  return VorbisFileDLL->LoadDLL(path, trialMusic);
}

void FreeVorbisFileDLL() { VorbisFileDLL.reset(); }
