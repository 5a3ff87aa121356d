/*
 * Builds every sheet as a full-colour image, then turns one into an 8-bit palette BMP or an
 * outlined review PNG. ComposeAll fills the sheet table strictly in order, so a sheet may read
 * only sheets finished before it: the parts palette and the 7/8 reductions copy pixels from
 * earlier entries of the same result vector. Drawn regions go through two passes, first into their
 * own canvases to collect the union coverage of each shared mask, then into the sheet. Quantise
 * keeps exact black at index 0 and white at 255, the two colours the masks use.
 */
#include "content/art/sheets.h"

#include "content/art/draw.h"
#include "content/png/png_rgb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace art {

namespace {

const Rgb kPaletteBack = RGB(26, 26, 44);
const Rgb kPaletteGrid = RGB(150, 150, 170);

// Lays the parts 18 to a row in 32-pixel cells, each copied from an already finished sheet in
// done, adds the start cell, then draws a grid last over all cell edges.
void ComposePalette(Image& img, const std::vector<Image>& done) {
  for (Rgb& p : img.px) p = kPaletteBack;
  {  // the start cell: a plain figure that stands for any character
    Canvas start(32, 32);
    DrawFigure(start, 6, kStand, kRight, 0, 1);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (start.Covered(x, y)) img.At(128 + x, y) = start.At(x, y);
  }
  for (int code = 0; code < 34; ++code) {
    PartCell pc = PaletteSource(code);
    if (!pc.sheet) continue;
    // SheetIndex is used as an index into done, so the part's source sheet must come earlier in
    // the table than this one.
    const Image& src = done[std::size_t(SheetIndex(pc.sheet))];
    // Code 20, for example, lands in column 2 of the second row: dx 64, dy 32.
    int dx = 32 * (code % 18), dy = 32 * (code / 18);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        Rgb& d = img.At(dx + x, dy + y);
        // Masked parts are blitted sprite-style: the mask ANDed into the background, then the
        // picture ORed over it; unmasked parts replace the cell outright.
        if (pc.mx >= 0) d &= src.At(pc.mx + x, pc.my + y);
        d = pc.mx >= 0 ? (d | src.At(pc.x + x, pc.y + y)) : src.At(pc.x + x, pc.y + y);
      }
  }
  // Vertical lines at x 0, 32, ..., 576 and horizontal ones at y 0, 32, 64 come after the cells,
  // so they cover each cell's outer row and column.
  for (int k = 0; k <= 18; ++k)
    for (int y = 0; y < img.h; ++y) img.At(32 * k, y) = kPaletteGrid;
  for (int y : {0, 32, 64})
    for (int x = 0; x < img.w; ++x) img.At(x, y) = kPaletteGrid;
}

}  // namespace

std::vector<Image> ComposeAll() {
  const auto& sheets = Sheets();
  std::vector<Image> done(sheets.size());
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    Image& img = done[s];
    img.w = sheets[s].w, img.h = sheets[s].h;
    // Every sheet starts black; any area no region writes stays black.
    img.px.assign(std::size_t(img.w) * img.h, kBlack);
    if (sheets[s].name == "dataep") {
      ComposePalette(img, done);
      continue;
    }
    // Destination pixel x reads source x*8/7, so x 0..7 reads 0,1,2,3,4,5,6,8, dropping every
    // eighth column and row; datam0 must come earlier in the table.
    if (sheets[s].name == "data44") {  // datam0 at 7/8, nearest neighbour
      const Image& src = done[std::size_t(SheetIndex("datam0"))];
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
          img.At(x, y) = src.At(x * kPreviewDen / kPreviewNum, y * kPreviewDen / kPreviewNum);
      continue;
    }
    auto regions = RegionsOf(int(s));
    std::vector<Canvas> drawn(regions.size());
    // One coverage mask per mask position and size: regions that share a mask area OR their
    // covered pixels together, so each sharer writes the whole union.
    std::map<std::tuple<int, int, int, int>, std::vector<std::uint8_t>> masks;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const Region& r = *regions[i];
      if (r.art == Art::Reduce || r.art == Art::None) continue;
      drawn[i] = Canvas(r.w, r.h);
      DrawRegion(r, drawn[i]);
      if (!r.Masked()) continue;
      auto& u = masks[{r.mx, r.my, r.w, r.h}];
      if (u.empty()) u.assign(std::size_t(r.w) * r.h, 0);
      for (std::size_t k = 0; k < u.size(); ++k) u[k] |= drawn[i].on[k];
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const Region& r = *regions[i];
      if (r.art == Art::None) continue;
      // Copies from sheet p0 at 7/8 as above: picture pixels whose source mask pixel is not black
      // become black, and the mask area gets the source mask, or plain black when p3 is negative.
      if (r.art == Art::Reduce) {
        const Image& src = done[std::size_t(r.p[0])];
        for (int y = 0; y < r.h; ++y)
          for (int x = 0; x < r.w; ++x) {
            int sx = x * kPreviewDen / kPreviewNum, sy = y * kPreviewDen / kPreviewNum;
            Rgb pic = src.At(r.p[1] + sx, r.p[2] + sy);
            if (r.p[3] >= 0) {
              Rgb m = src.At(r.p[3] + sx, r.p[4] + sy);
              if (m != kBlack) pic = kBlack;
            }
            img.At(r.x + x, r.y + y) = pic;
            if (r.Masked()) img.At(r.mx + x, r.my + y) = r.p[3] >= 0 ? src.At(r.p[3] + sx, r.p[4] + sy) : kBlack;
          }
        continue;
      }
      const Canvas& c = drawn[i];
      const std::vector<std::uint8_t>* u = r.Masked() ? &masks[{r.mx, r.my, r.w, r.h}] : nullptr;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          std::size_t k = std::size_t(y) * r.w + x;
          // Opaque means some sharer of the mask covers the pixel; it gets this region's colour
          // only if this region covers it too, else black.
          bool opaque = u ? (*u)[k] != 0 : true;
          img.At(r.x + x, r.y + y) = (opaque && c.on[k]) ? c.px[k] : kBlack;
          if (u) {
            // Masks are black where the picture is opaque and white where it shows through; mx2
            // repeats the same mask elsewhere.
            img.At(r.mx + x, r.my + y) = opaque ? kBlack : kWhite;
            if (r.mx2 >= 0) img.At(r.mx2 + x, r.my2 + y) = opaque ? kBlack : kWhite;
          }
        }
    }
  }
  return done;
}

