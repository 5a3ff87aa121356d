/*
 * Plays sounds by mixing them in software and sending the result to an SDL audio device. TSorvel
 * opens the device, and its callback pulls from a shared TSorvelMixer, which adds every playing
 * TSorvelBuffer into 32-bit sums and clamps them to 16-bit stereo. TSorvelGenWave loads a RIFF
 * WAVE from a file, memory or an archive, or makes an empty buffer, and owns one TSorvelBuffer. A
 * TSorvelChannel plays a wave through a duplicate that shares the wave's samples, or through the
 * wave's own buffer when the wave streams or uses effects. For a streaming wave, a
 * TSorvelNotifyThread checks the play cursor every 10 ms and asks the OnNeedData handler to refill
 * the half that is not playing. The mixer's Lock guards play state and samples, and SorvelUnitLock
 * guards the log and switch state.
 */
#include "media/sorvel.h"

#include "media/mvarc.h"
#include "platform/bmp.h"
#include "platform/program.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>

// SetDebugOption sets these switches, and every read or write of them takes SorvelUnitLock.
TSorvelUnitState SorvelUnit;

namespace {

// Guards SorvelUnit: the log can be written from the notification thread.
std::mutex SorvelUnitLock;

// PlayablePcm accepts a wave's nSamplesPerSec only within this range.
constexpr std::uint32_t MinFrequency = 100;
constexpr std::uint32_t MaxFrequency = 200000;
// MinBufferBytes is the lower bound for a data chunk and for InitBuffer; MaxBufferBytes is
// InitBuffer's upper bound.
constexpr std::uint32_t MinBufferBytes = 4;
constexpr std::uint32_t MaxBufferBytes = 0x0FFFFFFF;

// Gives upper-case hex with no prefix, for example 255 gives "FF"; 16 chars hold any 8 digits and
// the terminator.
std::string HexCode(std::uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", code);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------
// Log and checks

void SorvelLog(const std::string& message) {
  // The raise switch is read under the lock, but the throw comes after the lock is released, so
  // ESorvel never leaves with SorvelUnitLock held.
  bool raise = false;
  {
    std::lock_guard<std::mutex> hold(SorvelUnitLock);
    if (SorvelUnit.LogSwitch) {
      ++SorvelUnit.LogLineCounter;
      char head[32];
      // %.5u pads the counter to at least five digits, for example "debug#00042 ... ".
      std::snprintf(head, sizeof head, "debug#%.5u ... ", SorvelUnit.LogLineCounter);
      const std::string folder = SorvelUnit.LogFolder.empty() ? plat::ProgramFolder() : SorvelUnit.LogFolder;
      // The last argument is true only for the first line counted since the counter started.
      AppendMediaLogLine(folder + "Sorvel_DebugLog.txt", head + message, SorvelUnit.LogLineCounter == 1);
    }
    raise = SorvelUnit.RaiseSwitch;
  }
  if (raise) throw ESorvel(message);
}

// Code 0 returns at once and logs nothing. Any other code is logged first, so under the raise
// switch ESorvel is thrown before the halt switch is consulted. The code itself is returned
// unchanged.
std::uint32_t SorvelCheck(std::uint32_t code, const std::string& message) {
  if (code == 0) return 0;
  const std::string text = message + "(Error Code(" + HexCode(code) + "))";
  SorvelLog(text);
  bool halt;
  {
    std::lock_guard<std::mutex> hold(SorvelUnitLock);
    halt = SorvelUnit.HaltSwitch;
  }
  if (halt) HaltOnMediaError(text);
  return code;
}

namespace {
// Reads the halt switch for callers outside SorvelCheck, such as GetChannel.
bool HaltSwitchOn() {
  std::lock_guard<std::mutex> hold(SorvelUnitLock);
  return SorvelUnit.HaltSwitch;
}
}  // namespace

// ---------------------------------------------------------------------------
// Buffers and the mix

// Sample memory of a buffer; duplicates share it.
struct TSorvelSamples {
  TWaveFormatEx Format;
  std::vector<std::uint8_t> Bytes;
  // Counts whole frames only, so trailing bytes are ignored: 1001 bytes with a block of 4 give
  // 250. A zero nBlockAlign gives 0 instead of dividing by zero.
  std::uint32_t FrameCount() const { return Format.nBlockAlign ? std::uint32_t(Bytes.size() / Format.nBlockAlign) : 0; }
};

class TSorvelMixer {
 public:
  // The audio callback holds this lock for the whole of Render, so the main and notification
  // threads take it before touching play state.
  std::mutex Lock;  // guards everything below and every buffer's play state and samples
  bool Ready = false;
  // Raw pointers: a buffer adds itself in its constructor and removes itself in its destructor,
  // both under Lock, so Render never walks a buffer whose destructor has finished.
  std::vector<TSorvelBuffer*> Buffers;  // every live buffer, in creation order
  // Interleaved left and right sums, reused across callbacks; it only grows.
  std::vector<std::int32_t> Accum;

  void Render(std::int16_t* out, int frames);
};

class TSorvelBuffer {
 public:
  TSorvelBuffer(std::shared_ptr<TSorvelMixer> mixer, std::shared_ptr<TSorvelSamples> samples)
      : Mixer(std::move(mixer)), Samples(std::move(samples)) {
    // Step is source frames per output frame in 16.16 fixed point, rounded to nearest. For
    // example, a 22050 Hz wave mixed at 44100 gives 32768, half a frame per output frame.
    Step = static_cast<std::uint32_t>((std::uint64_t(Samples->Format.nSamplesPerSec) * 65536 + sorvelout::Rate / 2) /
                                      sorvelout::Rate);
    std::lock_guard<std::mutex> hold(Mixer->Lock);
    Mixer->Buffers.push_back(this);
  }
  // Unregisters under the lock, so a callback running at that moment finishes before the buffer
  // goes.
  ~TSorvelBuffer() {
    std::lock_guard<std::mutex> hold(Mixer->Lock);
    auto& list = Mixer->Buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  TSorvelBuffer(const TSorvelBuffer&) = delete;
  TSorvelBuffer& operator=(const TSorvelBuffer&) = delete;

  // A second buffer over the same sample memory, with its own play state.
  std::shared_ptr<TSorvelBuffer> Duplicate() const { return std::make_shared<TSorvelBuffer>(Mixer, Samples); }

  // All below under Mixer->Lock.
  std::uint32_t CursorBytes() const { return FramePos * Samples->Format.nBlockAlign; }
  // Always rewinds to frame 0, so playing again restarts the sound rather than resuming it.
  void Start(bool loop) {
    FramePos = 0;
    FracPos = 0;
    Looping = loop;
    Playing = true;
  }
  void MixInto(std::int32_t* acc, int frames);

  std::shared_ptr<TSorvelMixer> Mixer;
  std::shared_ptr<TSorvelSamples> Samples;
  bool Playing = false;
  bool Looping = false;
  std::uint32_t FramePos = 0;
  std::uint32_t FracPos = 0;  // 1/65536 of a frame
  // 65536 means one source frame per output frame; the constructor replaces it.
  std::uint32_t Step = 65536;

 private:
  // Decodes one little-endian frame into the signed 16-bit range. Unsigned 8-bit samples are
  // centred on 128 and scaled by 256, so 0x80 gives 0 and 0xFF gives 32512. A mono frame is copied
  // to both sides.
  void FrameAt(std::uint32_t index, std::int32_t& l, std::int32_t& r) const {
    const TWaveFormatEx& f = Samples->Format;
    const std::uint8_t* p = Samples->Bytes.data() + std::size_t(index) * f.nBlockAlign;
    if (f.wBitsPerSample == 16) {
      l = static_cast<std::int16_t>(std::uint16_t(p[0] | (p[1] << 8)));
      r = f.nChannels == 2 ? static_cast<std::int16_t>(std::uint16_t(p[2] | (p[3] << 8))) : l;
    } else {
      l = (std::int32_t(p[0]) - 128) * 256;
      r = f.nChannels == 2 ? (std::int32_t(p[1]) - 128) * 256 : l;
    }
  }
};

void TSorvelBuffer::MixInto(std::int32_t* acc, int frames) {
  const std::uint32_t count = Samples->FrameCount();
  // A buffer with no whole frame stops at once instead of reading past the samples.
  if (count == 0) {
    Playing = false;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    std::int32_t l, r;
    FrameAt(FramePos, l, r);
    if (FracPos != 0) {
      // The neighbour used for interpolation is the next frame. At the end it wraps to frame 0
      // when looping, or repeats the last frame when not.
      const std::uint32_t next = FramePos + 1 < count ? FramePos + 1 : (Looping ? 0 : FramePos);
      std::int32_t l1, r1;
      FrameAt(next, l1, r1);
      // Linear interpolation with a 64-bit product: l=1000, l1=2000 and FracPos=0x8000 give 1500.
      l += static_cast<std::int32_t>((std::int64_t(l1 - l) * FracPos) >> 16);
      r += static_cast<std::int32_t>((std::int64_t(r1 - r) * FracPos) >> 16);
    }
    acc[2 * i] += l;
    acc[2 * i + 1] += r;
    // Whole frames carry out of the fraction. With Step 32768, FracPos goes 0 to 32768 with no
    // advance, then to 65536, which adds one frame and leaves 0.
    FracPos += Step;
    FramePos += FracPos >> 16;
    FracPos &= 0xFFFF;
    // Looping uses a modulo, so a Step above one frame that overshoots the end still lands inside
    // the buffer. A one-shot stops and rewinds, and the rest of this callback gets nothing from
    // it.
    if (FramePos >= count) {
      if (Looping) {
        FramePos %= count;
      } else {
        Playing = false;
        FramePos = 0;
        FracPos = 0;
        return;
      }
    }
  }
}

// The whole mix runs under Lock, so no play state changes partway through a callback.
void TSorvelMixer::Render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> hold(Lock);
  const std::size_t n = std::size_t(frames) * 2;
  // Only the first n entries are cleared and used; a larger Accum left from an earlier call is
  // kept.
  if (Accum.size() < n) Accum.resize(n);
  std::fill(Accum.begin(), Accum.begin() + static_cast<std::ptrdiff_t>(n), 0);
  // Buffers are mixed in creation order; only those with Playing set take part.
  for (TSorvelBuffer* b : Buffers) {
    if (b->Playing) b->MixInto(Accum.data(), frames);
  }
  // Clamping stops sums of several buffers from wrapping around: 30000 + 10000 gives 32767.
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::int16_t>(std::clamp(Accum[i], -32768, 32767));
  }
}

namespace {
// len is in bytes. Dividing by 4 treats a frame as two 16-bit samples, matching the two values per
// frame that Render writes.
void AudioCallback(void* user, Uint8* stream, int len) {
  static_cast<TSorvelMixer*>(user)->Render(reinterpret_cast<std::int16_t*>(stream), len / 4);
}
}  // namespace

// ---------------------------------------------------------------------------
// Component

TSorvel::TSorvel() : FMixer(std::make_shared<TSorvelMixer>()) { SetDebugOption(svoHaltOnError); }

// The device is closed first, so no callback runs while the channels go. Ready is then cleared for
// any waves still alive.
TSorvel::~TSorvel() {
  CloseDevice();
  FChannels.clear();
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  FMixer->Ready = false;
}

// Each switch is set on or off from its bit, and the switches are unit-wide, not per component.
void TSorvel::SetDebugOption(TSorvelDebugOptions value) {
  FDebugOption = value;
  std::lock_guard<std::mutex> hold(SorvelUnitLock);
  SorvelUnit.HaltSwitch = (value & svoHaltOnError) != 0;
  SorvelUnit.LogSwitch = (value & svoDebugMessage) != 0;
  SorvelUnit.RaiseSwitch = (value & svoExceptOnError) != 0;
}

// Reapplies the stored options to the unit switches before audio is opened.
void TSorvel::Loaded() {
  SetDebugOption(FDebugOption);
  InitDirectSound();
}

bool TSorvel::IsReady() const {
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  return FMixer->Ready;
}

// Each step is guarded by its own flag, so repeated calls do nothing further.
void TSorvel::CloseDevice() {
  if (FDevice != 0) {
    SDL_CloseAudioDevice(FDevice);  // waits for a running callback
    FDevice = 0;
  }
  if (FAudioInitialised) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FAudioInitialised = false;
  }
}

