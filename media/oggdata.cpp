/*
 * Decodes a whole Ogg Vorbis track held in memory through the vorbisfile library into 44.1 kHz
 * 16-bit stereo blocks. OpenStream peels off an optional loop header, hands the remaining bytes to
 * the decoder and checks the loop points against the track length. On the sound thread, FillBuffer
 * runs under the stream lock: it splits a block where a loop point triggers, fills it through
 * DecodeSamples and DecodeConverted (which widen mono and double half-rate audio), then runs the
 * FFT equaliser and the volume ramp over it. FillNextHalf alternates FillBuffer between the two
 * halves of the output buffer.
 */
#include "media/oggdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char kLoopMagic[8] = {'V', 'O', 'V', 'I', 'V', 'A', 'V', 'I'};
// The output after DecodeConverted is always 44.1 kHz stereo 16-bit, so this turns seconds into
// byte offsets within a block and back.
constexpr double kBytesPerSecond = 176400.0;  // 44100 frames of 4 bytes
const char* const kOpenFailed = "ファイルの読み込みに失敗";

// Assembles the bytes little-endian whatever the host order; memcpy reinterprets the bits as a
// float without breaking aliasing rules.
float ReadFloatLE(const unsigned char* p) {
  std::uint32_t u =
      std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

std::int32_t ReadInt32LE(const unsigned char* p) {
  std::uint32_t u =
      std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

// x * 255 rounded to the nearest integer (halves to even), kept in range.
std::int32_t LevelOf(float x) {
  const double v = std::nearbyint(static_cast<double>(x) * 255.0);
  // Only NaN fails v == v, so NaN gives 0. Example: 1.0 gives 255; 0.5 gives 127.5, which rounds
  // to the even 128.
  if (!(v == v)) return 0;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

// Every decoder call is guarded by this, since the vorbisfile functions are reached through the
// loaded library.
bool DecoderReady() { return VorbisFileDLL && VorbisFileDLL->Loaded(); }

}  // namespace

// Layout: 8 magic bytes, then 16 records of 12 bytes (JumpTo float, Trigger float, RepeatCount
// int32) starting at 8 + 12k, which ends exactly at byte 200. The values are not checked here;
// OpenStream drops bad ones.
bool ReadLoopHeader(const std::string& data, std::array<TLoopPoint, TOggData::LoopPointCount>& out) {
  if (data.size() < static_cast<std::size_t>(TOggData::LoopHeaderSize)) return false;
  if (std::memcmp(data.data(), kLoopMagic, 8) != 0) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(data.data());
  for (int k = 0; k < TOggData::LoopPointCount; ++k) {
    out[k].JumpTo = ReadFloatLE(h + 8 + 12 * k);
    out[k].Trigger = ReadFloatLE(h + 12 + 12 * k);
    out[k].RepeatCount = ReadInt32LE(h + 16 + 12 * k);
  }
  return true;
}

TOggData::TOggData(int bufferSize)
    : FBufferSize(bufferSize > 0 ? bufferSize : 0), FBuffer(static_cast<std::size_t>((FBufferSize + 1) / 2), 0) {
  // Close puts every field into the not-loaded state; zero-second fades then set the bands, the
  // volume and both levels to unity at once.
  Close();
  for (int b = 0; b < BandCount; ++b) SetBandGain(b, 1.0f);
  SetVolume(1.0f);
  SetMasterLevel(1.0f);
  SetTrackLevel(1.0f);
}

TOggData::~TOggData() { Close(); }

bool TOggData::LoadFromStream(const std::string& data) {
  auto copy = std::make_unique<TMemoryStream>();
  copy->Data = data;
  copy->Position = 0;
  return OpenStream(std::move(copy));
}

bool TOggData::OpenStream(std::unique_ptr<TMemoryStream> stream) {
  if (!stream) return false;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  Close();

  // The loop header, when the stream starts with one at its position.
  if (stream->Size() - stream->Position >= LoopHeaderSize) {
    std::string head(static_cast<std::size_t>(LoopHeaderSize), '\0');
    const std::int64_t at = stream->Position;
    stream->Read(head.data(), 8);
    stream->Position = at;
    if (std::memcmp(head.data(), kLoopMagic, 8) == 0) {
      stream->Read(head.data(), LoopHeaderSize);
      // The result can be ignored: the size and the magic were already checked.
      ReadLoopHeader(head, LoopPoints);
    }
  }

  // The decoder sees the Ogg data alone: positions count from behind the
  // header, so its seeks land where it expects them.
  if (stream->Position > 0) {
    // Whatever lies before the position (the header, or bytes the caller skipped) is removed from
    // Data.
    stream->Data.erase(0, static_cast<std::size_t>(std::min(stream->Position, stream->Size())));
    stream->Position = 0;
  }

  if (!DecoderReady()) {
    LoopPoints = {};
    // The stream is still owned by the unique_ptr here and is freed on the throw.
    throw ERangeError(kOpenFailed);
  }
  // Ownership passes to the decoder before the open, because clearing the decoder later frees the
  // source through its close callback.
  FSource = stream.release();
  FDecoder = OggVorbis_File{};
  if (VorbisFileDLL->OvOpenCallbacks(FSource, &FDecoder, nullptr, 0) < 0) {
    // A refused open leaves the stream to us.
    std::unique_ptr<TMemoryStream> refused(FSource);
    FSource = nullptr;
    FDecoder = OggVorbis_File{};
    LoopPoints = {};
    throw ERangeError(kOpenFailed);
  }

  if (vorbis_comment* vc = VorbisFileDLL->OvComment(&FDecoder, -1)) {
    Vendor = vc->vendor != nullptr ? vc->vendor : "";
    for (int i = 0; i < vc->comments; ++i) {
      if (vc->user_comments[i] == nullptr) continue;
      const int len = vc->comment_lengths != nullptr ? vc->comment_lengths[i] : 0;
      // The explicit length keeps comments that contain zero bytes whole; a missing or negative
      // length gives an empty string.
      Comments.emplace_back(vc->user_comments[i], static_cast<std::size_t>(len > 0 ? len : 0));
    }
  }
  if (vorbis_info* vi = VorbisFileDLL->OvInfo(&FDecoder, -1)) {
    Channels = vi->channels;
    SamplesPerSec = static_cast<int>(vi->rate);
  }
  TotalTime = static_cast<float>(VorbisFileDLL->OvTimeTotal(&FDecoder, -1));

  // A loop point whose times are not numbers, negative or past the end of
  // the track could only jump to nowhere: it is dropped.
  for (TLoopPoint& lp : LoopPoints) {
    // A negative TotalTime (a stream whose length cannot be told) fails this test, so every loop
    // point is dropped.
    const bool good = std::isfinite(lp.JumpTo) && std::isfinite(lp.Trigger) && lp.JumpTo >= 0.0f &&
                      lp.Trigger >= 0.0f && TotalTime >= 0.0f && lp.JumpTo <= TotalTime && lp.Trigger <= TotalTime;
    // The reset point has RepeatCount 0 and therefore never fires.
    if (!good) lp = TLoopPoint{};
  }
  FLoaded = true;
  return true;
}

void TOggData::Close() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Every failure is swallowed so that Close can run from the destructor and the constructor
  // without throwing.
  try {
    Pause();
    Comments.clear();
    Vendor.clear();
    Channels = 0;
    SamplesPerSec = 0;
    TotalTime = 0.0f;
    if (FSource != nullptr) {
      if (DecoderReady()) {
        VorbisFileDLL->OvClear(&FDecoder);  // frees the source through the close callback
      } else {
        // Without the library the decoder cannot release the source, so it is freed directly.
        std::unique_ptr<TMemoryStream> orphan(FSource);
      }
      FSource = nullptr;
    }
    ZeroOutput();
    FDecoder = OggVorbis_File{};
    FLoaded = false;
    LoopPoints = {};
    UseCounts = {};
  } catch (...) {
  }
}

// No lock: both flags are atomic. Playing a track that is not loaded changes nothing that GetState
// reports.
void TOggData::Play(bool loop) {
  FLoop = loop;
  FPlaying = true;
}

void TOggData::Pause() {
  FPlaying = false;
  FLoop = false;
}

void TOggData::Stop() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  Pause();
  // Rewinding and clearing the use counts lets every loop point fire its full number of times
  // again.
  SetPositionLocked(0.0f);
  UseCounts = {};
  ZeroOutput();
}

