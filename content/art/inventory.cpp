/*
 * Builds a fixed catalogue of image sheets and the rectangular regions cut from them. Each region
 * carries a sheet index, a source rectangle, an optional mask position, an Art kind and a few
 * integer parameters. Build runs Screens, Ground, Objects, Characters and Previews in that order
 * through one Builder, which remembers the current sheet between calls, so regions appear in that
 * order. Regions builds the list once and keeps it in a function-local static; RegionsOf and the
 * sheet lookups read from it and from kSheets. PaletteSource separately maps editor part codes to
 * a source cell and its mask.
 */
#include "content/art/inventory.h"

#include <initializer_list>

namespace art {

namespace {

// SheetIndex returns a sheet's position in this vector, not its last field, so inserting or
// reordering entries changes every stored sheet index. The extents match the regions cut below:
// for example, datatt is 640 by 480 and its one title region fills it.
const std::vector<SheetInfo> kSheets = {
    {"datatt", 640, 480, 1},  {"dataan", 288, 32, 2},    {"datam0", 416, 800, 3},  {"datam1", 320, 64, 4},
    {"data0", 256, 512, 5},   {"data1", 160, 192, 6},    {"data2", 128, 80, 7},    {"data3", 128, 640, 8},
    {"data4", 128, 608, 9},   {"data5", 256, 128, 10},   {"data6", 288, 480, 11},  {"data7", 128, 32, 12},
    {"data8", 128, 260, 13},  {"data9", 90, 30, 14},     {"data10", 128, 160, 15}, {"data11", 160, 192, 16},
    {"data12", 496, 624, 17}, {"data13", 308, 416, 18},  {"data14", 256, 704, 19}, {"data15", 64, 64, 20},
    {"data16", 128, 240, 21}, {"data17", 224, 32, 22},   {"data18", 640, 144, 23}, {"data20", 256, 248, 24},
    {"data21", 256, 90, 25},  {"data22", 200, 128, 26},  {"data23", 576, 256, 27}, {"data24", 256, 416, 28},
    {"data25", 256, 64, 29},  {"data26", 448, 64, 30},   {"data27", 160, 64, 31},  {"data28", 160, 128, 32},
    {"data29", 320, 736, 33}, {"data30", 512, 472, 34},  {"data31", 96, 160, 35},  {"data32", 384, 448, 36},
    {"data33", 1086, 96, 37}, {"data34", 256, 640, 38},  {"data35", 192, 104, 39}, {"data36", 251, 464, 40},
    {"data37", 80, 108, 41},  {"data38", 444, 1176, 42}, {"data39", 384, 404, 43}, {"data40", 136, 64, 44},
    {"data41", 320, 224, 45}, {"data42", 454, 128, 46},  {"data43", 280, 56, 47},  {"data44", 364, 700, 48},
    {"data45", 504, 896, 49}, {"data46", 336, 56, 50},   {"data47", 168, 112, 51}, {"data48", 252, 56, 52},
    {"data49", 364, 112, 53}, {"data50", 224, 56, 54},   {"data51", 84, 84, 55},   {"data52", 28, 56, 56},
    {"data53", 64, 64, 57},   {"data54", 1000, 416, 58}, {"data55", 718, 480, 59}, {"data56", 816, 480, 60},
    {"data57", 642, 480, 61}, {"data58", 774, 480, 62},  {"data59", 814, 480, 63}, {"data60", 814, 480, 64},
    {"dataep", 577, 65, 0},
};

// Regions are collected into out in call order. sheet is set by Sheet() and stamped on every
// region added until the next Sheet() call.
struct Builder {
  std::vector<Region> out;
  // Holds -1 if Sheet() was given a name that is not in kSheets, and regions added then carry -1.
  int sheet = 0;