// Rebuilds the channels and reopens output. Ready stays false until the device is open, or at once
// with ManualOutput, where no SDL device exists and RenderAudio drives the mix. Returns false with
// Ready false when audio cannot start.
bool TSorvel::InitDirectSound() {
  CloseDevice();
  FChannels.clear();
  // A count of 0 is raised to 1, so there is always at least one channel.
  if (ChannelCount < 1) ChannelCount = 1;
  for (std::uint32_t i = 0; i < ChannelCount; ++i) FChannels.push_back(std::make_unique<TSorvelChannel>(*this));
  {
    std::lock_guard<std::mutex> hold(FMixer->Lock);
    FMixer->Ready = false;
  }
  if (!ManualOutput) {
    // Starting audio starts SDL's events as well, which would take over
    // SIGINT and SIGTERM and turn them into a quit event that a program
    // without an SDL pump (the editor) never reads: the signals keep their
    // usual meaning, and end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // No audio output: the component stays not ready, silently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Set here so CloseDevice also quits the subsystem if opening the device fails below.
    FAudioInitialised = true;
    SDL_AudioSpec want{};
    want.freq = sorvelout::Rate;
    want.format = AUDIO_S16SYS;
    want.channels = sorvelout::Channels;
    // SDL asks for audio in blocks of this many sample frames.
    want.samples = 1024;
    want.callback = AudioCallback;
    // The callback gets a raw pointer. FMixer keeps the mixer alive, and the destructor closes the
    // device before the mixer can go.
    want.userdata = FMixer.get();
    SDL_AudioSpec have{};
    // With allowed_changes 0, SDL converts from the requested spec itself, so the obtained spec in
    // have is not needed.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
      CloseDevice();
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> hold(FMixer->Lock);
    FMixer->Ready = true;
  }
  // SDL opens devices paused; unpausing only after Ready is set means the first callback sees a
  // ready mixer.
  if (FDevice != 0) SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

// An index out of range is logged, and then halts under the halt switch; otherwise it returns
// nullptr. SorvelLog may throw before either.
TSorvelChannel* TSorvel::GetChannel(std::int32_t index) {
  if (index >= 0 && static_cast<std::uint32_t>(index) < FChannels.size()) return FChannels[index].get();
  char buf[200];
  std::snprintf(buf, sizeof buf, "チャンネル番号%dは無効です、%d～%dの範囲で指定してください", index, 0,
                static_cast<int>(ChannelCount) - 1);
  SorvelLog(buf);
  if (HaltSwitchOn()) HaltOnMediaError(buf);
  return nullptr;
}

// The pull path for ManualOutput: the caller gets the same mix the SDL callback would.
void TSorvel::RenderAudio(std::int16_t* out, int frames) { FMixer->Render(out, frames); }

// ---------------------------------------------------------------------------
// Channel

TSorvelChannel::TSorvelChannel(TSorvel& owner) : FOwner(owner) {}

TSorvelChannel::~TSorvelChannel() = default;

// Does nothing while output is not ready. Setting the same shared wave again is a no-op. Otherwise
// a shared buffer is stopped before release, because its play state is the wave's own.
void TSorvelChannel::setWaveData(TSorvelGenWave* wave) {
  if (!FOwner.IsReady()) return;
  if (FShared) {
    if (wave == FWave) return;
    if (FBuffer) {
      std::lock_guard<std::mutex> hold(FOwner.Mixer()->Lock);
      FBuffer->Playing = false;
    }
  }
  // Releasing our reference: a duplicate ends with it, a shared buffer lives on in its wave.
  FBuffer.reset();
  FShared = false;
  if (!wave) {
    FWave = nullptr;
    return;
  }
  // Streaming and effects waves are played through the wave's own buffer, with this channel
  // recorded as the user data for OnNeedData. Other waves get a duplicate with its own cursor.
  if (wave->IsStreaming() || wave->UsesEffects()) {
    FBuffer = wave->Buffer();
    wave->SetUserData(this);
  } else if (wave->Buffer()) {
    FBuffer = wave->Buffer()->Duplicate();
  }
  // Only a streaming wave marks the buffer as shared; an effects wave's buffer is held without the
  // flag.
  FShared = wave->IsStreaming();
  FFrequency = wave->Format().nSamplesPerSec;
  FWave = wave;
  // A static wave without a buffer leaves FBuffer empty, so Play, Stop and the queries below all
  // fall through silently.
  if (!wave->Buffer() && !wave->IsStreaming() && !wave->UsesEffects()) {
    // A wave that could not be loaded has nothing to duplicate: the channel
    // stays silent, and the game goes on.
    SorvelLog("setWaveData サウンドバッファの複製に失敗しました(Error Code(" + HexCode(sorvelresult::NoBuffer) + "))");
  }
}

void TSorvelChannel::StartBuffer(bool loop) {
  if (!FBuffer) return;
  std::lock_guard<std::mutex> hold(FOwner.Mixer()->Lock);
  FBuffer->Start(loop);
}

void TSorvelChannel::Play() { StartBuffer(false); }

void TSorvelChannel::PlayLoop() { StartBuffer(true); }

// Does not rewind; the next Play starts from frame 0 anyway, through Start.
void TSorvelChannel::Stop() {
  if (!FBuffer) return;
  std::lock_guard<std::mutex> hold(FOwner.Mixer()->Lock);
  FBuffer->Playing = false;
}

bool TSorvelChannel::IsPlaying() const {
  if (!FBuffer) return false;
  std::lock_guard<std::mutex> hold(FOwner.Mixer()->Lock);
  return FBuffer->Playing;
}

// Gives a byte offset, FramePos times nBlockAlign; the fraction of a frame is dropped.
std::uint32_t TSorvelChannel::GetPosition() const {
  if (!FBuffer) return 0;
  std::lock_guard<std::mutex> hold(FOwner.Mixer()->Lock);
  return FBuffer->CursorBytes();
}

// ---------------------------------------------------------------------------
// Notification thread

TSorvelNotifyThread::TSorvelNotifyThread(TSorvelGenWave& wave) : FWave(wave) {}

// A second call while the thread exists starts nothing.
void TSorvelNotifyThread::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

// Terminate wakes the wait at once, so the join does not wait out a full 10 ms interval.
TSorvelNotifyThread::~TSorvelNotifyThread() {
  Terminate();
  WaitFor();
}

void TSorvelNotifyThread::Terminate() {
  std::lock_guard<std::mutex> hold(FLock);
  FTerminated = true;
  FWake.notify_all();
}

void TSorvelNotifyThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

void TSorvelNotifyThread::Execute() {
  try {
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(FLock);
        // The predicate is checked under FLock, so a Terminate that comes before the wait starts
        // is not lost.
        if (FWake.wait_for(hold, std::chrono::milliseconds(10), [this] { return FTerminated; })) return;
      }
      Poll();
    }
  } catch (...) {
    // A raised report ends the thread, as an unhandled error in a thread does.
  }
}