// ---- palette reduction (median cut over the sheet's colours) ----

Indexed Quantise(const Image& img) {
  Indexed out;
  out.w = img.w, out.h = img.h;
  std::map<Rgb, std::uint32_t> counts;
  // Black and white are left out of the count because they get the fixed slots 0 and 255.
  for (Rgb c : img.px)
    if (c != kBlack && c != kWhite) ++counts[c];
  struct Entry {
    Rgb c;
    std::uint32_t n;
  };
  std::vector<Entry> colours;
  for (auto& [c, n] : counts) colours.push_back({c, n});

  std::vector<Rgb> pal;
  // Up to 254 other colours fit slots 1..254 exactly; more are median-cut into at most 254 boxes.
  if (colours.size() <= 254) {
    for (auto& e : colours) pal.push_back(e.c);
  } else {
    struct Box {
      std::size_t a, b;  // range in colours
    };
    // Each box is a range [a, b) of colours; sorting happens only inside a box, so the ranges stay
    // disjoint and cover the whole vector.
    std::vector<Box> boxes{{0, colours.size()}};
    auto channel = [](Rgb c, int ch) { return ch == 0 ? R(c) : ch == 1 ? G(c) : B(c); };
    // Returns the widest channel spread in the box and sets bestCh to it; ties keep the earlier
    // channel, red before green before blue.
    auto rangeOf = [&](const Box& bx, int& bestCh) {
      int best = -1;
      for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (std::size_t i = bx.a; i < bx.b; ++i) {
          lo = std::min(lo, channel(colours[i].c, ch));
          hi = std::max(hi, channel(colours[i].c, ch));
        }
        if (hi - lo > best) best = hi - lo, bestCh = ch;
      }
      return best;
    };
    while (boxes.size() < 254) {
      std::size_t pick = boxes.size();
      double score = 0;
      int pickCh = 0;
      for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (boxes[k].b - boxes[k].a < 2) continue;
        int ch = 0;
        int range = rangeOf(boxes[k], ch);
        std::uint64_t n = 0;
        for (std::size_t i = boxes[k].a; i < boxes[k].b; ++i) n += colours[i].n;
        // Score is spread squared times the square root of the pixel count; single-colour or
        // zero-spread boxes score 0 and are never picked, so the loop can stop before 254 boxes.
        double sc = double(range) * double(range) * std::sqrt(double(n));
        if (sc > score) score = sc, pick = k, pickCh = ch;
      }
      if (pick == boxes.size()) break;
      Box bx = boxes[pick];
      // Sorting by the channel with the whole colour as tie break yields the same order, and so
      // the same palette, on every run.
      std::stable_sort(colours.begin() + std::ptrdiff_t(bx.a), colours.begin() + std::ptrdiff_t(bx.b),
                       [&](const Entry& l, const Entry& r) {
                         int a = channel(l.c, pickCh), b = channel(r.c, pickCh);
                         return a != b ? a < b : l.c < r.c;
                       });
      std::uint64_t total = 0, acc = 0;
      for (std::size_t i = bx.a; i < bx.b; ++i) total += colours[i].n;
      // Cuts where the running pixel count first reaches half the total, always between a+1 and
      // b-1; with counts 5,1,1,1 the first colour alone gives 10 >= 8 and becomes its own box.
      std::size_t cut = bx.a + 1;
      for (std::size_t i = bx.a; i < bx.b - 1; ++i) {
        acc += colours[i].n;
        cut = i + 1;
        if (acc * 2 >= total) break;
      }
      boxes[pick] = {bx.a, cut};
      boxes.push_back({cut, bx.b});
    }
    for (const Box& bx : boxes) {
      std::uint64_t n = 0, r = 0, g = 0, b = 0;
      for (std::size_t i = bx.a; i < bx.b; ++i) {
        n += colours[i].n;
        r += std::uint64_t(R(colours[i].c)) * colours[i].n;
        g += std::uint64_t(G(colours[i].c)) * colours[i].n;
        b += std::uint64_t(B(colours[i].c)) * colours[i].n;
      }
      // Pixel-weighted mean of the box, rounded to nearest; n is never zero because no box is
      // empty.
      pal.push_back(RGB(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
  }
  out.palette.assign(256, kBlack);
  for (std::size_t i = 0; i < pal.size(); ++i) out.palette[i + 1] = pal[i];
  out.palette[255] = kWhite;
  // The nearest-colour search covers slots 0..pal.size(); white is matched only by its exact
  // lookup entry.
  std::size_t used = pal.size() + 1;

  // Caches the chosen slot for each distinct colour, so the search runs once per colour rather
  // than per pixel.
  std::unordered_map<Rgb, std::uint8_t> lookup;
  lookup[kBlack] = 0;
  lookup[kWhite] = 255;
  out.index.resize(img.px.size());
  for (std::size_t k = 0; k < img.px.size(); ++k) {
    Rgb c = img.px[k];
    auto it = lookup.find(c);
    if (it == lookup.end()) {
      int best = 0;
      long bestD = -1;
      for (std::size_t i = 0; i < used; ++i) {
        Rgb p = out.palette[i];
        long dr = R(c) - R(p), dg = G(c) - G(p), db = B(c) - B(p);
        // Weights red, green, blue 3:4:2; a difference of (10, 0, 5) scores 300 + 50 = 350. Strict
        // less-than keeps the lowest slot on ties, and colours kept exactly score 0.
        long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (bestD < 0 || d < bestD) bestD = d, best = int(i);
      }
      it = lookup.emplace(c, std::uint8_t(best)).first;
    }
    out.index[k] = it->second;
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp8(const Indexed& img) {
  // Rows are padded to a multiple of 4 bytes: width 30 gives stride 32.
  const std::uint32_t stride = std::uint32_t(img.w + 3) & ~3u;
  // 14-byte file header, 40-byte info header and 256 four-byte palette entries put the pixels at
  // byte 1078.
  const std::uint32_t pixelOffset = 14 + 40 + 256 * 4;
  const std::uint32_t imageSize = stride * std::uint32_t(img.h);
  std::vector<std::uint8_t> b;
  auto u16 = [&](std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b.push_back('B');
  b.push_back('M');
  u32(pixelOffset + imageSize);
  u32(0);
  u32(pixelOffset);
  u32(40);
  u32(std::uint32_t(img.w));
  u32(std::uint32_t(img.h));  // bottom-up rows
  u16(1);
  u16(8);
  u32(0);  // BI_RGB
  u32(imageSize);
  // 2835 pixels per metre, about 72 dpi, both ways; then 256 colours used and 0 important, meaning
  // all.
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  for (int i = 0; i < 256; ++i) {
    Rgb c = img.palette[std::size_t(i)];
    b.push_back(std::uint8_t(B(c)));
    b.push_back(std::uint8_t(G(c)));
    b.push_back(std::uint8_t(R(c)));
    b.push_back(0);
  }
  // A positive height means the bottom image row is stored first.
  for (int y = img.h - 1; y >= 0; --y) {
    for (int x = 0; x < img.w; ++x) b.push_back(img.index[std::size_t(y) * img.w + x]);
    for (std::uint32_t p = std::uint32_t(img.w); p < stride; ++p) b.push_back(0);
  }
  return b;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The deleter closes the file on every return; the result reports only whether fwrite took every
  // byte.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

bool WriteReviewPng(const std::string& path, const Image& src, int sheet, int zoom) {
  // Zoom is held to 1..8, each source pixel becoming a zoom-by-zoom block.
  zoom = std::clamp(zoom, 1, 8);
  Image img;
  img.w = src.w * zoom, img.h = src.h * zoom;
  img.px.resize(std::size_t(img.w) * img.h);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.At(x, y) = src.At(x / zoom, y / zoom);
  auto frame = [&](int x, int y, int w, int h, Rgb c) {
    for (int i = 0; i < w; ++i) {
      img.At(x + i, y) = c;
      img.At(x + i, y + h - 1) = c;
    }
    for (int j = 0; j < h; ++j) {
      img.At(x, y + j) = c;
      img.At(x + w - 1, y + j) = c;
    }
  };
  for (const Region* r : RegionsOf(sheet)) {
    // Regions in green, then masks in red, so a mask outline wins where they meet; regions with no
    // art are outlined too.
    frame(r->x * zoom, r->y * zoom, r->w * zoom, r->h * zoom, RGB(0, 220, 0));
    if (r->Masked()) frame(r->mx * zoom, r->my * zoom, r->w * zoom, r->h * zoom, RGB(230, 0, 0));
  }
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(img.w) * img.h * 3);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const Rgb c = img.At(x, y);
      rgb.insert(rgb.end(), {std::uint8_t(R(c)), std::uint8_t(G(c)), std::uint8_t(B(c))});
    }
  return WritePngRgb(path, img.w, img.h, rgb);
}

}  // namespace art