int TOggData::GetState() const {
  if (!FLoaded) return 0;
  if (!FPlaying) return 1;
  return FLoop ? 3 : 2;
}

// A track that ends during a fill is stopped afterwards, but the mixer still sees the state it had
// when that fill began.
int TOggData::GetMixState() const { return FPlaying ? GetState() : FLastFillState.load(); }

float TOggData::GetPosition() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (FSource == nullptr || !DecoderReady()) return 0.0f;
  return static_cast<float>(VorbisFileDLL->OvTimeTell(&FDecoder));
}

void TOggData::SetPosition(float seconds) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  SetPositionLocked(seconds);
}

void TOggData::SetPositionLocked(float seconds) {
  if (!FLoaded) return;
  // NaN and negative times become 0; a non-seekable stream ignores the request.
  if (!(seconds > 0.0f)) seconds = 0.0f;
  if (seconds > TotalTime) seconds = TotalTime;
  try {
    if (IsSeekable()) VorbisFileDLL->OvTimeSeek(&FDecoder, seconds);
  } catch (...) {
  }
}

bool TOggData::IsSeekable() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FLoaded && FSource != nullptr && DecoderReady() && VorbisFileDLL->OvSeekable(&FDecoder) != 0;
}

void TOggData::FadeVolume(float target, float seconds) {
  // The target is kept in 0..2 (NaN gives 0), so at most 2 * VolumeOne = 1445068800, which fits in
  // int32.
  if (!(target >= 0.0f)) target = 0.0f;
  if (target > 2.0f) target = 2.0f;
  const auto t = static_cast<std::int32_t>(static_cast<double>(target) * VolumeOne);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (!(seconds >= 0.01f)) {
    FVolume = t;
    FTargetVolume = t;
    FVolumeStep = 0;
  } else {
    FTargetVolume = t;
    // The step is per output frame: a fade from 0 to 1.0 over one second gives 722534400 / 44100 =
    // 16384 per frame.
    const double step = (static_cast<double>(t) - FVolume.load()) / (static_cast<double>(seconds) * 44100.0);
    FVolumeStep = static_cast<std::int32_t>(step);
  }
}