// Each half triggers one request, and the cursor must move into the other half before the next.
// For example, with an 8192-byte buffer a cursor at 1000 sets HalfFlag and asks for 4096 bytes at
// offset 4096. Both cursors at 0 are skipped.
void TSorvelNotifyThread::Poll() {
  std::uint32_t play = 0, write = 0;
  FWave.GetCurrentPosition(play, write);
  if (play == 0 && write == 0) return;
  const std::uint32_t half = FWave.HalfSize();
  if (FAwaiting == 0 && play < half && write < half) {
    FHalfFlag = true;
    if (FWave.IsPlaying()) FWave.DoNeedData();
    FAwaiting = 1;
  } else if (FAwaiting == 1 && play > half && write > half) {
    FHalfFlag = false;
    if (FWave.IsPlaying()) FWave.DoNeedData();
    FAwaiting = 0;
  }
}

// ---------------------------------------------------------------------------
// Waves

TSorvelGenWave::TSorvelGenWave(TSorvel& component) : FOwner(component), FMixer(component.Mixer()) {}

// The thread is stopped before the buffer is released, because Poll reads the buffer through the
// wave.
TSorvelGenWave::~TSorvelGenWave() {
  if (FThread) {
    FThread->Terminate();
    FThread->WaitFor();
    FThread.reset();
  }
  FBuffer.reset();
}