  // Does a linear SheetIndex lookup on every switch; the order of Sheet() calls decides which
  // sheet each following Add lands on.
  void Sheet(const char* name) { sheet = SheetIndex(name); }
  // Values in p are copied into Region::p from index 0 in list order; slots past the list keep
  // whatever a default Region holds.
  Region& Add(int x, int y, int w, int h, int mx, int my, Art art, std::initializer_list<int> p) {
    Region r;
    r.sheet = sheet;
    r.x = x, r.y = y, r.w = w, r.h = h, r.mx = mx, r.my = my, r.art = art;
    int i = 0;
    for (int v : p) r.p[i++] = v;
    out.push_back(r);
    // The returned reference points into out and is only good until the next push_back. Callers
    // such as the Barrier loop use it at once.
    return out.back();
  }
  // masked, mask `dy` rows below
  Region& Below(int x, int y, int w, int h, int dy, Art art, std::initializer_list<int> p) {
    // The mask sits at the same x, dy rows lower. For example, Below(64, 0, 32, 32, 32, ...) gives
    // an image at (64,0) and a mask at (64,32).
    return Add(x, y, w, h, x, y + dy, art, p);
  }
  Region& Opaque(int x, int y, int w, int h, Art art, std::initializer_list<int> p) {
    // A mask position of -1,-1 marks a region with no mask.
    return Add(x, y, w, h, -1, -1, art, p);
  }
  // a 32x32 character frame with its mask 32 rows below
  void Fig(int x, int y, int ch, int pose, int facing, int frame, int count, int w = 32, int h = 32, int maskDy = 0) {
    // maskDy of 0 means a mask exactly h rows below. A negative maskDy puts the mask above: y 1008
    // with -40 reads its mask at row 968. Parameters are {character, pose, facing, frame, frame
    // count}.
    Below(x, y, w, h, maskDy == 0 ? h : maskDy, Art::Figure, {ch, pose, facing, frame, count});
  }
  // 7/8 copy of a cell of an earlier sheet
  void Reduce(int x, int y, int mx, int my, const char* src, int sx, int sy, int smx, int smy, int size = 32) {
    // The output is size scaled by kPreviewNum/kPreviewDen using integer division. At the stated
    // 7/8, the default 32 gives 28, the step Previews uses everywhere. p records {source sheet
    // index, source x, source y, source mask x, source mask y, size}, and mx,my of -1 mean the
    // reduced cell has no mask.
    Add(x, y, size * kPreviewNum / kPreviewDen, size * kPreviewNum / kPreviewDen, mx, my, Art::Reduce,
        {SheetIndex(src), sx, sy, smx, smy, size});
  }
};

// ---- ground tiles: the cell map of datam0 ----
struct TileSpec {
  char kind;  // 'K' background, 'B' wall, 'S' wall sprite (mask listed apart), 'i' ice, 'f' forbidden, 's'
              // sealed
  int type, variant, x, y;
};

// The returned list is used twice: Ground turns it into datam0 regions, and Previews scales the
// same positions into data44. Any edit here therefore moves both.
std::vector<TileSpec> GroundTiles() {
  std::vector<TileSpec> t;
  // Adds variants v0..v1 left to right, starting at x0 and spaced by step. For example, run('K',
  // 1, 0, 3, 0, 32) places variants 0..3 at x 0, 32, 64 and 96 on row 32.
  auto run = [&](char k, int type, int v0, int v1, int x0, int y, int step = 32) {
    for (int v = v0; v <= v1; ++v) t.push_back({k, type, v, x0 + (v - v0) * step, y});
  };
  run('K', 0, 0, 2, 0, 0);
  run('B', 0, 0, 2, 96, 0);
  run('B', 7, 0, 0, 192, 0);
  run('i', 0, 0, 1, 224, 0);
  run('f', 0, 0, 1, 288, 0);
  run('s', 0, 0, 1, 352, 0);
  run('K', 1, 0, 3, 0, 32);
  run('K', 14, 4, 4, 128, 32);
  run('B', 1, 0, 3, 160, 32);
  run('B', 14, 4, 4, 288, 32);
  run('i', 0, 4, 4, 320, 32);
  run('K', 19, 0, 1, 352, 32);
  run('K', 2, 0, 3, 0, 64);
  run('B', 2, 0, 3, 128, 64);
  run('B', 6, 0, 2, 256, 64);
  run('K', 6, 0, 1, 352, 64);
  run('K', 5, 0, 2, 0, 96);
  run('B', 5, 0, 2, 96, 96);
  run('K', 3, 0, 2, 192, 96);
  run('B', 3, 0, 2, 288, 96);
  run('K', 6, 2, 2, 384, 96);
  run('K', 3, 3, 5, 0, 128);
  run('B', 3, 3, 5, 96, 128);
  run('K', 4, 0, 2, 192, 128);
  run('B', 4, 0, 2, 288, 128);
  run('K', 19, 2, 2, 384, 128);
  run('K', 4, 3, 5, 0, 160);
  run('B', 4, 3, 5, 96, 160);
  run('B', 12, 0, 1, 192, 160);
  run('B', 10, 4, 4, 256, 160);
  run('K', 12, 0, 1, 288, 160);
  run('K', 10, 4, 4, 352, 160);
  run('i', 0, 3, 3, 384, 160);
  // A step of 64 leaves every other cell free. Here type 8 takes x 32, 96, …, 352, and on row 224
  // type 18 and type 8 interleave at even and odd multiples of 32.
  run('B', 8, 0, 5, 32, 192, 64);
  run('i', 0, 2, 2, 384, 192);
  run('K', 18, 0, 5, 0, 224, 64);
  run('K', 8, 0, 5, 32, 224, 64);
  run('B', 14, 0, 0, 32, 256);
  run('B', 14, 1, 1, 96, 256);
  run('B', 10, 0, 2, 128, 256);
  run('B', 12, 2, 2, 224, 256);
  run('B', 14, 2, 2, 256, 256);
  run('B', 10, 3, 3, 288, 256);
  run('B', 16, 0, 1, 320, 256);
  run('K', 14, 5, 5, 0, 288);
  run('K', 14, 0, 0, 32, 288);
  run('K', 14, 6, 6, 64, 288);
  run('K', 14, 1, 1, 96, 288);
  run('K', 10, 0, 2, 128, 288);
  run('K', 12, 2, 2, 224, 288);
  run('K', 14, 2, 2, 256, 288);
  run('K', 10, 3, 3, 288, 288);
  run('K', 16, 0, 1, 320, 288);
  run('B', 9, 0, 3, 0, 320);
  run('B', 7, 1, 1, 128, 320);
  run('B', 7, 8, 9, 160, 320);
  run('B', 16, 2, 4, 224, 320);
  run('B', 14, 3, 3, 320, 320);
  run('B', 16, 5, 5, 384, 320);
  run('K', 9, 0, 3, 0, 352);
  run('K', 7, 0, 0, 128, 352);
  run('K', 7, 7, 8, 160, 352);
  run('K', 16, 2, 4, 224, 352);
  run('K', 14, 3, 3, 320, 352);
  run('K', 17, 9, 9, 352, 352);
  run('K', 16, 5, 5, 384, 352);
  run('B', 2, 4, 7, 288, 384);
  run('K', 17, 0, 8, 0, 416);
  run('K', 2, 4, 7, 288, 416);
  run('K', 19, 3, 3, 320, 448);
  run('B', 11, 0, 2, 256, 480);
  run('K', 15, 0, 7, 0, 512);
  run('K', 11, 0, 2, 256, 512);
  run('B', 5, 3, 11, 0, 544);
  run('K', 5, 3, 11, 0, 576);
  run('B', 13, 0, 5, 0, 608);
  run('K', 13, 0, 5, 0, 640);
  run('B', 9, 4, 10, 0, 672);
  run('K', 9, 4, 10, 0, 704);
  run('B', 7, 2, 7, 0, 736);
  run('K', 7, 1, 6, 0, 768);
  return t;
}

// Every ground tile is a 32x32 cell with no mask. Floor tiles use p[0] 0, 1 and 2 for the 'i', 'f'
// and 's' kinds.
void Ground(Builder& b) {
  b.Sheet("datam0");
  for (const TileSpec& t : GroundTiles()) {
    switch (t.kind) {
      case 'K': b.Opaque(t.x, t.y, 32, 32, Art::BackTile, {t.type, t.variant}); break;
      case 'B': b.Opaque(t.x, t.y, 32, 32, Art::WallTile, {t.type, t.variant}); break;
      case 'i': b.Opaque(t.x, t.y, 32, 32, Art::Floor, {0, t.variant}); break;
      case 'f': b.Opaque(t.x, t.y, 32, 32, Art::Floor, {1, t.variant}); break;
      case 's': b.Opaque(t.x, t.y, 32, 32, Art::Floor, {2, t.variant}); break;
      // GroundTiles never produces 'S'; masked wall sprites are added after this loop instead.
      default: break;
    }
  }
  // masked wall sprites: type 17 (own masks), type 15 (one mask for all)
  for (int v = 0; v <= 8; ++v) b.Add(32 * v, 384, 32, 32, 32 * v, 448, Art::WallSprite, {17, v});
  b.Add(352, 320, 32, 32, 352, 448, Art::WallSprite, {17, 9});
  // All eight type 15 variants share the single mask cell at (384,448).
  for (int v = 0; v <= 7; ++v) b.Add(32 * v, 480, 32, 32, 384, 448, Art::WallSprite, {15, v});
  // plate strips of the top border
  for (int v = 0; v <= 4; ++v) b.Opaque(192 + 32 * v, 613, 32, 22, Art::Plate, {0, v});
  for (int v = 0; v <= 1; ++v) b.Opaque(352 + 32 * v, 613, 32, 22, Art::Plate, {1, v});
  for (int v = 0; v <= 1; ++v) b.Opaque(192 + 32 * v, 645, 32, 22, Art::Plate, {2, v});
  b.Opaque(256, 645, 32, 22, Art::Plate, {3, 0});
}

void Objects(Builder& b) {
  b.Sheet("datam1");
  // x 64, 96 and 128 are skipped because the key door and the two gates take those cells.
  const int ladderX[7] = {0, 32, 160, 192, 224, 256, 288};
  for (int v = 0; v < 7; ++v) b.Below(ladderX[v], 0, 32, 32, 32, Art::Ladder, {v});
  b.Below(64, 0, 32, 32, 32, Art::KeyDoor, {});
  b.Below(96, 0, 32, 32, 32, Art::Gate, {0});
  b.Below(128, 0, 32, 32, 32, Art::Gate, {1});

  b.Sheet("data1");
  // The four frames of each balloon variant share one mask in column 128 of the same row.
  for (int v = 0; v < 6; ++v)
    for (int f = 0; f < 4; ++f) b.Add(32 * f, 32 * v, 32, 32, 128, 32 * v, Art::Balloon, {v, f});

  b.Sheet("data2");
  // Stands are 40 rows tall, so each mask starts 40 rows below.
  for (int f = 0; f < 4; ++f) b.Below(32 * f, 0, 32, 40, 40, Art::JumpStand, {f});

  b.Sheet("data3");
  const int keyRow[5] = {0, 64, 256, 320, 384};
  for (int v = 0; v < 5; ++v)
    for (int f = 0; f < 4; ++f) b.Below(32 * f, keyRow[v], 32, 32, 32, Art::Key, {v, f});
  const int ballRow[6] = {128, 192, 448, 480, 544, 576};
  // Pairs of ball rows share one mask row: 448 and 480 both read row 512, and 544 and 576 both
  // read row 608.
  const int ballMask[6] = {160, 224, 512, 512, 608, 608};
  for (int v = 0; v < 6; ++v)
    for (int f = 0; f < 4; ++f) b.Add(32 * f, ballRow[v], 32, 32, 32 * f, ballMask[v], Art::MagicBall, {v, f});

  b.Sheet("data4");
  // The third parameter is the bool f > 0, so frame 0 gets 0 and frames 1–3 get 1.
  for (int f = 0; f < 4; ++f) b.Below(32 * f, 0, 32, 32, 32, Art::Cloud, {0, f, f > 0});
  // Variants 1–4 appear twice. For v=1 the first copy is on row 64 (mask row 192, flag 0) and the
  // second on row 224 (mask row 352, flag 1).
  for (int v = 1; v <= 4; ++v)
    for (int f = 0; f < 4; ++f) {
      b.Add(32 * f, 32 * v + 32, 32, 32, 32 * f, 192, Art::Cloud, {v, f, 0});
      b.Add(32 * f, 32 * v + 192, 32, 32, 32 * f, 352, Art::Cloud, {v, f, 1});
    }
  // Rows 384 to 480 for variants 5–8 all use mask row 512.
  for (int v = 5; v <= 8; ++v)
    for (int f = 0; f < 4; ++f) b.Add(32 * f, 32 * v + 224, 32, 32, 32 * f, 512, Art::Cloud, {v, f, 0});
  // This row is a second set for variant 5 with flag 1 and its own masks on row 576.
  for (int f = 0; f < 4; ++f) b.Below(32 * f, 544, 32, 32, 32, Art::Cloud, {5, f, 1});

  b.Sheet("data5");
  for (int f = 0; f < 8; ++f) {
    b.Below(32 * f, 0, 32, 32, 32, Art::Goal, {0, f});
    b.Below(32 * f, 64, 32, 32, 32, Art::Goal, {1, f});
  }

  b.Sheet("data6");
  // Each variant has two directions at x 0 and 128, with four frames each. A maskX of 0 or more
  // makes all eight cells share mask column maskX; -1 gives each cell its own x on row maskY.
  auto conveyorRow = [&](int v, int y, int maskX, int maskY) {
    for (int d = 0; d < 2; ++d)
      for (int f = 0; f < 4; ++f) {
        int x = 128 * d + 32 * f;
        b.Add(x, y, 32, 32, maskX >= 0 ? maskX : x, maskY, Art::Conveyor, {v, d, f});
      }
  };
  conveyorRow(0, 0, 256, 0);
  conveyorRow(1, 32, 256, 32);
  conveyorRow(2, 64, 256, 64);
  // Direction 1, frame 2 is at x = 128 + 64 = 192 on row 96, and its mask is at (192,160). Rows 96
  // and 128 share that mask row.
  conveyorRow(3, 96, -1, 160);
  conveyorRow(4, 128, -1, 160);
  conveyorRow(5, 192, -1, 256);
  conveyorRow(6, 224, -1, 256);
  conveyorRow(7, 288, 256, 288);
  conveyorRow(8, 320, 256, 320);
  conveyorRow(9, 352, -1, 384);
  conveyorRow(10, 416, -1, 448);

  b.Sheet("data7");
  // All three cursor frames share the mask at (96,0).
  for (int f = 0; f < 3; ++f) b.Add(32 * f, 0, 32, 32, 96, 0, Art::Cursor, {f});

  b.Sheet("data9");
  // The second Sparkle parameter is the set: 0 is these 15-pixel cells, 1 and 2 are data15's
  // 16-pixel cells, and 3 is data39's 40-pixel cells.
  for (int f = 0; f < 6; ++f) b.Below(15 * f, 0, 15, 15, 15, Art::Sparkle, {f, 0});

  b.Sheet("data10");
  for (int v = 0; v < 3; ++v)
    for (int f = 0; f < 4; ++f) {
      Region& r = b.Add(32 * f, 32 * v, 32, 32, 32 * f, 96, Art::Barrier, {v, f});
      if (f == 0 && v == 0) r.mx2 = 0, r.my2 = 128;  // the editor reads the mask here
    }

  b.Sheet("data11");
  for (int f = 0; f < 4; ++f) {
    b.Below(32 * f, 0, 32, 32, 32, Art::Badge, {0, f});
    b.Below(32 * f, 64, 32, 32, 32, Art::Badge, {2, f});
    b.Below(32 * f, 128, 32, 32, 32, Art::Badge, {4, f});
  }
  // Badge variants 1 and 3 each have one frame in column 128, beside the four-frame rows of
  // variants 0 and 2.
  b.Below(128, 0, 32, 32, 32, Art::Badge, {1, 0});
  b.Below(128, 64, 32, 32, 32, Art::Badge, {3, 0});

  b.Sheet("data15");
  for (int f = 0; f < 4; ++f) {
    b.Below(16 * f, 0, 16, 16, 16, Art::Sparkle, {f, 1});
    b.Below(16 * f, 32, 16, 16, 16, Art::Sparkle, {f, 2});
  }

  b.Sheet("data16");
  for (int f = 0; f < 4; ++f) {
    // Every creature mask sits 120 rows below its image: 96 maps to 216 and 24 maps to 144.
    // Variant 0 is 32x24 while the rest are 24x24.
    b.Add(32 * f, 96, 32, 24, 32 * f, 216, Art::Creature, {0, f});
    b.Add(24 * f, 0, 24, 24, 24 * f, 120, Art::Creature, {1, f});
    b.Add(24 * f, 24, 24, 24, 24 * f, 144, Art::Creature, {2, f});
    b.Add(24 * f, 48, 24, 24, 24 * f, 168, Art::Creature, {3, f});
    b.Add(24 * f, 72, 24, 24, 24 * f, 192, Art::Creature, {4, f});
  }

  b.Sheet("data17");
  // All six frames share the mask at (192,0).
  for (int f = 0; f < 6; ++f) b.Add(32 * f, 0, 32, 32, 192, 0, Art::InertWarp, {f});

  b.Sheet("data20");
  for (int f = 0; f < 7; ++f) b.Below(32 * f, 120, 32, 32, 32, Art::Spark, {0, f});
  b.Below(0, 184, 32, 32, 32, Art::Spark, {1, 0});
  for (int f = 0; f < 7; ++f) b.Below(32 + 32 * f, 184, 32, 32, 32, Art::Spark, {2, f});

  b.Sheet("data21");
  for (int f = 0; f < 8; ++f) b.Below(32 * f, 0, 32, 45, 45, Art::OneShot, {f});

  b.Sheet("data22");
  for (int row = 0; row < 4; ++row)
    for (int d = 0; d < 10; ++d) b.Opaque(20 * d, 32 * row, 20, 32, Art::Digit, {d, row});

  b.Sheet("data23");
  // The variant runs along x and the frame down y, each with a mask 128 rows lower. Variant 17
  // ends at x 576, the sheet's width.
  for (int v = 0; v < 18; ++v)
    for (int f = 0; f < 4; ++f) b.Below(32 * v, 32 * f, 32, 32, 128, Art::Updraft, {v, f});

  b.Sheet("data24");
  // Each mask is 128 columns to the right of its image.
  for (int v = 0; v < 13; ++v)
    for (int k = 0; k < 4; ++k) b.Add(32 * k, 32 * v, 32, 32, 32 * k + 128, 32 * v, Art::OnOff, {v, k});

  b.Sheet("data25");
  // Variants 0–4 run right to left from x 128 to 0 and share the mask at (160,0); variants 5 and 6
  // have their own masks below.
  for (int v = 0; v < 5; ++v) b.Add(128 - 32 * v, 0, 32, 32, 160, 0, Art::RopeLadder, {v});
  b.Below(192, 0, 32, 32, 32, Art::RopeLadder, {5});
  b.Below(224, 0, 32, 32, 32, Art::RopeLadder, {6});

  b.Sheet("data26");
  // Each switch takes three neighbouring cells with parameters {v,0,0}, {v,0,1} and {v,1,0}. For
  // example, sw(2, 256) fills x 256, 288 and 320.
  auto sw = [&](int v, int xa) {
    b.Below(xa, 0, 32, 32, 32, Art::Switch, {v, 0, 0});
    b.Below(xa + 32, 0, 32, 32, 32, Art::Switch, {v, 0, 1});
    b.Below(xa + 64, 0, 32, 32, 32, Art::Switch, {v, 1, 0});
  };
  sw(0, 0);
  sw(2, 256);
  sw(3, 352);
  for (int v = 0; v < 4; ++v) b.Below(96 + 32 * v, 0, 32, 32, 32, Art::Reverser, {v});
  b.Below(224, 0, 32, 32, 32, Art::Handle, {});

  b.Sheet("data27");
  // Switch variant 1 is the only one with four state-0 frames, and its {1,1,0} cell sits at x 128.
  for (int f = 0; f < 4; ++f) b.Below(32 * f, 0, 32, 32, 32, Art::Switch, {1, 0, f});
  b.Below(128, 0, 32, 32, 32, Art::Switch, {1, 1, 0});

  b.Sheet("data28");
  for (int row = 0; row < 4; ++row)
    for (int f = 0; f < 4; ++f) b.Add(32 * f, 32 * row, 32, 32, 128, 32 * row, Art::Warp, {row, f});

  b.Sheet("data30");
  for (int f = 0; f < 6; ++f) {
    // Both firework rows read the same mask row 64.
    b.Add(64 * f, 0, 64, 64, 64 * f, 64, Art::Firework, {0, f});
    b.Add(64 * f, 128, 64, 64, 64 * f, 64, Art::Firework, {1, f});
  }
  for (int f = 0; f < 8; ++f) b.Below(64 * f, 192, 64, 64, 64, Art::Effect, {3, f});
  for (int f = 0; f < 2; ++f) b.Below(25 * f, 320, 25, 25, 25, Art::Item, {10, f});
  for (int f = 0; f < 3; ++f) b.Below(64 + 24 * f, 320, 24, 40, 40, Art::Item, {11, f});
  b.Below(144, 320, 32, 36, 36, Art::Figure, {2, kLand, kFrontFace, 0, 1});
  for (int f = 0; f < 6; ++f) {
    b.Add(32 * f, 400, 32, 36, 32 * f, 436, Art::Figure, {2, kWalk, kRight, f, 6});
    b.Add(192 + 32 * f, 400, 32, 36, 192 + 32 * f, 436, Art::Figure, {2, kWalk, kLeft, f, 6});
  }

  b.Sheet("data31");
  // Lift types are stored out of row order, so type 0 is on row 32 and type 1 on row 0. All frames
  // use mask row 128.
  const int liftRow[4] = {32, 0, 96, 64};  // by type 0..3
  for (int t = 0; t < 4; ++t)
    for (int f = 0; f < 3; ++f) b.Add(32 * f, liftRow[t], 32, 32, 32 * f, 128, Art::Lift, {t, f});

  b.Sheet("data35");
  for (int f = 0; f < 4; ++f) {
    b.Below(24 * f, 0, 24, 20, 20, Art::Effect, {4, f});
    b.Below(96 + 24 * f, 0, 24, 20, 20, Art::Effect, {5, f});
  }
  for (int f = 0; f < 8; ++f) b.Below(20 * f, 40, 20, 16, 16, Art::Item, {12, f});
  for (int f = 0; f < 8; ++f) b.Below(16 * f, 72, 16, 16, 16, Art::Item, {13, f});

  b.Sheet("data39");
  for (int f = 0; f < 6; ++f) b.Below(64 * f, 0, 64, 64, 64, Art::Effect, {0, f});
  for (int f = 0; f < 6; ++f) b.Below(40 * f, 128, 40, 40, 40, Art::Sparkle, {f, 3});
  b.Below(240, 128, 32, 36, 36, Art::Item, {14, 0});
  for (int f = 0; f < 5; ++f) b.Below(64 * f, 208, 64, 64, 64, Art::Effect, {1, f});
  for (int f = 0; f < 8; ++f) b.Add(32 * f, 336, 32, 32, 32 * f, 372, Art::Item, {15, f});
  // These four effect cells have no mask and fill column 320 from row 128 down to 320.
  for (int k = 0; k < 4; ++k) b.Opaque(320, 128 + 64 * k, 64, 64, Art::Effect, {2, k});
}

void Characters(Builder& b) {
  // character 0
  b.Sheet("data29");
  // Character rows follow one layout: walk right on row 0 and walk left on row 64, with each mask
  // 32 rows below (rows 32 and 96).
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 0, 0, kWalk, kRight, f, 8);
    b.Fig(32 * f, 64, 0, kWalk, kLeft, f, 8);
  }
  b.Fig(0, 128, 0, kFall, kRight, 0, 2);
  b.Fig(32, 128, 0, kFall, kRight, 1, 2);
  b.Fig(64, 128, 0, kFall, kLeft, 0, 2);
  b.Fig(96, 128, 0, kFall, kLeft, 1, 2);
  b.Fig(128, 128, 0, kLand, kRight, 0, 1);
  b.Fig(192, 128, 0, kLand, kLeft, 0, 1);
  b.Fig(160, 128, 0, kCrouch, kRight, 0, 1);
  b.Fig(224, 128, 0, kCrouch, kLeft, 0, 1);
  // Cell 64 of the climb row holds the grip pose, so this loop adds climb frames 0, 1 and 3–7
  // only.
  for (int f = 0; f < 8; ++f)
    if (f == 2)
      b.Fig(64, 192, 0, kGrip, kBack, 0, 1);
    else
      b.Fig(32 * f, 192, 0, kClimb, kBack, f, 8);
  for (int f = 0; f < 4; ++f) {
    // Cells are 38 wide. Frames 0–1 are kUse and 2–3 are kCarry, each numbered f % 2. Left-facing
    // cells start at x 152.
    b.Fig(38 * f, 256, 0, f < 2 ? kUse : kCarry, kRight, f % 2, 2, 38);
    b.Fig(152 + 38 * f, 256, 0, f < 2 ? kUse : kCarry, kLeft, f % 2, 2, 38);
  }
  for (int f = 0; f < 4; ++f) {
    b.Fig(32 * f, 320, 0, kLaunch, kRight, f, 4);
    b.Fig(128 + 32 * f, 320, 0, kLaunch, kLeft, f, 4);
  }
  for (int set = 0; set < 2; ++set) {
    int y = 384 + 64 * set;
    // Each set adds two cells per side, both with frame number set. Set 0 is on row 384 and set 1
    // on row 448.
    b.Fig(32, y, 0, kBlink, kRight, set, 2);
    b.Fig(64, y, 0, kBlink, kRight, set, 2);
    b.Fig(128, y, 0, kBlink, kLeft, set, 2);
    b.Fig(160, y, 0, kBlink, kLeft, set, 2);
  }
  for (int f = 0; f < 10; ++f) {
    b.Fig(32 * f, 512, 0, kDoze, kLeft, f, 10);
    b.Fig(32 * f, 576, 0, kDoze, kRight, f, 10);
  }
  for (int f = 0; f < 4; ++f) {
    // Both rows end up sharing mask row 704: 640 + 64 and 672 + 32. Frame f and frame f+4
    // therefore read the same mask cell.
    b.Fig(32 * f, 640, 0, kFront, kFrontFace, f, 8, 32, 32, 64);
    b.Fig(32 * f, 672, 0, kFront, kFrontFace, f + 4, 8, 32, 32, 32);
  }
  b.Fig(128, 640, 0, kParade, kFrontFace, 0, 2);
  b.Fig(160, 640, 0, kParade, kFrontFace, 1, 2);

