// The STAGE CLEAR banner frame that every clear banner shares: a black
// screen on which the ten letters S T A G E C L E A R zoom in one after
// another onto one line, a line grows under them, the banner's own actors
// play their scene over them, then the letters and the line fade out. The
// track "fun.mid" plays once. The banner reads no key, has no pause menu
// and always plays out; only a quit request ends it early.
#pragma once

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
