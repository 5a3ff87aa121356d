// One music track: a whole Ogg Vorbis file in memory, with an optional
// 200-byte loop header ("VOVIVAVI") in front of it. Decodes the next block
// of 44.1 kHz 16-bit stereo on request, applying the loop points, the
// equaliser, a volume ramp and the master and track levels.
//
// FillBuffer / FillNextHalf run on the sound thread (through the mixer);
// everything else on the main thread. The decoder state, the loop counts,
// the volume ramp, the band gains and the output buffer are guarded by the
// stream's re-entrant lock; flags and levels are atomic.
#pragma once

#include "media/fftlib.h"
#include "media/oggzudovizi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TLoopPoint {
  float JumpTo = 0.0f;           // seconds
  float Trigger = 0.0f;          // seconds
  std::int32_t RepeatCount = 0;  // -1 endless, 0 never
};

class TOggData {
 public:
  static constexpr std::int32_t VolumeOne = 722534400;  // 2822400 * 256
  static constexpr int LoopHeaderSize = 200;
  static constexpr int LoopPointCount = 16;
  static constexpr int BandCount = 256;

  explicit TOggData(int bufferSize);
  ~TOggData();
  TOggData(const TOggData&) = delete;
  TOggData& operator=(const TOggData&) = delete;

  // Copies the whole file and opens it; see OpenStream.
  bool LoadFromStream(const std::string& data);
  // Takes the stream and opens it. Null gives false and changes nothing; a
  // stream that the decoder refuses throws ERangeError ("ファイルの読み込みに失敗")
  // and leaves the track not loaded.
  bool OpenStream(std::unique_ptr<TMemoryStream> stream);
  void Close();

  void Play(bool loop);
  void Pause();
  void Stop();

  int GetState() const;     // 0 not loaded, 1 stopped, 2 playing, 3 playing looped
  int GetMixState() const;  // while stopped: the state at the start of the last fill
  float GetPosition();
  void SetPosition(float seconds);
  bool IsSeekable();

  void SetVolume(float volume) { FadeVolume(volume, 0.0f); }
  void FadeVolume(float target, float seconds);
  float GetVolume() const;
  float GetTargetVolume() const;
  void SetMasterLevel(float x);
  void SetTrackLevel(float x);

  // Fills count bytes (a multiple of 4) and returns the bytes decoded
  // (negative after a decode error).
  int FillBuffer(void* buffer, int count);
  int FillNextHalf();
  const std::int16_t* GetCurrentBuffer() const;
  int BufferSize() const { return FBufferSize; }

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  void lock() { Lock(); }  // so that std::lock_guard can hold a stream
  void unlock() { Unlock(); }

  // Equaliser: 256 bands with a gain each.
  float GetBandGain(int band);
  float GetBandTargetGain(int band);
  void SetBandGain(int band, float gain) { FadeBandGain(band, gain, 0.0f); }
  void FadeBandGain(int band, float gain, float seconds);
  bool IsEqualizerActive();
  void Equalize(void* buffer, int count);

  // Stream information and loop points (read them under the lock while a
  // fill may run).
  int Channels = 0;
  int SamplesPerSec = 0;
  std::string Vendor;
  std::vector<std::string> Comments;  // UTF-8
  float TotalTime = 0.0f;
  std::array<TLoopPoint, LoopPointCount> LoopPoints{};
  std::array<std::int32_t, LoopPointCount> UseCounts{};

 private:
  struct Band {
    float Current = 1.0f;
    float Target = 1.0f;
    float Step = 0.0f;
  };

  void SetPositionLocked(float seconds);
  int DecodeSamples(std::uint8_t* p, int count);
  int DecodeConverted(std::uint8_t* p, int count);
  void ApplyEqualizer(std::int16_t* buffer, int count);
  void ApplyVolume(std::int16_t* buffer, int frames);
  void ZeroOutput();

  std::recursive_mutex FLock;
  std::atomic<bool> FLoaded{false};
  TMemoryStream* FSource = nullptr;  // owned by the decoder while open
  OggVorbis_File FDecoder{};
  std::atomic<bool> FLoop{false};
  std::atomic<bool> FPlaying{false};
  int FBufferSize;
  std::vector<std::int16_t> FBuffer;
  std::atomic<int> FHalfOffset{0};  // in bytes
  std::array<std::uint8_t, 4096> FScratch{};
  std::atomic<int> FLastFillState{0};
  std::atomic<std::int32_t> FVolume{0};
  std::atomic<std::int32_t> FTargetVolume{0};
  std::atomic<std::int32_t> FVolumeStep{0};
  std::atomic<std::int32_t> FMasterLevel{255};
  std::atomic<std::int32_t> FTrackLevel{255};
  std::array<Band, BandCount> FBands{};
  std::array<float, 64> FOverlapLeft{};
  std::array<float, 64> FOverlapRight{};
  TFFT FFFT{256};
};

// Reads the loop header at the start of data; false when there is none.
bool ReadLoopHeader(const std::string& data, std::array<TLoopPoint, TOggData::LoopPointCount>& out);