  // character 0's poses and banner figures
  b.Sheet("data32");
  for (int f = 0; f < 6; ++f) b.Fig(64 * f, 0, 0, kCheer, kFrontFace, f, 6, 64, 64);
  for (int f = 0; f < 5; ++f) b.Fig(64 * f, 128, 0, kWave, kFrontFace, f, 5, 64, 64);
  for (int f = 0; f < 7; ++f) b.Fig(32 * f, 256, 0, kWalk, kRight, f, 7);
  b.Below(224, 256, 32, 32, 32, Art::Item, {0, 0});
  b.Below(256, 256, 12, 12, 12, Art::Item, {1, 0});
  // These cells belong to character 5, although they are placed on character 0's sheet.
  for (int f = 0; f < 9; ++f) b.Fig(32 * f, 320, 5, kWalk, kRight, f, 9);
  for (int f = 0; f < 4; ++f) b.Fig(32 * f, 384, 0, kSpin, kFrontFace, f, 4);
  for (int f = 0; f < 4; ++f) b.Fig(128 + 32 * f, 384, 0, kCheer, kFrontFace, f, 4);
  b.Below(344, 288, 40, 40, 40, Art::Item, {2, 0});
  b.Below(344, 368, 40, 40, 40, Art::Item, {2, 1});
  b.Below(344, 128, 40, 40, 40, Art::Item, {3, 0});
  b.Below(344, 208, 40, 40, 40, Art::Item, {3, 1});

