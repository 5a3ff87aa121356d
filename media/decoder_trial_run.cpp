// The trial process's work (media/decoder_trial.h): the decoder library
// loaded, bound and used as the game uses it, then unloaded.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>

#include "media/decoder_trial.h"
#include "media/oggdata.h"
#include "media/oggzudovizi.h"

namespace {

// A music file is read whole by the game; a bigger one than this is none.
constexpr off_t kMaxMusicBytes = 64 << 20;
// About one second of music, then a quarter after a seek to the middle and
// another at the start again: the calls the game's stream makes.
constexpr int kFillBytes = 4096;
constexpr int kFillsAtStart = 44;
constexpr int kFillsAfterSeek = 11;

std::string ReadMusic(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMaxMusicBytes) return {};
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// What the game does with a track: open it (loop header, comments, stream
// information, length), play it, seek, and close it.
void PlayBriefly(const std::string& music) {
  if (music.empty()) return;
  TOggData track(65536);
  try {
    if (!track.LoadFromStream(music)) return;
  } catch (const ERangeError&) {
    // The decoder refuses the file: the game says so and goes on.
    return;
  }
  std::array<std::uint8_t, kFillBytes> block{};
  track.Play(true);
  for (int i = 0; i < kFillsAtStart; ++i) track.FillBuffer(block.data(), kFillBytes);
  if (track.IsSeekable()) {
    track.SetPosition(track.TotalTime / 2);
    for (int i = 0; i < kFillsAfterSeek; ++i) track.FillBuffer(block.data(), kFillBytes);
    track.GetPosition();
    track.SetPosition(0.0f);
    for (int i = 0; i < kFillsAfterSeek; ++i) track.FillBuffer(block.data(), kFillBytes);
  }
  track.Close();
}

}  // namespace

TDecoderTrialResult RunDecoderTrial(int libraryFd, int musicFd) {
  TDecoderTrialResult result = TDecoderTrialResult::Fails;
  try {
    const std::string music = ReadMusic(musicFd);
    VorbisFileDLL = std::make_unique<TVorbisFileDLL>(true);
    if (VorbisFileDLL->LoadUntried("/proc/self/fd/" + std::to_string(libraryFd))) {
      PlayBriefly(music);
      result = TDecoderTrialResult::Works;
    } else {
      result = TDecoderTrialResult::EntryMissing;
    }
  } catch (const std::exception&) {
    result = TDecoderTrialResult::Fails;
  }
  // Unloaded as the program unloads it at its end: the library's own
  // clean-up runs in the trial too.
  FreeVorbisFileDLL();
  return result;
}
