// Run-time loader of the music decoder library (brimaxogg/zudovizi.so).
// The library offers the vorbisfile interface under the prefix "wu_" plus
// calls of its own for the processor type and the output scale; the loader
// binds all 33 entry points by name and refuses a library that lacks one.
#pragma once

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include "platform/regular_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The error the music units raise for a decoder library or a music file that
// cannot be used.
class ERangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The in-memory file that the decoder reads through the stream callbacks.
// The decoder's close callback frees it.
struct TMemoryStream {
  std::string Data;  // the bytes of the file
  std::int64_t Position = 0;

  std::size_t Read(void* dest, std::size_t bytes);
  std::int64_t Seek(std::int64_t offset, int origin);  // -1 when refused
  std::int64_t Size() const { return static_cast<std::int64_t>(Data.size()); }
};

class TVorbisFileDLL {
 public:
  static constexpr int EntryCount = 33;
  static const std::array<const char*, EntryCount> EntryNames;

  explicit TVorbisFileDLL(bool autoCpu);
  ~TVorbisFileDLL();
  TVorbisFileDLL(const TVorbisFileDLL&) = delete;
  TVorbisFileDLL& operator=(const TVorbisFileDLL&) = delete;

  // Loads the library and binds every entry point. Throws ERangeError when
  // the library cannot be loaded: also when the file is not a whole shared
  // object for this machine (it is then never handed to the loader), and
  // when it crashes, hangs or fails in its trial (media/decoder_trial.h),
  // which decodes `trialMusic` when that is given. Returns false when an
  // entry point is missing: its trial tells so, and then nothing of the
  // library is loaded in this process (no entry point is bound).
  bool LoadDLL(const std::string& path, const std::string& trialMusic = {});
  // Loads the library at `path` as it is, with no look at the file and no
  // trial, and binds it as LoadDLL does: the trial's own load.
  bool LoadUntried(const std::string& path);
  // Binds one entry point; throws ERangeError when it is absent.
  void GetProc(int index);

  bool Loaded() const { return FLoaded; }
  // The number of entry points bound so far (33 after a good load).
  int BoundCount() const;

  int DetectCPU();
  void SetCPUType(int code);

  int OvOpenCallbacks(void* source, OggVorbis_File* vf, const char* initial, long ibytes);
  int OvClear(OggVorbis_File* vf);
  vorbis_comment* OvComment(OggVorbis_File* vf, int link);
  vorbis_info* OvInfo(OggVorbis_File* vf, int link);
  ogg_int64_t OvPcmTotal(OggVorbis_File* vf, int link);
  long OvRead(OggVorbis_File* vf, char* buffer, int length, int bigEndian, int word, int sgned, int* bitstream);
  long OvSeekable(OggVorbis_File* vf);
  int OvTimeSeek(OggVorbis_File* vf, double seconds);
  double OvTimeTell(OggVorbis_File* vf);
  double OvTimeTotal(OggVorbis_File* vf, int link);

  // The stream callbacks over a TMemoryStream, set by LoadDLL.
  ov_callbacks Callbacks{};

 private:
  struct LibraryCloser {
    void operator()(void* handle) const;
  };
  // Unloads the library (when one is loaded) and lets its file go.
  void Unload();

  std::unique_ptr<void, LibraryCloser> FHandle;
  // The library's file, open for as long as the library is loaded from it,
  // and the name the loader knows it by (its descriptor's entry in /proc).
  plat::RegularFile FFile;
  std::string FLoaderName;
  bool FAutoCpu;
  bool FLoaded = false;
  std::array<void*, EntryCount> FProcs{};

  // Binds every entry point of the library just loaded (see LoadDLL).
  bool Bind(void* handle);

  template <typename Fn>
  Fn Proc(int index) const {
    return reinterpret_cast<Fn>(FProcs[index]);
  }
};

// The one decoder library of the program (null before loading).
extern std::unique_ptr<TVorbisFileDLL> VorbisFileDLL;

// Frees any loaded library, loads the one at path (tried with `trialMusic`)
// and returns LoadDLL's result. ERangeError from LoadDLL passes through.
bool LoadVorbisFileDLL(const std::string& path, const std::string& trialMusic = {});
void FreeVorbisFileDLL();