  // character 1
  b.Sheet("data34");
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 0, 1, kWalk, kRight, f, 8);
    b.Fig(32 * f, 64, 1, kWalk, kLeft, f, 8);
  }
  b.Fig(0, 128, 1, kFall, kRight, 0, 2);
  b.Fig(32, 128, 1, kFall, kRight, 1, 2);
  b.Fig(64, 128, 1, kFall, kLeft, 0, 2);
  b.Fig(96, 128, 1, kFall, kLeft, 1, 2);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // This is a 4x4 grid of 8x8 items numbered row by row. For i=1, j=2 the index is 9 at
      // (136,144), with its mask at (136,176).
      b.Below(128 + 8 * i, 128 + 8 * j, 8, 8, 32, Art::Item, {4, 4 * j + i});
      b.Below(208 + 8 * i, 128 + 8 * j, 8, 8, 32, Art::Item, {5, 4 * j + i});
    }
  b.Below(160, 128, 8, 8, 32, Art::Item, {6, 0});
  b.Below(168, 128, 8, 8, 32, Art::Item, {6, 1});
  for (int k = 0; k < 4; ++k) b.Below(176 + 8 * k, 128, 8, 8, 32, Art::Item, {7, k});
  for (int f = 0; f < 8; ++f)
    if (f == 2)
      b.Fig(64, 192, 1, kGrip, kBack, 0, 1);
    else
      b.Fig(32 * f, 192, 1, kClimb, kBack, f, 8);
  for (int F = 0; F < 2; ++F) {
    // The loop passes F itself as the facing value, so these cells take facing 0 and 1 rather than
    // the named constants.
    b.Fig(128 * F, 256, 1, kStand, F, 0, 1);
    for (int k = 1; k < 4; ++k) b.Fig(128 * F + 32 * k, 256, 1, kUse, F, k - 1, 3);
    b.Fig(128 * F, 320, 1, kLaunch, F, 0, 3);
    b.Fig(128 * F + 32, 320, 1, kLaunch, F, 1, 3);
    b.Fig(128 * F + 96, 320, 1, kLaunch, F, 2, 3);
    // Steps are 96 per facing: k 0 and 1 are kLand, and k 2 is kSettle.
    for (int k = 0; k < 3; ++k) b.Fig(96 * F + 32 * k, 384, 1, k == 2 ? kSettle : kLand, F, k, 3);
    for (int k = 0; k < 4; ++k) {
      b.Fig(128 * F + 32 * k, 448, 1, kIdle, F, k, 4);
      b.Fig(128 * F + 32 * k, 512, 1, kDoze, F, k, 4);
    }
  }
  b.Fig(192, 384, 1, kFront, kFrontFace, 0, 2);
  b.Fig(224, 384, 1, kFront, kFrontFace, 1, 2);
  for (int f = 0; f < 4; ++f) {
    b.Fig(32 * f, 576, 1, kSpin, kFrontFace, f, 4);
    // The second row repeats the spin offset by two frames, so x 128 holds frame 2.
    b.Fig(128 + 32 * f, 576, 1, kSpin, kFrontFace, (f + 2) % 4, 4);
  }

  // character 2
  b.Sheet("data0");
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 0, 2, kWalk, kRight, f, 8);
    b.Fig(32 * f, 64, 2, kWalk, kLeft, f, 8);
  }
  b.Fig(0, 128, 2, kFall, kRight, 0, 2);
  b.Fig(32, 128, 2, kFall, kRight, 1, 2);
  b.Fig(64, 128, 2, kFall, kLeft, 0, 2);
  b.Fig(96, 128, 2, kFall, kLeft, 1, 2);
  b.Fig(128, 128, 2, kLand, kRight, 0, 1);
  b.Fig(192, 128, 2, kLand, kLeft, 0, 1);
  b.Fig(160, 128, 2, kSettle, kRight, 0, 1);
  b.Fig(224, 128, 2, kSettle, kLeft, 0, 1);
  for (int f = 0; f < 8; ++f)
    if (f == 2)
      b.Fig(64, 192, 2, kGrip, kBack, 0, 1);
    else
      b.Fig(32 * f, 192, 2, kClimb, kBack, f, 8);
  for (int f = 0; f < 4; ++f) {
    b.Fig(32 * f, 256, 2, kUse, kRight, f, 4);
    b.Fig(128 + 32 * f, 256, 2, kUse, kLeft, f, 4);
  }
  for (int F = 0; F < 2; ++F) {
    b.Fig(128 * F, 320, 2, kLaunch, F, 0, 3);
    b.Fig(128 * F + 32, 320, 2, kLaunch, F, 1, 3);
    b.Fig(128 * F + 96, 320, 2, kLaunch, F, 2, 3);
  }
  b.Fig(0, 384, 2, kBlink, kRight, 0, 2);
  b.Fig(32, 384, 2, kBlink, kRight, 1, 2);
  b.Fig(64, 384, 2, kBlink, kLeft, 0, 2);
  b.Fig(96, 384, 2, kBlink, kLeft, 1, 2);
  // The look row holds two frames per facing in this order, at x 0, 64, 128 and 192.
  const int lookFacing[4] = {kLeft, kFrontFace, kRight, kBack};
  for (int k = 0; k < 4; ++k)
    for (int f = 0; f < 2; ++f) b.Fig(64 * k + 32 * f, 448, 2, kLook, lookFacing[k], f, 2);

  b.Sheet("data8");
  for (int f = 0; f < 4; ++f) {
    b.Fig(32 * f, 0, 2, kSpin, kFrontFace, f, 4);
    b.Fig(32 * f, 64, 2, kDance, kFrontFace, f, 4);
    // This row starts at 196, not 192, so its masks fall at row 228.
    b.Fig(32 * f, 196, 2, kFront, kFrontFace, f, 4);
  }
  // Bow, rider and mount cells keep their masks beside them on the same row instead of below.
  b.Add(0, 128, 32, 32, 64, 128, Art::Figure, {2, kBow, kRight, 0, 2});
  b.Add(32, 128, 32, 32, 96, 128, Art::Figure, {2, kBow, kRight, 1, 2});
  b.Add(0, 160, 32, 32, 32, 160, Art::Figure, {2, kRider, kRight, 0, 1});
  b.Add(64, 160, 32, 32, 96, 160, Art::Figure, {2, kMount, kRight, 0, 1});

  // character 3
  b.Sheet("data14");
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 0, 3, kWalk, kRight, f, 8);
    b.Fig(32 * f, 64, 3, kWalk, kLeft, f, 8);
  }
  b.Fig(0, 128, 3, kFall, kRight, 0, 2);
  b.Fig(32, 128, 3, kFall, kRight, 1, 2);
  b.Fig(64, 128, 3, kFall, kLeft, 0, 2);
  b.Fig(96, 128, 3, kFall, kLeft, 1, 2);
  b.Fig(128, 128, 3, kLand, kRight, 0, 1);
  b.Fig(192, 128, 3, kLand, kLeft, 0, 1);
  b.Fig(160, 128, 3, kSettle, kRight, 0, 1);
  b.Fig(224, 128, 3, kSettle, kLeft, 0, 1);
  for (int f = 0; f < 8; ++f)
    if (f == 2)
      b.Fig(64, 192, 3, kGrip, kBack, 0, 1);
    else
      b.Fig(32 * f, 192, 3, kClimb, kBack, f, 8);
  for (int F = 0; F < 2; ++F) {
    for (int k = 0; k < 4; ++k) b.Fig(128 * F + 32 * k, 256, 3, kUse, F, k, 4);
    b.Fig(128 * F, 320, 3, kLaunch, F, 0, 3);
    b.Fig(128 * F + 32, 320, 3, kLaunch, F, 1, 3);
    b.Fig(128 * F + 96, 320, 3, kLaunch, F, 2, 3);
  }
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 384, 3, kJump, kRight, f, 8);
    b.Fig(32 * f, 448, 3, kJump, kLeft, f, 8);
    b.Fig(32 * f, 512, 3, kFly, kRight, f, 8);
    b.Fig(32 * f, 576, 3, kSpin, kFrontFace, (f + 3) % 8, 8);  // (160,576) faces front
    b.Fig(32 * f, 640, 3, kHelmet, kFrontFace, f, 8);
  }

  // character 4
  b.Sheet("data38");
  for (int f = 0; f < 8; ++f) {
    b.Fig(32 * f, 0, 4, kWalk, kRight, f, 8);
    b.Fig(32 * f, 64, 4, kWalk, kLeft, f, 8);
  }
  b.Fig(256, 0, 4, kCheer, kFrontFace, 0, 3);
  b.Fig(288, 0, 4, kCheer, kFrontFace, 1, 3);
  b.Fig(352, 0, 4, kCheer, kFrontFace, 2, 3);
  for (int k = 0; k < 4; ++k) b.Fig(256 + 32 * k, 64, 4, kWave, kFrontFace, k, 4);
  // The fall frames are laid out right to left: right frame 0 is at x 96 and left frame 1 is at x
  // 0.
  b.Fig(96, 128, 4, kFall, kRight, 0, 2);
  b.Fig(64, 128, 4, kFall, kRight, 1, 2);
  b.Fig(32, 128, 4, kFall, kLeft, 0, 2);
  b.Fig(0, 128, 4, kFall, kLeft, 1, 2);
  b.Fig(128, 128, 4, kLand, kRight, 0, 1);
  b.Fig(192, 128, 4, kLand, kLeft, 0, 1);
  b.Fig(160, 128, 4, kSettle, kRight, 0, 1);
  b.Fig(224, 128, 4, kSettle, kLeft, 0, 1);
  b.Fig(256, 128, 4, kBow, kFrontFace, 0, 1);
  b.Fig(288, 128, 4, kCheer, kFrontFace, 1, 2);
  for (int f = 0; f < 8; ++f) b.Fig(32 * f, 192, 4, kClimb, kBack, f, 8);
  for (int k = 0; k < 6; ++k) b.Below(256 + 24 * k, 192, 24, 24, 24, Art::Item, {8, k});
  for (int f = 0; f < 5; ++f) {
    b.Fig(36 * f, 256, 4, f < 2 ? kUse : kCarry, kRight, f, 5, 36);
    b.Fig(36 * f, 320, 4, f < 2 ? kUse : kCarry, kLeft, f, 5, 36);
  }
  // Dance cells are 48 wide starting at x 180, right after the five 36-wide use/carry cells (5 ×
  // 36 = 180).
  for (int k = 0; k < 4; ++k) b.Fig(180 + 48 * k, 256, 4, kDance, kFrontFace, k, 4, 48);
  b.Fig(212, 320, 4, kCheer, kFrontFace, 0, 2);
  b.Fig(276, 320, 4, kCheer, kFrontFace, 1, 2);
  for (int F = 0; F < 2; ++F) {
    b.Fig(96 * F, 384, 4, kLaunch, F, 0, 2);
    b.Fig(96 * F + 32, 384, 4, kLaunch, F, 1, 2);
    b.Fig(96 * F, 800, 4, kBlink, F, 0, 2);
    b.Fig(96 * F + 32, 800, 4, kBlink, F, 1, 2);
  }
  for (int k = 0; k < 3; ++k) b.Fig(192 + 32 * k, 384, 4, kRise, kFrontFace, k, 3);
  for (int f = 0; f < 10; ++f) {
    b.Fig(40 * f, 448, 4, kJump, kRight, f, 10, 40, 40);
    b.Fig(40 * f, 528, 4, kJump, kLeft, f, 10, 40, 40);
  }
  for (int f = 0; f < 6; ++f) {
    b.Fig(32 * f, 608, 4, kPutDown, kRight, f, 6);
    b.Fig(32 * f, 672, 4, kPutDown, kLeft, f, 6);
  }
  for (int f = 0; f < 4; ++f) b.Fig(32 * f, 736, 4, kSpin, kFrontFace, f, 4);
  for (int k = 0; k < 3; ++k) b.Fig(128 + 32 * k, 736, 4, kFront, kFrontFace, k, 3);
  b.Fig(224, 736, 4, kGrip, kBack, 0, 1);
  for (int f = 0; f < 12; ++f) b.Fig(37 * f, 864, 4, kDance, kFrontFace, f, 12, 37);
  for (int f = 0; f < 8; ++f) {
    // The first spin row at 928 is masked at 968 (+40). The second row at 1008 uses -40, which
    // reaches the same row 968, so both rows share masks.
    b.Fig(40 * f, 928, 4, kSpin, kFrontFace, f, 8, 40, 40, 40);
    b.Fig(40 * f, 1008, 4, kSpin, kFrontFace, f, 8, 40, 40, -40);
    // This works only because the second Fig is the last region pushed; swapping the two calls
    // would mark the first row instead. Fig itself fills p[0]..p[4] only.
    b.out.back().p[5] = 1;  // the second spin glows golden
  }
  for (int f = 0; f < 6; ++f) b.Below(64 * f, 1048, 64, 64, 64, Art::Effect, {6, f});
}

