// The STAGE CLEAR banner frame that every clear banner shares: a black
// screen on which the ten letters S T A G E C L E A R zoom in one after
// another onto one line, a line grows under them, the banner's own actors
// play their scene over them, then the letters and the line fade out. The
// track "fun.mid" plays once. The banner reads no key, has no pause menu
// and always plays out; only a quit request ends it early.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kBannerLetterY = 330;
inline constexpr int kBannerUnderlineY = 385;
// The first banner frame starts no earlier than this many milliseconds
// after the start of the goal phase's last frame.
inline constexpr int kBannerOpeningMs = 442;

// One banner: its length in frames, the frame in which its first letter
// starts to fade, its layers over the letters and its update after each
// present (with ClearFrame already advanced).
struct TBannerSpec {
  int Length = 236;
  int LetterFadeBase = 163;
  void (*Layers)() = nullptr;
  void (*AfterPresent)() = nullptr;
};

// A firework: the spark rises in its start frame at (BurstX + 16,
// BurstY + 16), then the burst (row BurstRow of data30.dat) opens at
// (BurstX, BurstY). Silent fireworks play no sound at their start.
struct TFirework {
  int StartFrame = 0;
  int BurstX = 0;
  int BurstY = 0;
  int BurstRow = 128;
  bool Silent = false;
};

// The fireworks of the heroines' banners (characters 1 and 2): each launch
// plays its sound, the bursts from row 0.
inline constexpr std::array<TFirework, 5> kFireworksSounding = {{
    {120, 60, 18, 0, false},
    {126, 406, 116, 0, false},
    {132, 512, 14, 0, false},
    {138, 176, 73, 0, false},
    {144, 302, 29, 0, false},
}};

// One sparkle of a banner: slot `slot` of BannerSparkX/Y is placed on its
// spawn frame (nothing drawn for it then), `dx`, `dy` cells from the
// actor's corner (BannerActorX/Y in pixels) or from the character's; on
// frames `first` to `last` it shows the 15 x 15 cell
// 15 * ((ClearFrame - base) div 3) of data9 and drifts 0.08 cells right and
// 0.04 down after each drawing.
struct TBannerSparkle {
  int slot;
  int spawn;
  bool nearActor;
  long double dx, dy;
  int first, last, base;
};

// The heroines' sparkles: five behind the flying actor, then five behind
// the character, sharing the five slots.
inline constexpr std::array<TBannerSparkle, 10> kHeroineSparkles = {{
    {0, 106, true, -0.5L, 0.5L, 107, 122, 107},
    {1, 111, true, 0.05L, 0.7L, 112, 127, 112},
    {2, 116, true, 0.5L, 1.3L, 117, 132, 117},
    {3, 121, true, 0.95L, 0.7L, 122, 137, 122},
    {4, 126, true, 1.4L, 0.3L, 127, 142, 127},
    {0, 131, false, 1.4L, 1.0L, 132, 147, 131},
    {1, 136, false, 1.85L, 1.8L, 137, 149, 136},
    {2, 141, false, 2.3L, 0.6L, 142, 157, 142},
    {3, 146, false, 2.75L, 1.6L, 147, 162, 147},
    {4, 151, false, 3.2L, 1.1L, 152, 167, 152},
}};

// The glowing wedge from the flying actor to a point right of the picture
// (672, 337), ORed on: it brightens from `glowFirst` up to the frame before
// `fadeFirst`, then narrows and darkens up to `fadeLast`.
void DrawBannerWedge(int glowFirst, int fadeFirst, int fadeLast);
// A table of sparkles, in order.
void DrawBannerSparkles(const std::array<TBannerSparkle, 10>& table);
// The five fireworks of a set, in order.
void DrawFireworks(const std::array<TFirework, 5>& set);
// The heroines' flight: the actor flies in from the right until frame 127,
// slows in frame 128 as she is taken up, and both fly off to the upper left
// until frame 159 (by the ClearFrame just advanced).
void MoveHeroineFlight();

// Entry before the music: WipeCount and ClearFrame back to 0 and the static
// layer black down to row 445.
void PrepareClearBanner();
// The music start: "fun.mid" loaded, the wait to 442 ms after FrameStart,
// slot 0 at full volume played once, then the lead-in wait.
void StartBannerMusic(int leadInMs);
// The frame loop: frames 0 to Length - 1, or none when a quit is already
// requested. Returns when the banner has ended.
void RunBannerLoop(const TBannerSpec& spec);

// One banner picture without the overlay and the present: the black fill,
// the letters, the underline and the banner's layers.
void DrawBannerPicture(const TBannerSpec& spec);
void DrawBannerLetters(int letterFadeBase);
void DrawBannerUnderline(int letterFadeBase);
void DrawFirework(const TFirework& firework);