float TOggData::GetVolume() const { return static_cast<float>(FVolume.load() / double(VolumeOne)); }
float TOggData::GetTargetVolume() const { return static_cast<float>(FTargetVolume.load() / double(VolumeOne)); }

void TOggData::SetMasterLevel(float x) { FMasterLevel = LevelOf(x); }
void TOggData::SetTrackLevel(float x) { FTrackLevel = LevelOf(x); }

void TOggData::ZeroOutput() { std::fill(FBuffer.begin(), FBuffer.end(), std::int16_t{0}); }

int TOggData::FillNextHalf() {
  // Half the buffer, rounded down to whole 4-byte frames. The offset alternates between 0 and half
  // (the first call fills the second half), and GetCurrentBuffer then points at the half just
  // filled.
  const int half = (FBufferSize / 2) & ~3;
  const int offset = FHalfOffset.load() == 0 ? half : 0;
  FHalfOffset = offset;
  return FillBuffer(reinterpret_cast<std::uint8_t*>(FBuffer.data()) + offset, half);
}

const std::int16_t* TOggData::GetCurrentBuffer() const { return FBuffer.data() + FHalfOffset.load() / 2; }

int TOggData::FillBuffer(void* buffer, int count) {
  // Rounded down to whole frames; a negative count becomes 0.
  count = count > 0 ? (count & ~3) : 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FLastFillState = GetState();
  constexpr std::int32_t kAlmostSilent = VolumeOne / 100;
  // A track whose volume and target have both dropped below 1% pauses itself, so a finished
  // fade-out stops decoding.
  if (FVolume.load() < kAlmostSilent && FTargetVolume.load() < kAlmostSilent) Pause();
  if (!FLoaded || !FPlaying) {
    std::memset(out, 0, static_cast<std::size_t>(count));
    return 0;
  }

  int result = 0;
  try {
    if (FSource == nullptr || !DecoderReady()) {
      std::memset(out, 0, static_cast<std::size_t>(count));
      return 0;
    }
    const double t = static_cast<float>(VorbisFileDLL->OvTimeTell(&FDecoder));
    // Example: a 4096-byte block lasts 4096 / 176400 ≈ 0.0232 s.
    const double blockEnd = t + count / kBytesPerSecond;
    bool fired = false;
    for (int k = 0; k < LoopPointCount; ++k) {
      const TLoopPoint& lp = LoopPoints[k];
      const bool inBlock = lp.Trigger >= t && blockEnd >= lp.Trigger;
      // One jump per block: a second loop point whose trigger falls into the
      // same block waits (the block is already split and fully written).
      if (!fired && inBlock && (lp.RepeatCount > UseCounts[k] || lp.RepeatCount == -1)) {
        if (lp.RepeatCount != -1) ++UseCounts[k];
        // The byte offset of the trigger inside the block, rounded down to a whole frame and
        // clamped to the block: a trigger 0.01 s after t gives 1764 bytes.
        long long g = std::llrint((lp.Trigger - t) * kBytesPerSecond) & ~3LL;
        if (g < 0) g = 0;
        if (g > count) g = count;
        result = DecodeSamples(out, static_cast<int>(g));
        VorbisFileDLL->OvTimeSeek(&FDecoder, lp.JumpTo);
        const int rest = DecodeSamples(out + g, count - static_cast<int>(g));
        result += rest;
        fired = true;
      }
      // Once playback has passed a trigger, its count starts over, so the point fires RepeatCount
      // times again the next time playback reaches it.
      if (lp.Trigger < t) UseCounts[k] = 0;
    }
    if (!fired) result = DecodeSamples(out, count);
    // The equaliser and the volume ramp also run over any zero-filled tail, so the ramp keeps
    // advancing by whole blocks.
    Equalize(out, count);
    ApplyVolume(reinterpret_cast<std::int16_t*>(out), count / 4);
  } catch (...) {
  }
  // A failure inside the decode returns the bytes counted so far.
  return result;
}