void Screens(Builder& b) {
  b.Sheet("datatt");
  b.Opaque(0, 0, 640, 480, Art::Title, {});
  b.Sheet("dataan");
  // Nine cells are added, but k < 8 ? k : 7 gives the last cell variant 7 again.
  for (int k = 0; k < 9; ++k) b.Opaque(32 * k, 0, 32, 32, Art::Shade, {k < 8 ? k : 7});

  b.Sheet("data12");
  b.Below(0, 0, 270, 234, 234, Art::Logo, {0});
  b.Below(270, 0, 220, 186, 186, Art::Logo, {1});
  b.Below(270, 372, 226, 38, 38, Art::Logo, {2});
  b.Below(0, 468, 270, 78, 78, Art::Logo, {3});
  b.Sheet("data13");
  b.Below(0, 0, 308, 104, 104, Art::Logo, {4});
  b.Below(0, 208, 308, 104, 104, Art::Logo, {5});
  b.Sheet("data40");
  b.Below(0, 0, 136, 32, 32, Art::Logo, {6});

  b.Sheet("data18");
  b.Opaque(0, 0, 640, 2, Art::BottomBar, {0});
  // A 640x2 strip sits at the top, plus three stacked 140x48 panels at x 500.
  for (int k = 0; k < 3; ++k) b.Opaque(500, 48 * k, 140, 48, Art::BottomBar, {k + 1});

  b.Sheet("data33");
  const int labelX[9] = {0, 120, 240, 344, 440, 528, 632, 760, 848};
  const int labelW[9] = {114, 112, 97, 81, 80, 95, 116, 77, 134};
  // Each label has three looks on rows 0, 32 and 64, with widths from labelW. The separate 20x38
  // cell at x 1066 ends exactly at the sheet width of 1086.
  for (int k = 0; k < 9; ++k)
    for (int look = 0; look < 3; ++look) b.Opaque(labelX[k], 32 * look, labelW[k], 32, Art::Label, {k, look});
  b.Opaque(1066, 0, 20, 38, Art::Label, {9, 0});

  b.Sheet("data36");
  b.Below(0, 0, 251, 232, 232, Art::PausePanel, {});

  b.Sheet("data37");
  // Both sets of tags read the same masks on rows 36 and 54.
  b.Add(0, 0, 80, 18, 0, 36, Art::HudTag, {0, 0});
  b.Add(0, 18, 80, 18, 0, 54, Art::HudTag, {1, 0});
  b.Add(0, 72, 80, 18, 0, 36, Art::HudTag, {0, 1});
  b.Add(0, 90, 80, 18, 0, 54, Art::HudTag, {1, 1});

  b.Sheet("data41");
  // Cells are filled column by column: c / 3 picks the column and c % 3 the row. For example, c=7
  // lies at (160,56) with its mask at (160,168).
  for (int c = 0; c < 12; ++c) b.Add((c / 3) * 80, (c % 3) * 56, 80, 56, (c / 3) * 80, 168, Art::LogoChara, {c});

  b.Sheet("data42");
  const int itemX[3] = {0, 216, 390}, itemW[3] = {210, 168, 64};
  for (int i = 0; i < 3; ++i)
    for (int look = 0; look < 3; ++look)
      b.Add(itemX[i], 32 * look, itemW[i], 32, itemX[i], 96, Art::TitleItem, {i, look});

  b.Sheet("data53");
  b.Opaque(0, 32, 32, 32, Art::Locked, {0});
  b.Opaque(32, 32, 32, 32, Art::Locked, {1});

  b.Sheet("data54");
  for (int f = 0; f < 8; ++f) b.Below(100 * f, 0, 100, 88, 88, Art::Medal, {0, f});
  for (int f = 0; f < 10; ++f) b.Below(100 * f, 176, 100, 88, 88, Art::Medal, {1, f});
  for (int f = 0; f < 4; ++f) b.Below(96 * f, 352, 96, 32, 32, Art::AchBanner, {f});

  const char* pics[6] = {"data55", "data56", "data57", "data58", "data59", "data60"};
  const int picW[6] = {359, 408, 321, 387, 407, 407};
  const int picNo[6] = {0, 1, 2, 4, 3, 3};
  for (int k = 0; k < 6; ++k) {
    b.Sheet(pics[k]);
    // Each portrait's mask is to its right, starting at x picW. data59 and data60 both give
    // portrait 3, and only data60 sets the second parameter to 1.
    b.Add(0, 0, picW[k], 480, picW[k], 0, Art::Portrait, {picNo[k], k == 5 ? 1 : 0});
  }
}

