// The sound component: one audio output (44100 Hz, 16-bit, stereo) with a
// fixed set of channels. A channel plays one wave at a time, once or
// looping; a wave holds one sound buffer: a static sound loaded from a RIFF
// WAVE file or an archive entry, or an empty PCM buffer, which can be a
// streaming buffer whose notification thread asks its owner for the next
// half while it plays.
//
// The component mixes every playing buffer itself, in the audio device's
// callback (sum, then clamp to 16 bits); RenderAudio is that mix, and a
// component with ManualOutput opens no device, so a test or a tool renders
// the output itself.
//
// Threads: channel, wave and component operations run on the main thread;
// the audio callback and the notification thread share the buffers' play
// state and sample memory with it under the mixer's lock. The unit-wide
// switches and the log are guarded by a lock of their own.
#pragma once

#include "media/component_load.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ESorvel : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// DebugOption members (a set of these bits).
enum TSorvelDebugOption : unsigned {
  svoHaltOnError = 1,
  svoDebugMessage = 2,
  svoExceptOnError = 4,
};
using TSorvelDebugOptions = unsigned;

// Result codes of the sound buffer operations (0 is success).
namespace sorvelresult {
inline constexpr std::uint32_t InvalidParam = 0x80070057;
inline constexpr std::uint32_t BadFormat = 0x88780064;
inline constexpr std::uint32_t ControlUnavail = 0x8878001E;
inline constexpr std::uint32_t NoBuffer = 0x88780082;
}  // namespace sorvelresult

// Output format of the device.
namespace sorvelout {
inline constexpr int Rate = 44100;
inline constexpr int Channels = 2;
}  // namespace sorvelout

// Unit-wide state of the sound unit, shared by every component of the process.
struct TSorvelUnitState {
  bool HaltSwitch = false;
  bool LogSwitch = false;
  bool RaiseSwitch = false;
  std::uint32_t LogLineCounter = 0;
  std::string LogFolder;  // where "Sorvel_DebugLog.txt" goes; empty: the program's folder
};
extern TSorvelUnitState SorvelUnit;

// Writes one log line when logging is on; then raises ESorvel(message) when
// the raise switch is on.
void SorvelLog(const std::string& message);
// 0 is success; any other code is logged with "(Error Code(%X))" and ends the
// program when the halt switch is on. Returns the code.
std::uint32_t SorvelCheck(std::uint32_t code, const std::string& message);

// The 18-byte wave format record.
struct TWaveFormatEx {
  std::uint16_t wFormatTag = 0;
  std::uint16_t nChannels = 0;
  std::uint32_t nSamplesPerSec = 0;
  std::uint32_t nAvgBytesPerSec = 0;
  std::uint16_t nBlockAlign = 0;
  std::uint16_t wBitsPerSample = 0;
  std::uint16_t cbSize = 0;
};
inline constexpr std::size_t WaveFormatExSize = 18;