int TOggData::DecodeSamples(std::uint8_t* p, int count) {
  int remaining = count;
  bool restarted = false;  // a loop restart that has not produced data yet
  // At the end of the data a looped track seeks to 0 and continues. The restarted flag stops this
  // after one seek that yields nothing, so an empty track cannot spin forever.
  while (remaining >= 1) {
    const int r = DecodeConverted(p, remaining);
    if (r < 0) {
      // Stop takes the lock again, which the recursive mutex held by FillBuffer allows.
      Stop();
      return r;
    }
    if (r == 0) {
      if (FLoop && !restarted) {
        VorbisFileDLL->OvTimeSeek(&FDecoder, 0.0);
        restarted = true;
        continue;
      }
      // The end of the data (or a looped track that gives nothing at all).
      FPlaying = false;
      FLoop = false;
      VorbisFileDLL->OvTimeSeek(&FDecoder, 0.0);
      std::memset(p, 0, static_cast<std::size_t>(remaining));
      return count - remaining;
    }
    restarted = false;
    p += r;
    remaining -= r;
  }
  return count - remaining;
}

int TOggData::DecodeConverted(std::uint8_t* p, int count) {
  int bitstream = 0;
  // Computed wide: the rate and channel count come from the file.
  const long long key = static_cast<long long>(SamplesPerSec) * 10 + Channels;
  const auto read = [&](std::uint8_t* dest, int bytes) {
    // ov_read arguments: little-endian (0), 16-bit words (2), signed (1).
    return static_cast<int>(
        VorbisFileDLL->OvRead(&FDecoder, reinterpret_cast<char*>(dest), bytes, 0, 2, 1, &bitstream));
  };
  const int scratchSize = static_cast<int>(FScratch.size());
  switch (key) {
    case 441002: return read(p, count);
    case 441001: {  // mono: each sample becomes one frame
      // Each 2-byte mono sample becomes a 4-byte frame, so half of count is requested, capped by
      // the scratch size and kept even: count 4096 asks for 2048 bytes.
      int req = std::min(count / 2, scratchSize) & ~1;
      const int r = read(FScratch.data(), req);
      if (r <= 0) return r;
      for (int i = 0; i + 1 < r; i += 2) {
        std::memcpy(p + 2 * i, &FScratch[i], 2);
        std::memcpy(p + 2 * i + 2, &FScratch[i], 2);
      }
      // A trailing odd byte is dropped; each remaining sample produced 4 output bytes.
      return 2 * (r & ~1);
    }
    case 220502:
    case 221002:
    case 220501:
    // Mono: one 2-byte sample becomes two stereo frames, 8 bytes. Stereo: one 4-byte frame is
    // written twice, also 8 bytes.
    case 221001: {  // half rate: every decoded frame is written twice
      const bool mono = Channels == 1;
      const int unit = mono ? 2 : 4;    // bytes of one source frame
      const int factor = mono ? 4 : 2;  // output bytes per source byte
      int req = std::min(count / factor, scratchSize) / unit * unit;
      const bool partial = req == 0;  // less than one output pair left
      // When fewer than 8 output bytes remain (count 4), one source frame is still decoded and
      // only the first count bytes of its pair are written.
      if (partial) req = unit;
      // An error is passed on as it came; only whole source frames count.
      const int decoded = read(FScratch.data(), req);
      if (decoded <= 0) return decoded;
      const int r = decoded / unit * unit;
      if (r <= 0) return 0;
      std::uint8_t pair[16];
      int written = 0;
      for (int i = 0; i < r; i += unit) {
        if (mono) {
          for (int k = 0; k < 4; ++k) std::memcpy(pair + 2 * k, &FScratch[i], 2);
        } else {
          std::memcpy(pair, &FScratch[i], 4);
          std::memcpy(pair + 4, &FScratch[i], 4);
        }
        const int n = std::min(8, count - written);
        std::memcpy(p + written, pair, static_cast<std::size_t>(n));
        written += n;
      }
      return partial ? std::min(written, count) : written;
    }
    // Any other rate or channel count returns -1, which DecodeSamples treats as an error and stops
    // the track.
    default: return -1;
  }
}

