// The music decoder library. The game and the editor load it at run time
// from their music folder and bind its entry points by name; each "wu_ov_"
// entry forwards to the system's vorbisfile library, and three calls of our
// own choose the processor type and an output scale.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cmath>
#include <cstdint>

// extern "C" keeps each exported name unmangled, so the loader can bind it by its plain name, and
// default visibility exports it even when the library is built with hidden symbols by default.
#define WU_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> CpuType{0};
// Read on every wu_ov_read with relaxed ordering. 1.0 means samples pass through untouched, and
// wu_ScaleOutput lets only finite, non-negative values in.
std::atomic<float> OutputScale{1.0f};

// Applies the output scale to 16-bit samples that ov_read has just written.
void ScaleSamples(char* buffer, long bytes, int bigEndian, int word, int sgned) {
  const float scale = OutputScale.load(std::memory_order_relaxed);
  // Only signed little-endian 16-bit output is scaled; other formats pass through as decoded. A
  // byte count of zero or below (end of stream, or an error code from ov_read) means nothing was
  // written.
  if (scale == 1.0f || word != 2 || bigEndian != 0 || sgned == 0 || bytes <= 0) return;
  // Steps one sample (two bytes) at a time; a trailing odd byte is left as it is.
  for (long i = 0; i + 1 < bytes; i += 2) {
    auto* b = reinterpret_cast<unsigned char*>(buffer + i);
    // Builds the signed sample from its low and high bytes: bytes 0x10, 0xFF give 0xFF10, which is
    // -240.
    const int v = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    // Rounds in the current rounding mode (to nearest by default): -240 at scale 1.5 gives -360.
    float s = std::nearbyint(static_cast<float>(v) * scale);
    // Clamps to the 16-bit range instead of wrapping: 30000 at scale 1.5 gives 45000, stored as
    // 32767.
    if (s > 32767.0f) s = 32767.0f;
    if (s < -32768.0f) s = -32768.0f;
    // The clamped value fits int16, so the conversion is exact; the unsigned form is then split
    // back into low and high bytes in place.
    const auto out = static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
    b[0] = static_cast<unsigned char>(out & 255);
    b[1] = static_cast<unsigned char>(out >> 8);
  }
}

}  // namespace

// Processor type: 0 plain code, 1 a processor with SSE2. Our decoder has one
// code path, so the type is only remembered.
WU_EXPORT void wu_SetCPUType(int type) { CpuType.store(type); }

WU_EXPORT int wu_DetectCPU(void) {
#if defined(__x86_64__) || defined(__i386__)
  // On x86-64, SSE2 is part of the base instruction set, so this reports 1 there.
  return __builtin_cpu_supports("sse2") ? 1 : 0;
#else
  // Other architectures always report the plain-code type.
  return 0;
#endif
}

// Scales every 16-bit sample that wu_ov_read returns (1.0 leaves them as
// decoded). Returns the previous scale.
WU_EXPORT float wu_ScaleOutput(float scale) {
  // NaN, infinity or a negative scale falls back to 1.0. Zero is accepted and turns every sample
  // to silence.
  if (!std::isfinite(scale) || scale < 0.0f) scale = 1.0f;
  // Swaps the new scale in atomically, so a read in progress sees either the old scale or the new
  // one.
  return OutputScale.exchange(scale);
}