bool TSorvelGenWave::Ready() const {
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  return FMixer->Ready;
}

// Both cursors report the same byte, so callers see no gap between play and write.
void TSorvelGenWave::GetCurrentPosition(std::uint32_t& play, std::uint32_t& write) const {
  play = write = 0;
  if (!FBuffer) return;
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  // The mix reads the buffer as it plays, so the first byte that is safe to
  // write is the play cursor itself.
  play = write = FBuffer->CursorBytes();
}

bool TSorvelGenWave::IsPlaying() const {
  if (!FBuffer) return false;
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  return FBuffer->Playing;
}

// Swapped under FEventLock, so the handler does not change while DoNeedData calls it from the
// notification thread.
void TSorvelGenWave::SetOnNeedData(TSorvelNeedDataEvent handler) {
  std::lock_guard<std::mutex> hold(FEventLock);
  FOnNeedData = std::move(handler);
}

// Only a streaming wave with a thread calls out. The handler runs with FEventLock held, so it must
// not call SetOnNeedData, which would block on the same lock.
void TSorvelGenWave::DoNeedData() {
  if (!FThread) return;
  std::lock_guard<std::mutex> hold(FEventLock);
  if (!FOnNeedData) return;
  if (FThread->HalfFlag()) {
    // The second part gets any odd byte: FBufferSize 8193 with half 4096 asks for 4097 bytes at
    // offset 4096.
    FOnNeedData(*this, FUserData.load(), FHalfSize, FBufferSize - FHalfSize);
  } else {
    FOnNeedData(*this, FUserData.load(), 0, FHalfSize);
  }
}