void TOggData::ApplyVolume(std::int16_t* s, int frames) {
  // Both levels at 255 give 255 * 255 / 256 = 254.
  const std::int64_t level = static_cast<std::int64_t>(FMasterLevel.load()) * FTrackLevel.load() / 256;
  std::int64_t current = FVolume.load();
  std::int64_t target = FTargetVolume.load();
  std::int64_t step = FVolumeStep.load();
  for (int f = 0; f < frames; ++f) {
    if (step != 0) {
      // When less than one step of distance is left, the volume lands exactly on the target and
      // the ramp ends.
      if (Abs64(target - current) < Abs64(step)) {
        current = target;
        step = 0;
      }
      current += step;
    }
    // VolumeOne / 2822400 is 256, so at full volume and full levels v = 254 and each sample is
    // scaled by 254/256. Only when v exceeds 255 can a product leave the 16-bit range, so only
    // then is it clamped.
    const std::int64_t v = ((current / 2822400) * level) / 256;
    for (int c = 0; c < 2; ++c) {
      std::int64_t x = static_cast<std::int64_t>(s[2 * f + c]) * v / 256;
      if (v > 255) {
        if (x > 32766) x = 32766;
        if (x < -32766) x = -32766;
      }
      s[2 * f + c] = static_cast<std::int16_t>(x);
    }
  }
  // The ramp state is stored back, so the next block continues where this one ended.
  FVolume = static_cast<std::int32_t>(current);
  FVolumeStep = static_cast<std::int32_t>(step);
}

float TOggData::GetBandGain(int band) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // band must lie in 0..BandCount-1.
  return FBands[band].Current;
}