// Each wu_ov_ entry passes its arguments to the vorbisfile call of the same name and returns that
// call's result unchanged.
WU_EXPORT vorbis_info* wu_ov_info(OggVorbis_File* vf, int link) { return ov_info(vf, link); }
WU_EXPORT int wu_ov_clear(OggVorbis_File* vf) { return ov_clear(vf); }
WU_EXPORT int wu_ov_open_callbacks(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
                                   ov_callbacks callbacks) {
  return ov_open_callbacks(datasource, vf, initial, ibytes, callbacks);
}
WU_EXPORT int wu_ov_test_callbacks(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
                                   ov_callbacks callbacks) {
  return ov_test_callbacks(datasource, vf, initial, ibytes, callbacks);
}
WU_EXPORT int wu_ov_test_open(OggVorbis_File* vf) { return ov_test_open(vf); }
WU_EXPORT long wu_ov_bitrate(OggVorbis_File* vf, int i) { return ov_bitrate(vf, i); }
WU_EXPORT long wu_ov_bitrate_instant(OggVorbis_File* vf) { return ov_bitrate_instant(vf); }
WU_EXPORT long wu_ov_streams(OggVorbis_File* vf) { return ov_streams(vf); }
WU_EXPORT long wu_ov_serialnumber(OggVorbis_File* vf, int i) { return ov_serialnumber(vf, i); }
WU_EXPORT long wu_ov_seekable(OggVorbis_File* vf) { return ov_seekable(vf); }
WU_EXPORT ogg_int64_t wu_ov_raw_total(OggVorbis_File* vf, int i) { return ov_raw_total(vf, i); }
WU_EXPORT double wu_ov_time_total(OggVorbis_File* vf, int i) { return ov_time_total(vf, i); }
WU_EXPORT ogg_int64_t wu_ov_pcm_total(OggVorbis_File* vf, int i) { return ov_pcm_total(vf, i); }
WU_EXPORT int wu_ov_raw_seek(OggVorbis_File* vf, ogg_int64_t pos) { return ov_raw_seek(vf, pos); }
WU_EXPORT int wu_ov_pcm_seek(OggVorbis_File* vf, ogg_int64_t pos) { return ov_pcm_seek(vf, pos); }
WU_EXPORT int wu_ov_pcm_seek_page(OggVorbis_File* vf, ogg_int64_t pos) { return ov_pcm_seek_page(vf, pos); }
WU_EXPORT int wu_ov_time_seek(OggVorbis_File* vf, double pos) { return ov_time_seek(vf, pos); }
WU_EXPORT int wu_ov_time_seek_page(OggVorbis_File* vf, double pos) { return ov_time_seek_page(vf, pos); }
WU_EXPORT int wu_ov_raw_seek_lap(OggVorbis_File* vf, ogg_int64_t pos) { return ov_raw_seek_lap(vf, pos); }
WU_EXPORT int wu_ov_pcm_seek_lap(OggVorbis_File* vf, ogg_int64_t pos) { return ov_pcm_seek_lap(vf, pos); }
WU_EXPORT int wu_ov_pcm_seek_page_lap(OggVorbis_File* vf, ogg_int64_t pos) { return ov_pcm_seek_page_lap(vf, pos); }
WU_EXPORT int wu_ov_time_seek_lap(OggVorbis_File* vf, double pos) { return ov_time_seek_lap(vf, pos); }
WU_EXPORT int wu_ov_time_seek_page_lap(OggVorbis_File* vf, double pos) { return ov_time_seek_page_lap(vf, pos); }
WU_EXPORT ogg_int64_t wu_ov_raw_tell(OggVorbis_File* vf) { return ov_raw_tell(vf); }
WU_EXPORT ogg_int64_t wu_ov_pcm_tell(OggVorbis_File* vf) { return ov_pcm_tell(vf); }
WU_EXPORT double wu_ov_time_tell(OggVorbis_File* vf) { return ov_time_tell(vf); }
WU_EXPORT vorbis_comment* wu_ov_comment(OggVorbis_File* vf, int link) { return ov_comment(vf, link); }
// Float output is returned as decoded; the output scale touches only wu_ov_read.
WU_EXPORT long wu_ov_read_float(OggVorbis_File* vf, float*** pcm_channels, int samples, int* bitstream) {
  return ov_read_float(vf, pcm_channels, samples, bitstream);
}
WU_EXPORT long wu_ov_read(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                          int* bitstream) {
  // r is the number of bytes written into buffer, 0 at the end of the stream, or a negative error
  // code.
  const long r = ov_read(vf, buffer, length, bigendianp, word, sgned, bitstream);
  // Scales the caller's buffer in place, after decoding and before the byte count is returned.
  ScaleSamples(buffer, r, bigendianp, word, sgned);
  return r;
}
WU_EXPORT int wu_ov_crosslap(OggVorbis_File* vf1, OggVorbis_File* vf2) { return ov_crosslap(vf1, vf2); }
