/*
 * Builds Ogg Vorbis test data in memory with libvorbis and libogg. EncodeOgg packs the three
 * headers and force-flushes them to pages first. It then feeds PCM in chunks, analyses each
 * finished block and pages out its packets. A zero-length write ends the stream before a final
 * flush. ToneOgg hands EncodeOgg a sine function, and WithLoopHeader puts a fixed 200-byte header
 * in front of finished Ogg data.
 */
#include "make_ogg.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testogg {

std::string EncodeOgg(int channels, long rate, long frames, const SampleFn& sample, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbis encoder refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "test tone");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);

  std::string out;
  ogg_page og;
  ogg_packet op;
  auto flushPages = [&](bool force) {
    // With force, ogg_stream_flush also emits a partly filled page; otherwise only full pages come
    // out.
    while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.append(reinterpret_cast<const char*>(og.header), og.header_len);
      out.append(reinterpret_cast<const char*>(og.body), og.body_len);
    }
  };
  {
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // Flushing here keeps the headers on their own pages, so audio packets start on a new page.
    flushPages(true);
  }
  long done = 0;
  const long chunk = 1024;
  for (;;) {
    // With 2500 frames, the chunks are 1024, 1024 and 452, then 0 marks the end.
    const long n = std::min(chunk, frames - done);
    if (n <= 0) {
      // A zero-length write tells the encoder the input is over, so the blockout loop below drains
      // the last blocks before the break.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = sample(done + i, c);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flushPages(false);
      }
    }
    if (n <= 0) break;
  }
  flushPages(true);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::string ToneOgg(int channels, long rate, double seconds, double hz, float amp) {
  // For example, 0.5 s at 44100 Hz gives 22050 frames.
  const long frames = std::lround(seconds * rate);
  return EncodeOgg(channels, rate, frames, [=](long f, int) {
    return amp * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * f / rate));
  });
}

std::string WithLoopHeader(const std::vector<LoopPointSpec>& points, const std::string& ogg) {
  // The layout is an 8-byte tag, then up to 16 entries of 12 bytes from offset 8 (jumpTo, trigger,
  // repeat) in native byte order: 8 + 16 * 12 = 200. Points past 16 are ignored, and unused
  // entries stay zero.
  std::string h(200, '\0');
  std::memcpy(h.data(), "VOVIVAVI", 8);
  for (std::size_t k = 0; k < points.size() && k < 16; ++k) {
    std::memcpy(h.data() + 8 + 12 * k, &points[k].jumpTo, 4);
    std::memcpy(h.data() + 12 + 12 * k, &points[k].trigger, 4);
    std::memcpy(h.data() + 16 + 12 * k, &points[k].repeat, 4);
  }
  return h + ogg;
}

}  // namespace testogg
