// The results file savedata/brimax.rlt: the 40 achievements and the things
// seen (demonstrations watched, clear banners, logo characters, title
// pictures). Every mark is a byte drawn from CheckTable, so a mark cannot
// simply be set by hand; a file with any other value is regenerated empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/check_table.h"

inline constexpr std::size_t kResultsFileSize = 110;
inline constexpr int kAchievementCount = 40;
inline constexpr std::int32_t kAchievementPopupFrames = 168;

enum TAchievement : std::uint8_t {
  acReviewArea,
  acSwitchArea,
  acReversalArea,
  acWarpArea,
  acMakerArea3,
  acLiftArea,
  acOldArea,
  acHandleArea,
  acMakerArea4,
  acTechnicalArea,
  acChibiVaArea,
  acTrialArea,             // 0-11
  acLastArea,              // 12
  acExtraArea,             // 13
  acSawEnding,             // 14
  acOpenedExtraArea,       // 15
  acAllStagesCleared,      // 16
  acAllMembersTitle,       // 17
  acDemoPlayed,            // 18
  acAllDemosWatched,       // 19
  acAllLogoCharacters,     // 20
  acCreatureFound,         // 21
  acCreatureBreathedFire,  // 22
  acPekoeShanDozed,
  acHeroineDozed,
  acHeroineClassicDanced,
  acChibiVaFlew,
  acChibiVaFailedToFly,
  acVarroDance,  // 23-28
  acPekoeShanBlinked,
  acHeroineBlinked,
  acHeroineClassicBlinked,
  acChibiVaSpun,
  acVarroBlinked,        // 29-33
  acSealedOneShotStand,  // 34
  acPekoeBigCake,        // 35
  acVarroShootingStar,   // 36
  acChibiVaHelmet,       // 37
  acHeroineBroom,        // 38
  acVarroIceDance,       // 39
};

// The play mode as the game numbers it; unlocks do nothing while a replay is
// watched (1).
inline constexpr std::uint8_t kPlayModeReplay = 1;

struct TResultsState {
  // The file, in this order.
  std::uint8_t AchievementCount = 0;
  std::array<std::uint8_t, 40> AchievementMarks{};
  std::array<std::uint8_t, 40> AchievementNewMarks{};
  std::array<std::uint8_t, 6> DemoWatchedMarks{};
  std::array<std::uint8_t, 2> ClearVariantMarks0{};
  std::array<std::uint8_t, 3> ClearVariantMarks4{};
  std::array<std::uint8_t, 13> LogoCharaMarks{};
  std::array<std::uint8_t, 5> TitleVariantMarks{};
  // Memory only.
  std::int32_t AchievementPopupTimer = 0;
  std::uint8_t HasNewAchievements = 0;
  std::array<std::int32_t, 40> AchievementIconFrames{};
  std::uint8_t TitleVariant = 0;
  std::uint8_t TitleVariantCount = 0;
};
extern TResultsState Results;

// The 110 bytes in file order, and back (missing bytes read as 0; the
// memory-only fields of `r` are left alone).
std::array<std::uint8_t, kResultsFileSize> ResultsToBytes(const TResultsState& r);
void ResultsFromBytes(TResultsState& r, const std::uint8_t* data, std::size_t size);

// The first time only: sets slot k when it still holds 0 and writes the
// results file. A slot holding anything else, even a wrong value, is left
// as it is; a slot outside the list is nothing.
void RememberResultMark(TMarkList list, int k);
// Slot k of a list of marks, as bytes of Results (nullptr for a slot
// outside the list).
std::uint8_t* ResultMark(TMarkList list, int k);
// Slot k holds its own expected mark (false outside the list).
bool MarkIsSet(TMarkList list, int k);
// Sets slot k to its mark in memory (nothing outside the list). Writing the
// file is the caller's step (SaveResultsFile).
void SetResultMark(TMarkList list, int k);

// Unlocks achievement `no` (0-39) unless a replay is watched (`playMode` 1)
// or it is already unlocked: both marks, the pop-up (when none is showing),
// the count, the file and HasNewAchievements.
void UnlockAchievement(std::uint8_t no, std::uint8_t playMode);

// Writes savedata/brimax.rlt; on failure shows "リザルトファイルの書込に失敗しました。".
bool SaveResultsFile();
// Every field of the file := 0.
void ResetResults();
// False when AchievementCount > 40 or any non-zero mark is not its expected value.
bool ValidateResults();
void UpdateNewAchievementFlag();
void ResetAchievementIconFrames();

enum class TResultsLoad { Missing, ReadFailed, Valid, Regenerated };
// Start-up reading of the results file (see the game's start-up order).
TResultsLoad ReadResultsAtStartup();