// Writes into the sample ring and wraps at the end. For example, an 8192-byte buffer with offset
// 6000 and size 4000 takes 2192 bytes at 6000 and the remaining 1808 at 0.
void TSorvelGenWave::WriteBuffer(std::uint32_t offset, const void* data, std::uint32_t size) {
  if (!FBuffer || !Ready()) return;
  if (offset >= FBufferSize || size > FBufferSize) {
    SorvelCheck(sorvelresult::InvalidParam, "DirectSoundBufferのロックに失敗しました");
    return;
  }
  const auto* src = static_cast<const std::uint8_t*>(data);
  std::lock_guard<std::mutex> hold(FMixer->Lock);
  std::vector<std::uint8_t>& bytes = FBuffer->Samples->Bytes;
  const std::uint32_t first = std::min(size, FBufferSize - offset);
  std::memcpy(bytes.data() + offset, src, first);
  if (size > first) std::memcpy(bytes.data(), src + first, size - first);
}

namespace {

// A chunk inside a RIFF file: its code, where its data starts, its size.
struct TChunk {
  std::uint32_t Id = 0;
  std::size_t Start = 0;
  std::uint32_t Size = 0;
};

// Little-endian; the caller makes sure at + 3 is inside the span.
std::uint32_t LoadU32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
         (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t LoadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Looks for chunk `id` from `pos` up to `end` (chunks are word aligned).
// With `formType` only a RIFF chunk of that form type matches.
bool FindChunk(std::span<const std::uint8_t> b, std::size_t pos, std::size_t end, std::uint32_t id,
               std::uint32_t formType, TChunk& found) {
  while (pos + 8 <= end) {
    const std::uint32_t ckid = LoadU32(b, pos);
    const std::uint32_t size = LoadU32(b, pos + 4);
    // A form-type match needs the RIFF size to cover the 4-byte form type.
    if (ckid == id && (formType == 0 || (size >= 4 && pos + 12 <= end && LoadU32(b, pos + 8) == formType))) {
      found = {ckid, pos + 8, size};
      return true;
    }
    // Skips the header, the data and a pad byte for an odd size: a chunk of size 5 moves pos by
    // 14.
    pos += 8 + std::uint64_t(size) + (size & 1);
  }
  return false;
}

// Accepts only uncompressed PCM (tag 1) whose block alignment agrees with the other fields, for
// example 4 for 16-bit stereo.
bool PlayablePcm(const TWaveFormatEx& f) {
  return f.wFormatTag == 1 && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= MinFrequency &&
         f.nSamplesPerSec <= MaxFrequency && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

}  // namespace

// Each failure logs a message and leaves FBuffer empty; nothing here halts.
void TSorvelGenWave::InitFromMemory(const std::string& name, std::span<const std::uint8_t> b, bool /*use3D*/,
                                    bool useEffects) {
  FStreaming = false;
  FEffects = useEffects;
  if (!Ready()) return;
  TChunk riff, fmt, data;
  if (!FindChunk(b, 0, b.size(), MakeFourCC('R', 'I', 'F', 'F'), MakeFourCC('W', 'A', 'V', 'E'), riff)) {
    SorvelLog(name + "は、WAVEファイルではありません");
    return;
  }
  // riffEnd is clamped to the bytes actually present, so a RIFF size larger than the input never
  // reads past it.
  const std::size_t riffEnd = std::min<std::uint64_t>(riff.Start + std::uint64_t(riff.Size), b.size());
  // Searching from riff.Start + 4 skips the WAVE form type.
  if (!FindChunk(b, riff.Start + 4, riffEnd, MakeFourCC('f', 'm', 't', ' '), 0, fmt)) {
    SorvelLog(name + "には、fmtチャンクが有りません");
    return;
  }
  // The chunk is read whole into the 18-byte record: a longer one (an
  // extended format) or one cut short by the end of the file is refused, as
  // is a format the output cannot play.
  TWaveFormatEx f;
  if (fmt.Size > WaveFormatExSize || fmt.Start + fmt.Size > riffEnd) {
    SorvelLog(name + "のfmtチャンクが不正です");
    return;
  }
  // The zero fill leaves cbSize at 0 when the chunk is 16 bytes long.
  std::uint8_t raw[WaveFormatExSize] = {};
  std::memcpy(raw, b.data() + fmt.Start, fmt.Size);
  f.wFormatTag = LoadU16(raw);
  f.nChannels = LoadU16(raw + 2);
  f.nSamplesPerSec = LoadU32(std::span<const std::uint8_t>(raw), 4);
  f.nAvgBytesPerSec = LoadU32(std::span<const std::uint8_t>(raw), 8);
  f.nBlockAlign = LoadU16(raw + 12);
  f.wBitsPerSample = LoadU16(raw + 14);
  f.cbSize = LoadU16(raw + 16);
  if (!PlayablePcm(f)) {
    SorvelLog(name + "のfmtチャンクが不正です");
    return;
  }
  // The data chunk is searched for only after the fmt chunk and its pad byte.
  const std::size_t afterFmt = fmt.Start + std::uint64_t(fmt.Size) + (fmt.Size & 1);
  if (!FindChunk(b, afterFmt, riffEnd, MakeFourCC('d', 'a', 't', 'a'), 0, data)) {
    SorvelLog(name + "には、dataチャンクが有りません");
    return;
  }
  // The data must be there in full and hold at least one frame.
  if (data.Start + std::uint64_t(data.Size) > b.size() || data.Size < f.nBlockAlign || data.Size < MinBufferBytes) {
    SorvelLog(name + "のdataチャンクが不正です");
    return;
  }
  auto samples = std::make_shared<TSorvelSamples>();
  samples->Format = f;
  // The bytes are copied, so the input span need not outlive the wave.
  samples->Bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(data.Start),
                        b.begin() + static_cast<std::ptrdiff_t>(data.Start + data.Size));
  FFormat = f;
  FBufferSize = data.Size;
  FBuffer = std::make_shared<TSorvelBuffer>(FMixer, std::move(samples));
}

void TSorvelGenWave::InitFromFile(const std::string& fileName, bool use3D, bool useEffects) {
  FStreaming = false;
  FEffects = useEffects;
  if (!Ready()) return;
  std::vector<std::uint8_t> bytes;
  if (!plat::ReadWholeFile(fileName, bytes)) {
    SorvelLog(fileName + "が、見つかりません");
    return;
  }
  InitFromMemory(fileName, bytes, use3D, useEffects);
}

// A failed extraction throws ESorvel, whereas problems in the extracted bytes are only logged.
void TSorvelGenWave::InitFromArchive(const std::string& archiveFile, const std::string& id, bool use3D,
                                     bool useEffects) {
  FStreaming = false;
  FEffects = useEffects;
  if (!Ready()) return;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ExtractFromMVA(archiveFile, id);
  } catch (const std::exception&) {
    throw ESorvel("アーカイブファイル " + archiveFile + " からの " + id + " のオープンに失敗しました");
  }
  // The entry is loaded straight from memory; messages name the entry.
  InitFromMemory(id, bytes, use3D, useEffects);
}

