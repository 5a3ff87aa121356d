// The stage hints (which stage's tip applies, the band and where its text
// starts) and the stage music (the track of each MusicNo, Varro's own track,
// and no change for a number past the table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/hints.h"
#include "frontend/stage_music.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "title_fixture.h"

namespace titletest {
namespace {

class HintTest : public TitleTest {
 protected:
  // The band's records of one call: the box, then the text's last pass.
  std::vector<plat::DrawRecord> Band() {
    // Logging runs only around the single call, so the records hold exactly what SetStageHint
    // drew; an empty result means no band.
    plat::EnableDrawLog();
    SetStageHint();
    plat::DisableDrawLog();
    return plat::DrawLog.Records;
  }
};

TEST_F(HintTest, TheHintOfTheStageThatApplies) {
  struct Case {
    const char* what;
    int stageNo, saved, fileLoaded;
    std::string before, after;
  };
  // A phrase put into HintText beforehand, so each case shows whether SetStageHint keeps it or
  // replaces it.
  const std::string kept = "ファイルの一言";
  // A file stage with nothing loaded takes the hint of SavedStageNo (12 here). With FileLoaded
  // set, the HintText already there stays, even when it is empty.
  const Case cases[] = {
      {"first stage", 0, 9, 0, kept, std::string(StageHints[0])},
      {"last built-in", 54, 9, 0, kept, "　 THANK YOU FOR PLAYING!　★"},
      {"file stage, nothing loaded: the stage left behind", FileStageNo, 12, 0, kept, std::string(StageHints[12])},
      {"file stage from a file: its own phrase", FileStageNo, 12, 1, kept, kept},
      {"file stage with an empty phrase", FileStageNo, 12, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage.StageNo = static_cast<std::uint8_t>(c.stageNo);
    MainUnit.SavedStageNo = static_cast<std::uint8_t>(c.saved);
    MainUnit.FileLoaded = static_cast<std::uint8_t>(c.fileLoaded);
    MainUnit.HintText = c.before;
    MainUnit.HintShown = 0;
    // With HintShown at 0 nothing is drawn, yet the call still settles HintText.
    EXPECT_TRUE(Band().empty());  // no band without H
    EXPECT_EQ(MainUnit.HintText, c.after);
  }
  EXPECT_EQ(StageHints[21], "一発台を壊さず使い、オブジェを右上から右下へ　★★★★★");
}

// Each case sets the stage, FileLoaded, PlayMode, HintShown and HintText, then checks whether a
// band is drawn and what text it holds. The text's x works out as 320 - 4 × its Shift-JIS byte
// count: "x" is 1 byte, giving 316; "No Hint" is 7, giving 292; the 27 full-width characters are
// 54 bytes, giving 104; the closing line is 29 bytes, giving 204.
TEST_F(HintTest, BandShowsAfterHOrForAReplayWithTheTextCentredByShiftJisBytes) {
  struct Case {
    const char* what;
    int stageNo;
    int playMode, shown;
    std::string phrase;
    bool band;
    std::string text;
    int x;
  };
  // Each of these characters is two bytes, so the phrase is 54 bytes.
  const std::string full27 = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひ";  // 54 bytes
  const Case cases[] = {
      {"H pressed", 54, pmNormal, 1, "", true, "　 THANK YOU FOR PLAYING!　★", 204},
      {"27 full-width characters", FileStageNo, pmNormal, 1, full27, true, full27, 104},
      {"half-width brackets count one byte", FileStageNo, pmNormal, 1, "｢ab｣", true, "｢ab｣", 304},
      {"empty phrase", FileStageNo, pmNormal, 1, "", true, "No Hint", 292},
      {"a replay shows it without H", FileStageNo, pmReplay, 0, "x", true, "x", 316},
      {"a demo does not", FileStageNo, pmDemo, 0, "x", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage.StageNo = static_cast<std::uint8_t>(c.stageNo);
    MainUnit.FileLoaded = 1;
    MainUnit.PlayMode = static_cast<std::uint8_t>(c.playMode);
    MainUnit.HintShown = static_cast<std::uint8_t>(c.shown);
    MainUnit.HintText = c.phrase;
    const auto records = Band();
    // A demo with HintShown at 0 draws nothing, while a replay draws the band without H.
    if (!c.band) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].primitive, "DrawBox");
    // The box spans the whole 640-pixel width, from y 198 to 217, and comes before every text
    // pass.
    EXPECT_EQ(records[0].args, (std::vector<int>{0, 198, 640, 217}));
    EXPECT_EQ(records[0].colour, plat::Rgb(75, 75, 75));
    std::vector<plat::DrawRecord> texts;
    for (const auto& r : records)
      if (r.primitive == "DrawText") texts.push_back(r);
    // The first four passes draw the dark outline; only the fifth, in white, carries the text and
    // position that are checked.
    ASSERT_EQ(texts.size(), 5u);  // four outline passes, then the text
    EXPECT_EQ(texts[0].colour, plat::Rgb(50, 50, 50));
    EXPECT_EQ(texts[4].colour, plat::kWhite);
    EXPECT_EQ(texts[4].text, c.text);
    EXPECT_EQ(texts[4].args, (std::vector<int>{c.x, 200}));
    EXPECT_EQ(texts[4].size, 16);  // 12 points
  }
}

class StageMusicTest : public TitleTest {};

// StageMusicTrack picks a track from CharacterNo and Attr.MusicNo. An empty name marks a number
// the table does not cover.
TEST_F(StageMusicTest, TrackOfEachStageAndVarrosOwn) {
  struct Case {
    int character, musicNo;
    const char* track;
  };
  // Character 4 gets the same track for any MusicNo, even 200. For the other characters, MusicNo
  // 22 and 255 give no track.
  const Case cases[] = {
      {0, 0, "hushigina.mid"},
      {1, 5, "waltz.mid"},
      {2, 10, "jumping_star.mid"},
      {3, 21, "mizutama.mid"},
      {4, 0, "michikusa.mid"},
      {4, 200, "michikusa.mid"},
      {0, 22, ""},
      {1, 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.character << "/" << c.musicNo);
    Stage.CharacterNo = static_cast<std::uint8_t>(c.character);
    Stage.Attr.MusicNo = static_cast<std::uint8_t>(c.musicNo);
    EXPECT_EQ(StageMusicTrack(), c.track);
  }
}

// WatchTrack sets the track the fixture treats as loaded. MusicState becomes 2 when the track
// asked for is that one.
TEST_F(StageMusicTest, PlayStageMusicAsksForTheTrackOrLeavesTheMusicAlone) {
  Stage.CharacterNo = 4;
  Stage.Attr.MusicNo = 3;
  WatchTrack("michikusa.ogg");
  PlayStageMusic();
  EXPECT_EQ(Music.MusicState, 2);  // the track asked for is the one loaded

  // With no track, PlayStageMusic asks for nothing, so MusicState and CurrentMusicFile keep their
  // earlier values.
  Stage.CharacterNo = 0;
  Stage.Attr.MusicNo = 22;
  WatchTrack("brimax.ogg");
  PlayStageMusic();
  EXPECT_EQ(Music.MusicState, 9);  // not even asked
  EXPECT_EQ(Music.CurrentMusicFile, "brimax.ogg");
}

}  // namespace
}  // namespace titletest