void Previews(Builder& b) {
  // start characters: the editor's start cells of each character
  b.Sheet("data43");
  for (int f = 0; f < 2; ++f) {
    // For f=0 the cells come from each walk-right frame 0, and for f=1 from walk-left frame 0 on
    // row 64. Character 1 uses its stand cells at (128f,256). Outputs are 28 apart with masks on
    // row 28.
    b.Reduce(28 * f, 0, 28 * f, 28, "data29", 0, 64 * f, 0, 64 * f + 32);
    b.Reduce(56 + 28 * f, 0, 56 + 28 * f, 28, "data34", 128 * f, 256, 128 * f, 288);
    b.Reduce(112 + 28 * f, 0, 112 + 28 * f, 28, "data0", 0, 64 * f, 0, 64 * f + 32);
    b.Reduce(168 + 28 * f, 0, 168 + 28 * f, 28, "data14", 0, 64 * f, 0, 64 * f + 32);
    b.Reduce(224 + 28 * f, 0, 224 + 28 * f, 28, "data38", 0, 64 * f, 0, 64 * f + 32);
  }

  // datam0 at 7/8: the whole sheet is reduced; the list marks its cells
  b.Sheet("data44");
  int m0 = SheetIndex("datam0");
  for (const TileSpec& t : GroundTiles())
    b.Opaque(t.x * kPreviewNum / kPreviewDen, t.y * kPreviewNum / kPreviewDen, 28, 28, Art::None, {m0});
  // These lines are Ground's wall-sprite cells at 7/8: 384 → 336, 448 → 392, (352,320) →
  // (308,280), and 480 → 420, with 384 → 336 as the shared mask column.
  for (int v = 0; v <= 8; ++v) b.Add(28 * v, 336, 28, 28, 28 * v, 392, Art::None, {m0});
  b.Add(308, 280, 28, 28, 308, 392, Art::None, {m0});
  for (int v = 0; v <= 7; ++v) b.Add(28 * v, 420, 28, 28, 336, 392, Art::None, {m0});

  b.Sheet("data45");
  b.Reduce(0, 0, 0, 28, "data5", 0, 0, 0, 32);
  b.Reduce(28, 0, 28, 28, "data5", 0, 64, 0, 96);
  const int convRow[11] = {0, 32, 64, 96, 128, 192, 224, 288, 320, 352, 416};
  for (int v = 0; v < 11; ++v) {
    int y = convRow[v];
    // side and my restate conveyorRow's arguments. Variants 0–2, 7 and 8 have the shared mask
    // column 256; the others take their own column on the mapped mask row.
    bool side = v <= 2 || v == 7 || v == 8;
    int my = v == 3 || v == 4 ? 160 : v == 5 || v == 6 ? 256 : v == 9 ? 384 : v == 10 ? 448 : y;
    b.Reduce(28 * v, 112, 28 * v, 140, "data6", 0, y, side ? 256 : 0, my);
    b.Reduce(28 * v, 168, 28 * v, 196, "data6", 128, y, side ? 256 : 128, my);
  }
  const int keyRow[5] = {0, 64, 256, 320, 384};
  for (int v = 0; v < 5; ++v) b.Reduce(28 * v, 224, 28 * v, 252, "data3", 0, keyRow[v], 0, keyRow[v] + 32);
  for (int v = 0; v < 3; ++v) b.Reduce(28 * v, 336, 28 * v, 364, "data10", 0, 32 * v, 0, 96);
  const int ladderX[7] = {0, 32, 160, 192, 224, 256, 288};
  for (int v = 0; v < 7; ++v) b.Reduce(28 * v, 392, 28 * v, 420, "datam1", ladderX[v], 0, ladderX[v], 32);
  for (int v = 0; v < 7; ++v) {
    // This mirrors Objects: variants 0–4 run right to left sharing mask (160,0), while 5 and 6
    // start at 192 with masks below.
    int sx = v < 5 ? 128 - 32 * v : 192 + 32 * (v - 5);
    b.Reduce(28 * v, 448, 28 * v, 476, "data25", sx, 0, v < 5 ? 160 : sx, v < 5 ? 0 : 32);
  }
  const char* swSheet[4] = {"data26", "data27", "data26", "data26"};
  // swA is each switch's first cell and swB its {v,1,0} cell. For variant 2, sw(2,256) put that
  // cell at 256 + 64 = 320.
  const int swA[4] = {0, 0, 256, 352}, swB[4] = {64, 128, 320, 416};
  for (int v = 0; v < 4; ++v) {
    b.Reduce(28 * v, 560, 28 * v, 588, swSheet[v], swA[v], 0, swA[v], 32);
    b.Reduce(28 * v, 616, 28 * v, 644, swSheet[v], swB[v], 0, swB[v], 32);
  }
  for (int v = 0; v < 18; ++v) b.Reduce(28 * v, 784, 28 * v, 812, "data23", 32 * v, 0, 32 * v, 128);
  for (int v = 0; v < 4; ++v) b.Reduce(28 * v, 840, 28 * v, 868, "data26", 96 + 32 * v, 0, 96 + 32 * v, 32);

  b.Sheet("data46");
  b.Reduce(0, 0, 0, 28, "datam1", 64, 0, 64, 32);
  b.Reduce(28, 0, 28, 28, "data2", 0, 8, 0, 48);
  b.Reduce(56, 0, 56, 28, "datam1", 96, 0, 96, 32);
  b.Reduce(84, 0, 84, 28, "datam1", 128, 0, 128, 32);
  b.Reduce(112, 0, 112, 28, "data28", 0, 0, 128, 0);
  b.Reduce(140, 0, 140, 28, "data21", 0, 13, 0, 58);
  const int liftRow[4] = {32, 0, 96, 64};
  // These use the lift-type row order from Objects, so preview t shows type t.
  for (int t = 0; t < 4; ++t) b.Reduce(168 + 28 * t, 0, 168 + 28 * t, 28, "data31", 0, liftRow[t], 0, 128);
  b.Reduce(280, 0, 280, 28, "data26", 224, 0, 224, 32);
  b.Reduce(308, 0, 308, 28, "data17", 0, 0, 192, 0);

  b.Sheet("data47");
  const int ballRow[6] = {128, 192, 448, 480, 544, 576};
  const int ballMask[6] = {160, 224, 512, 512, 608, 608};
  for (int v = 0; v < 6; ++v) {
    b.Reduce(28 * v, 0, 28 * v, 28, "data3", 0, ballRow[v], 0, ballMask[v]);
    b.Reduce(28 * v, 56, 28 * v, 84, "data1", 0, 32 * v, 128, 32 * v);
  }

  b.Sheet("data48");
  b.Reduce(0, 0, 0, 28, "data4", 0, 0, 0, 32);
  for (int v = 1; v <= 4; ++v) b.Reduce(28 * v, 0, 28 * v, 28, "data4", 0, 32 * v + 32, 0, 192);
  for (int v = 5; v <= 8; ++v) b.Reduce(28 * v, 0, 28 * v, 28, "data4", 0, 32 * v + 224, 0, 512);

  b.Sheet("data49");
  for (int v = 0; v < 13; ++v) {
    // Column 96 is the k=3 cell, with its mask at 96 + 128 = 224, and column 0 is k=0.
    b.Reduce(28 * v, 0, 28 * v, 28, "data24", 96, 32 * v, 224, 32 * v);
    b.Reduce(28 * v, 56, 28 * v, 84, "data24", 0, 32 * v, 128, 32 * v);
  }

  b.Sheet("data50");
  for (int v = 0; v < 8; ++v) {
    // Reduce with -1 masks copies these rows without a mask: the type 15 sprites on row 480 and
    // the tiles on row 512.
    b.Reduce(28 * v, 0, -1, -1, "datam0", 32 * v, 480, -1, -1);
    b.Reduce(28 * v, 28, -1, -1, "datam0", 32 * v, 512, -1, -1);
  }
  b.Sheet("data51");
  const int v17[3] = {4, 5, 8};
  for (int k = 0; k < 3; ++k) {
    // Type 17 variants 4, 5 and 8 are copied with their own masks, along with the unmasked tiles
    // on row 416 beneath them.
    b.Reduce(28 * k, 0, 28 * k, 56, "datam0", 32 * v17[k], 384, 32 * v17[k], 448);
    b.Reduce(28 * k, 28, -1, -1, "datam0", 32 * v17[k], 416, -1, -1);
  }
  b.Sheet("data52");
  b.Reduce(0, 0, -1, -1, "datam0", 320, 256, -1, -1);
  b.Reduce(0, 28, -1, -1, "datam0", 320, 288, -1, -1);

  // the editor's parts palette
  b.Sheet("dataep");
  // 34 codes are placed 18 per row, so code 20 lands at (64,32). The parameter indexes
  // PaletteSource's table.
  for (int code = 0; code < 34; ++code) b.Opaque(32 * (code % 18), 32 * (code / 18), 32, 32, Art::Palette, {code});
}