// The handler is cleared before the ready check, so even a wave that makes no buffer drops an old
// handler.
void TSorvelGenWave::InitBuffer(std::uint32_t samplesPerSec, std::uint16_t bitsPerSample, bool stereo,
                                std::uint32_t bufferSize, bool /*use3D*/, bool useEffects, bool streaming) {
  FStreaming = streaming;
  FBufferSize = bufferSize;
  FEffects = useEffects;
  SetOnNeedData(nullptr);
  if (!Ready()) return;
  TWaveFormatEx f;
  f.wFormatTag = 1;
  f.nChannels = stereo ? 2 : 1;
  f.nSamplesPerSec = samplesPerSec;
  f.nBlockAlign = static_cast<std::uint16_t>(bitsPerSample * f.nChannels / 8);
  f.nAvgBytesPerSec = samplesPerSec * f.nBlockAlign;
  f.wBitsPerSample = bitsPerSample;
  f.cbSize = 0;
  FFormat = f;
  if (!PlayablePcm(f)) {
    SorvelCheck(sorvelresult::BadFormat, "サウンドバッファの作成に失敗しました");
    return;
  }
  if (bufferSize < MinBufferBytes || bufferSize > MaxBufferBytes) {
    SorvelCheck(sorvelresult::InvalidParam, "サウンドバッファの作成に失敗しました");
    return;
  }
  auto samples = std::make_shared<TSorvelSamples>();
  samples->Format = f;
  // Silence is 0x80 for unsigned 8-bit samples and 0 for 16-bit.
  samples->Bytes.assign(bufferSize, f.wBitsPerSample == 8 ? 0x80 : 0x00);
  FBuffer = std::make_shared<TSorvelBuffer>(FMixer, std::move(samples));
  if (!streaming) return;
  FHalfSize = bufferSize / 2;
  // With effects, a streaming wave gets no thread, so no refill requests follow.
  if (useEffects) {
    // A buffer made with effects has no position notification.
    SorvelCheck(sorvelresult::ControlUnavail, "NotifyPositionの設定に失敗しました");
    return;
  }
  FThread = std::make_unique<TSorvelNotifyThread>(*this);
  // With ManualNotify the thread object exists but is never started here.
  if (!FOwner.ManualNotify) FThread->Start();
}

