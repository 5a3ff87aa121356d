// Ogg Vorbis encoding and the loop header.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "music.h"

namespace music {

namespace {

// Stores v little-endian, lowest byte first, into out[at..at+3]; the caller must have sized `out`
// to hold those four bytes, since indexing does not grow the vector.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// An Ogg page is its header bytes followed by its body bytes, appended in that order.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& og) {
  out.insert(out.end(), og.header, og.header + og.header_len);
  out.insert(out.end(), og.body, og.body + og.body_len);
}

}  // namespace

// Layout is the 8-byte tag, then one 12-byte record per point at offset 8+12k (jumpTo, trigger,
// repeat); 16 records end at 8+192 = 200 = LoopHeaderSize, so points past the sixteenth are
// dropped and unused records stay zero.
std::vector<uint8_t> MakeLoopHeader(const std::vector<LoopPoint>& points) {
  std::vector<uint8_t> h(LoopHeaderSize, 0);
  std::memcpy(h.data(), "VOVIVAVI", 8);
  for (size_t k = 0; k < points.size() && k < 16; ++k) {
    uint32_t a, b;
    // memcpy copies the float's raw bit pattern into an integer without breaking aliasing rules,
    // so the header holds the IEEE-754 single-precision value.
    std::memcpy(&a, &points[k].jumpTo, 4);
    std::memcpy(&b, &points[k].trigger, 4);
    PutLe32(h, 8 + 12 * k, a);
    PutLe32(h, 12 + 12 * k, b);
    PutLe32(h, 16 + 12 * k, static_cast<uint32_t>(points[k].repeat));
  }
  return h;
}

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, float quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Always two channels at 44100 Hz; if the encoder rejects the quality setting, an empty vector
  // is returned.
  if (vorbis_encode_init_vbr(&vi, 2, 44100, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "brimax_music");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x42726d78);  // fixed serial: identical runs give identical bytes

  ogg_packet hdr, hdrComm, hdrCode;
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  // Flushing here puts the three header packets on pages of their own before any audio page, as
  // Ogg Vorbis requires.
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) AppendPage(out, og);

  // A trailing odd sample, if any, is ignored because frames counts whole stereo pairs.
  const size_t frames = samples.size() / 2;
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // pos never exceeds frames, so this cannot underflow; n reaches 0 exactly once, after the last
    // chunk.
    size_t n = std::min(chunk, frames - pos);
    if (n == 0) {
      // Writing zero frames tells the encoder the input has ended, so the following blockout pass
      // drains it and the last page carries end-of-stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        buf[0][i] = samples[2 * (pos + i)];
        buf[1][i] = samples[2 * (pos + i) + 1];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          AppendPage(out, og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // On the final pass any packets still buffered are flushed, and the loop ends even if no
    // end-of-stream page appeared.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og) != 0) {
        AppendPage(out, og);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> TrackFile(const std::string& name) {
  Rendered r = RenderTrack(name);
  if (r.samples.empty()) return {};
  std::vector<uint8_t> ogg = EncodeOgg(r.samples, 0.2f);
  if (!r.loops) return ogg;
  // One endless loop point (repeat -1) jumping back to loopFrom once playback reaches loopTrigger;
  // the header precedes the Ogg data.
  std::vector<uint8_t> file = MakeLoopHeader({{r.loopFrom, r.loopTrigger, -1}});
  file.insert(file.end(), ogg.begin(), ogg.end());
  return file;
}

}  // namespace music