// The call order fixes the order of regions inside every sheet, which RegionsOf keeps.
std::vector<Region> Build() {
  Builder b;
  Screens(b);
  Ground(b);
  Objects(b);
  Characters(b);
  Previews(b);
  return b.out;
}

}  // namespace

PartCell PaletteSource(int code) {
  // Each entry is a source sheet name, a cell position and a mask position, with -1 where the cell
  // has no mask. Codes 0 and 4 have no sheet.
  static const PartCell kParts[34] = {
      {nullptr, 0, 0, -1, -1},     {"datam0", 96, 0, -1, -1},  {"datam1", 0, 0, 0, 32},   {"datam1", 64, 0, 64, 32},
      {nullptr, 0, 0, -1, -1},     {"data1", 0, 0, 128, 0},    {"data2", 0, 8, 0, 48},    {"data3", 0, 0, 0, 32},
      {"datam0", 224, 0, -1, -1},  {"datam0", 288, 0, -1, -1}, {"data3", 0, 128, 0, 160}, {"datam1", 96, 0, 96, 32},
      {"datam1", 128, 0, 128, 32}, {"data4", 0, 0, 0, 32},     {"data6", 0, 0, 256, 0},   {"data6", 128, 0, 256, 0},
      {"data5", 0, 0, 0, 32},      {"data10", 0, 0, 0, 96},    {"data24", 0, 0, 128, 0},  {"data24", 96, 0, 224, 0},
      {"data25", 128, 0, 160, 0},  {"data28", 0, 0, 128, 0},   {"data26", 0, 0, 0, 32},   {"data26", 64, 0, 64, 32},
      {"data21", 0, 13, 0, 58},    {"datam0", 352, 0, -1, -1}, {"data23", 0, 0, 0, 128},  {"data26", 96, 0, 96, 32},
      {"data31", 0, 32, 0, 128},   {"data31", 0, 0, 0, 128},   {"data31", 0, 96, 0, 128}, {"data31", 0, 64, 0, 128},
      {"data26", 224, 0, 224, 32}, {"data17", 0, 0, 192, 0},
  };
  // Codes outside 0..33 get the same empty entry as codes 0 and 4.
  return code >= 0 && code < 34 ? kParts[code] : PartCell{nullptr, 0, 0, -1, -1};
}

const std::vector<SheetInfo>& Sheets() { return kSheets; }

// This is a linear scan returning the first matching position, or -1 for an unknown name.
int SheetIndex(const std::string& name) {
  for (std::size_t i = 0; i < kSheets.size(); ++i)
    if (kSheets[i].name == name) return int(i);
  return -1;
}

const std::vector<Region>& Regions() {
  // The list is built on the first call and then reused, so pointers and references into it stay
  // valid for the rest of the program.
  static const std::vector<Region> regions = Build();
  return regions;
}

// The pointers point into Regions()'s static vector and keep Build's order. A sheet with no
// regions gives an empty vector.
std::vector<const Region*> RegionsOf(int sheet) {
  std::vector<const Region*> out;
  for (const Region& r : Regions())
    if (r.sheet == sheet) out.push_back(&r);
  return out;
}

}  // namespace art