// Returns the wave even when loading failed; it then has no buffer, and a channel given it stays
// silent.
std::unique_ptr<TSorvelGenWave> TSorvelGenWave::CreateFromFile(TSorvel& component, const std::string& fileName,
                                                               bool use3D, bool useEffects) {
  auto wave = std::make_unique<TSorvelGenWave>(component);
  wave->InitFromFile(fileName, use3D, useEffects);
  return wave;
}

std::unique_ptr<TSorvelGenWave> TSorvelGenWave::CreateFromMemory(TSorvel& component, const std::string& name,
                                                                 std::span<const std::uint8_t> bytes, bool use3D,
                                                                 bool useEffects) {
  auto wave = std::make_unique<TSorvelGenWave>(component);
  wave->InitFromMemory(name, bytes, use3D, useEffects);
  return wave;
}

std::unique_ptr<TSorvelGenWave> TSorvelGenWave::CreateFromArchive(TSorvel& component, const std::string& archiveFile,
                                                                  const std::string& id, bool use3D, bool useEffects) {
  auto wave = std::make_unique<TSorvelGenWave>(component);
  wave->InitFromArchive(archiveFile, id, use3D, useEffects);
  return wave;
}

std::unique_ptr<TSorvelGenWave> TSorvelGenWave::CreateBuffer(TSorvel& component, std::uint32_t samplesPerSec,
                                                             std::uint16_t bitsPerSample, bool stereo,
                                                             std::uint32_t bufferSize, bool use3D, bool useEffects,
                                                             bool streaming) {
  auto wave = std::make_unique<TSorvelGenWave>(component);
  wave->InitBuffer(samplesPerSec, bitsPerSample, stereo, bufferSize, use3D, useEffects, streaming);
  return wave;
}

std::unique_ptr<TSorvelWaveData> TSorvelWaveData::CreateFromArchive(TSorvel& component, const std::string& archiveFile,
                                                                    const std::string& id, bool useEffects) {
  auto wave = std::make_unique<TSorvelWaveData>(component);
  wave->InitFromArchive(archiveFile, id, false, useEffects);
  return wave;
}

// This always makes a streaming, non-3D buffer.
std::unique_ptr<TSorvelWaveData> TSorvelWaveData::CreateBuffer(TSorvel& component, std::uint32_t samplesPerSec,
                                                               std::uint16_t bitsPerSample, bool stereo,
                                                               std::uint32_t bufferSize, bool useEffects) {
  auto wave = std::make_unique<TSorvelWaveData>(component);
  wave->InitBuffer(samplesPerSec, bitsPerSample, stereo, bufferSize, false, useEffects, true);
  return wave;
}
