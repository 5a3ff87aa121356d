// Every picture file of the game and every region in it: where each sprite
// lies, where its mask lies, and what is drawn there. The drawing code, the
// sheet builder, the review pictures and the tests all read this one table.
#pragma once

#include <string>
#include <vector>

namespace art {

struct SheetInfo {
  std::string name;  // file name without ".dat"
  int w, h;
  int asset;  // index in the game's picture list 1..64; 0 = the editor's parts palette
};

// What a region shows. The meaning of the parameters p[] is given per kind.
enum class Art {
  None,        // listed only (drawn by the whole-sheet reduction)
  Title,       // title background
  Shade,       // p0 = tile 0..7
  BackTile,    // p0 type, p1 variant
  WallTile,    // p0 type, p1 variant
  WallSprite,  // masked wall: p0 type (15 or 17), p1 variant
  Floor,       // p0 kind (0 ice, 1 forbidden, 2 sealed), p1 variant
  Plate,       // 22-row plate strip: p0 kind (0 ice, 1 forbidden, 2 sealed, 3 wall 12), p1 variant
  Ladder,      // p0 variant
  KeyDoor,
  Gate,        // p0 0 closed, 1 open
  Figure,      // p0 character, p1 pose, p2 facing, p3 frame, p4 frame count, p5 1 = golden look
  Balloon,     // p0 variant, p1 frame
  JumpStand,   // p0 phase
  Key,         // p0 variant, p1 frame
  MagicBall,   // p0 variant, p1 frame
  Cloud,       // p0 variant, p1 frame, p2 1 = vanish
  Goal,        // p0 look (0 characters 1-4, 1 character 0), p1 frame
  Conveyor,    // p0 variant, p1 direction (0 right, 1 left), p2 frame
  Cursor,      // p0 frame
  Sparkle,     // p0 frame, p1 style
  Barrier,     // p0 variant, p1 frame
  Badge,       // p0 kind (0 cleared, 1 extra area, 2 title icon, 3 item, 4 second edition), p1 frame
  Logo,        // p0 element (0 big crest, 1 small crest, 2 star row, 3 ribbon, 4 name, 5 name in evening colours, 6
               // small name)
  Creature,    // p0 pose (0 rest, 1 fly right, 2 fly left, 3 alt right, 4 alt left), p1 frame
  InertWarp,   // p0 frame
  BottomBar,   // p0 0 divider, 1 counts panel, 2 and 3 all-cleared panels
  Spark,       // p0 kind (0 rocket, 1 star head, 2 trail), p1 frame
  OneShot,     // p0 phase
  Digit,       // p0 digit, p1 look row
  Updraft,     // p0 variant, p1 frame
  OnOff,       // p0 variant, p1 look (0 OFF, 1 and 2 between, 3 ON)
  RopeLadder,  // p0 variant
  Switch,      // p0 variant, p1 face (0 A, 1 B), p2 frame
  Reverser,    // p0 variant
  Handle,
  Warp,       // p0 look row, p1 frame
  Firework,   // p0 colour set, p1 frame
  Lift,       // p0 type, p1 frame
  Item,       // p0 kind, p1 frame (small props of banners and gags)
  Effect,     // p0 kind, p1 frame (bursts, flashes)
  Label,      // menu label: p0 label, p1 look (0 blink B, 1 blink A, 2 plain)
  TitleItem,  // p0 item, p1 look
  PausePanel,
  HudTag,     // p0 0 end, 1 replay; p1 1 = outline picture
  Medal,      // p0 0 loop, 1 appear; p1 frame
  AchBanner,  // p0 frame
  Locked,     // p0 0/1
  Portrait,   // title picture: p0 number 0..4, p1 layer (0 back, 1 front)
  LogoChara,  // p0 character 0..11
  Reduce,     // 7/8 reduction: p0 source sheet, p1 x, p2 y, p3 mask x, p4 mask y (-1: none), p5 size
  Palette,    // editor parts palette cell: p0 part code
};

struct Region {
  int sheet;             // index into Sheets()
  int x, y, w, h;        // the picture
  int mx = -1, my = -1;  // its mask; -1 when the region is copied opaque
  Art art = Art::None;
  int p[6] = {0, 0, 0, 0, 0, 0};
  int mx2 = -1, my2 = -1;  // a second copy of the mask, where one use reads it elsewhere
  bool Masked() const { return mx >= 0; }
};

// Character poses (Figure p1).
enum Pose {
  kStand,
  kWalk,
  kSettle,
  kFall,
  kLand,
  kCrouch,
  kClimb,
  kGrip,
  kUse,
  kCarry,
  kLaunch,
  kRise,
  kBlink,
  kDoze,
  kFront,
  kSpin,
  kDance,
  kBow,
  kJump,
  kFly,
  kPutDown,
  kCheer,
  kWave,
  kRider,
  kMount,
  kLook,
  kHelmet,
  kIdle,
  kParade
};
// Facings (Figure p2).
enum Facing { kRight, kLeft, kFrontFace, kBack };

const std::vector<SheetInfo>& Sheets();
const std::vector<Region>& Regions();
int SheetIndex(const std::string& name);  // -1 when unknown
std::vector<const Region*> RegionsOf(int sheet);

// The editor's parts palette: the sheet cell (and mask) that part `code`
// shows; sheet is null for the empty part and for the start cell, which
// shows a plain figure of its own.
struct PartCell {
  const char* sheet;
  int x, y, mx, my;  // mx < 0: copied opaque
};
PartCell PaletteSource(int code);

// Preview sheets are the full-size pictures at 7/8 (32 -> 28 pixels), nearest neighbour.
constexpr int kPreviewNum = 7, kPreviewDen = 8;

}  // namespace art