// The four-character code of a RIFF chunk.
constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
         (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

class TSorvel;
class TSorvelChannel;
class TSorvelGenWave;
class TSorvelMixer;   // the mix of all playing buffers (sorvel.cpp)
class TSorvelBuffer;  // one sound buffer with its play state (sorvel.cpp)

class TSorvel : public TComponent {
 public:
  TSorvel();
  ~TSorvel() override;

  // Properties; set them before LoadComponent.
  TSorvelDebugOptions DebugOption() const { return FDebugOption; }
  void SetDebugOption(TSorvelDebugOptions value);
  bool Use3D = false;              // accepted; no positional sound is made
  std::uint32_t ChannelCount = 8;  // at least 1
  bool StickyFocus = true;         // accepted; the output plays whatever window has the focus
  bool ManualOutput = false;       // open no device: the owner calls RenderAudio
  bool ManualNotify = false;       // start no notification threads: the owner calls Poll

  void Loaded() override;
  bool InitDirectSound();
  bool IsReady() const;

  // Indexes 0 .. ChannelCount-1; any other index is reported and gives null.
  TSorvelChannel* GetChannel(std::int32_t index);

  // Mixes `frames` frames of the output (stereo, interleaved) the way the
  // audio callback does, advancing every playing buffer.
  void RenderAudio(std::int16_t* out, int frames);

  const std::shared_ptr<TSorvelMixer>& Mixer() const { return FMixer; }

 private:
  void CloseDevice();

  TSorvelDebugOptions FDebugOption = svoHaltOnError;
  std::shared_ptr<TSorvelMixer> FMixer;
  std::vector<std::unique_ptr<TSorvelChannel>> FChannels;
  std::uint32_t FDevice = 0;       // the SDL audio device, 0 when none
  bool FAudioInitialised = false;  // this component initialised SDL's audio
};

class TSorvelChannel {
 public:
  explicit TSorvelChannel(TSorvel& owner);
  ~TSorvelChannel();
  TSorvelChannel(const TSorvelChannel&) = delete;
  TSorvelChannel& operator=(const TSorvelChannel&) = delete;

  // Attaches a wave (null detaches). A streaming wave's own buffer is
  // shared; any other wave is played from a fresh duplicate of its buffer.
  // A wave without a buffer leaves the channel silent.
  void setWaveData(TSorvelGenWave* wave);
  void Play();      // from the start, once
  void PlayLoop();  // from the start, looping
  void Stop();      // the position stays where it stopped

  bool HasBuffer() const { return FBuffer != nullptr; }
  bool IsShared() const { return FShared; }
  bool IsPlaying() const;
  std::uint32_t GetPosition() const;  // play cursor in bytes
  std::uint32_t Frequency() const { return FFrequency; }
  TSorvelGenWave* WaveData() const { return FWave; }

 private:
  void StartBuffer(bool loop);

  TSorvel& FOwner;
  std::shared_ptr<TSorvelBuffer> FBuffer;
  bool FShared = false;
  std::uint32_t FFrequency = 0;
  TSorvelGenWave* FWave = nullptr;
};

// The notification thread of a streaming wave: every 10 ms it looks at the
// play cursor and, each time the cursor has moved into the other half, asks
// for the half just left.
class TSorvelNotifyThread {
 public:
  explicit TSorvelNotifyThread(TSorvelGenWave& wave);
  ~TSorvelNotifyThread();
  TSorvelNotifyThread(const TSorvelNotifyThread&) = delete;
  TSorvelNotifyThread& operator=(const TSorvelNotifyThread&) = delete;

  void Start();  // starts the polling loop (once)
  void Terminate();
  void WaitFor();
  // One look at the cursors (the thread's loop body; tests call it directly
  // on a wave whose thread was not started).
  void Poll();
  bool HalfFlag() const { return FHalfFlag; }

 private:
  void Execute();

  TSorvelGenWave& FWave;
  bool FHalfFlag = false;  // the second half is the one to refill
  int FAwaiting = 0;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FTerminated = false;
  std::thread FThread;
};

// (sender, user data, offset, size): refill size bytes at offset.
using TSorvelNeedDataEvent =
    std::function<void(TSorvelGenWave& sender, void* userData, std::uint32_t offset, std::uint32_t size)>;

class TSorvelGenWave {
 public:
  // A wave without a buffer; the factories below give it one.
  explicit TSorvelGenWave(TSorvel& component);
  virtual ~TSorvelGenWave();
  TSorvelGenWave(const TSorvelGenWave&) = delete;
  TSorvelGenWave& operator=(const TSorvelGenWave&) = delete;

  // A RIFF WAVE file as a static sound. File problems go to SorvelLog (the
  // file name, then the reason) and leave the wave without a buffer.
  static std::unique_ptr<TSorvelGenWave> CreateFromFile(TSorvel& component, const std::string& fileName, bool use3D,
                                                        bool useEffects);
  // The same from bytes in memory; `name` stands for the file name in messages.
  static std::unique_ptr<TSorvelGenWave> CreateFromMemory(TSorvel& component, const std::string& name,
                                                          std::span<const std::uint8_t> bytes, bool use3D,
                                                          bool useEffects);
  // An archive entry; an archive that cannot give it raises ESorvel.
  static std::unique_ptr<TSorvelGenWave> CreateFromArchive(TSorvel& component, const std::string& archiveFile,
                                                           const std::string& id, bool use3D, bool useEffects);
  // An empty PCM buffer; a streaming one gets its notification thread. The
  // device mixes in blocks of 1024 frames, so a streaming buffer must be
  // larger than one block (4096 bytes at 16-bit stereo) for its cursor to be
  // seen in both halves.
  static std::unique_ptr<TSorvelGenWave> CreateBuffer(TSorvel& component, std::uint32_t samplesPerSec,
                                                      std::uint16_t bitsPerSample, bool stereo,
                                                      std::uint32_t bufferSize, bool use3D, bool useEffects,
                                                      bool streaming);

  // Copies size bytes into the buffer at offset, wrapping to its start.
  void WriteBuffer(std::uint32_t offset, const void* data, std::uint32_t size);
  // Raises OnNeedData for the half named by the notification thread.
  void DoNeedData();
  void SetOnNeedData(TSorvelNeedDataEvent handler);

  bool HasBuffer() const { return FBuffer != nullptr; }
  bool IsStreaming() const { return FStreaming; }
  bool UsesEffects() const { return FEffects; }
  const TWaveFormatEx& Format() const { return FFormat; }
  std::uint32_t BufferSize() const { return FBufferSize; }
  std::uint32_t HalfSize() const { return FHalfSize; }
  void* UserData() const { return FUserData.load(); }
  void SetUserData(void* value) { FUserData.store(value); }
  // Play and write cursors in bytes (both 0 without a buffer).
  void GetCurrentPosition(std::uint32_t& play, std::uint32_t& write) const;
  bool IsPlaying() const;
  TSorvelNotifyThread* NotifyThread() const { return FThread.get(); }
  const std::shared_ptr<TSorvelBuffer>& Buffer() const { return FBuffer; }

 protected:
  bool Ready() const;
  void InitFromMemory(const std::string& name, std::span<const std::uint8_t> bytes, bool use3D, bool useEffects);
  void InitFromFile(const std::string& fileName, bool use3D, bool useEffects);
  void InitFromArchive(const std::string& archiveFile, const std::string& id, bool use3D, bool useEffects);
  void InitBuffer(std::uint32_t samplesPerSec, std::uint16_t bitsPerSample, bool stereo, std::uint32_t bufferSize,
                  bool use3D, bool useEffects, bool streaming);

  TSorvel& FOwner;
  std::shared_ptr<TSorvelMixer> FMixer;
  std::shared_ptr<TSorvelBuffer> FBuffer;
  TWaveFormatEx FFormat;
  std::uint32_t FBufferSize = 0;
  bool FStreaming = false;
  bool FEffects = false;
  std::uint32_t FHalfSize = 0;
  std::atomic<void*> FUserData{nullptr};
  std::mutex FEventLock;  // guards OnNeedData and serialises its calls
  TSorvelNeedDataEvent FOnNeedData;
  std::unique_ptr<TSorvelNotifyThread> FThread;
};

class TSorvelWaveData : public TSorvelGenWave {
 public:
  using TSorvelGenWave::TSorvelGenWave;

  static std::unique_ptr<TSorvelWaveData> CreateFromArchive(TSorvel& component, const std::string& archiveFile,
                                                            const std::string& id, bool useEffects);
  // A streaming buffer (the music output).
  static std::unique_ptr<TSorvelWaveData> CreateBuffer(TSorvel& component, std::uint32_t samplesPerSec,
                                                       std::uint16_t bitsPerSample, bool stereo,
                                                       std::uint32_t bufferSize, bool useEffects);
};