float TOggData::GetBandTargetGain(int band) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FBands[band].Target;
}

void TOggData::FadeBandGain(int band, float gain, float seconds) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  Band& b = FBands[band];
  // Fades shorter than 1 ms, and NaN durations, apply at once.
  if (!(seconds >= 0.001f)) {
    b.Current = gain;
    b.Target = gain;
    b.Step = 0.0f;
  } else {
    b.Target = gain;
    // The step is per output frame; ApplyEqualizer advances each band by m times this step per
    // chunk.
    b.Step = static_cast<float>((static_cast<double>(gain) - b.Current) / (static_cast<double>(seconds) * 44100.0));
  }
}

bool TOggData::IsEqualizerActive() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  for (const Band& b : FBands) {
    // All bands at unity leave the equaliser inactive, and Equalize then skips the FFT entirely.
    if (std::fabs(b.Current - 1.0f) + std::fabs(b.Target - 1.0f) > 0.01f) return true;
  }
  return false;
}

void TOggData::Equalize(void* buffer, int count) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (IsEqualizerActive()) ApplyEqualizer(static_cast<std::int16_t*>(buffer), count);
}

void TOggData::ApplyEqualizer(std::int16_t* p, int count) {
  constexpr int kHistory = 64;
  constexpr int kNew = 192;
  float* re = FFFT.Real.data();
  float* im = FFFT.Imag.data();
  // The left channel fills the real part and the right channel the imaginary part, so a single
  // complex 256-point transform filters both channels.
  int remaining = count / 4;
  while (remaining > 0) {
    const int m = std::min(remaining, kNew);
    for (Band& b : FBands) {
      const float change = static_cast<float>(m) * b.Step;
      if (std::fabs(b.Current - b.Target) < std::fabs(change)) {
        b.Current = b.Target;
        b.Step = 0.0f;
      } else {
        b.Current = b.Current + change;
      }
    }
    // 64 frames of history come first, then up to 192 new frames, and the last new frame repeats
    // until all 256 points are filled.
    for (int k = 0; k < kHistory; ++k) {
      re[k] = FOverlapLeft[k];
      im[k] = FOverlapRight[k];
    }
    for (int k = 0; k < m; ++k) {
      re[kHistory + k] = static_cast<float>(p[2 * k]);
      im[kHistory + k] = static_cast<float>(p[2 * k + 1]);
    }
    for (int k = kHistory + m; k < 256; ++k) {
      re[k] = static_cast<float>(p[2 * (m - 1)]);
      im[k] = static_cast<float>(p[2 * (m - 1) + 1]);
    }
    // For a full chunk the kept history is frames 64..127 of the new data, the 64 frames just
    // before the 128 that are written. For a short last chunk it is the 64 positions ending at its
    // last frame.
    const int s = m < kNew ? m : 128;
    for (int k = 0; k < kHistory; ++k) {
      FOverlapLeft[k] = re[s + k];
      FOverlapRight[k] = im[s + k];
    }
    FFFT.ApplyWindow();
    FFFT.TransformForward();
    for (int j = 0; j < 256; ++j) {
      // Bins j and 255 - j get interleaved bands: j = 0 gets band 0, j = 255 band 1, j = 1 band 2,
      // j = 254 band 3.
      const int band = j < 128 ? 2 * j : 2 * (255 - j) + 1;
      re[j] *= FBands[band].Current;
      im[j] *= FBands[band].Current;
    }
    FFFT.TransformInverse();
    FFFT.RemoveWindow();
    FFFT.ClampData();
    // A full chunk writes only 128 of its 192 frames; the other 64 are transformed again in the
    // next chunk. Example: 1024 frames take seven full chunks (896 frames), then one of 128.
    const int out = m < kNew ? m : 128;
    for (int k = 0; k < out; ++k) {
      p[2 * k] = static_cast<std::int16_t>(std::nearbyint(re[kHistory + k]));
      p[2 * k + 1] = static_cast<std::int16_t>(std::nearbyint(im[kHistory + k]));
    }
    remaining -= out;
    p += 2 * out;
  }
}
