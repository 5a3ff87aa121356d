/*
 * Holds the tip of each built-in stage and draws the hint band. SetStageHint works out which
 * stage's tip applies and copies it into MainUnit.HintText only when that number falls inside the
 * table. Then, if the band is shown, it paints the grey strip and places the text with HintTextX.
 * HintTextX measures the text in Shift-JIS bytes through ShiftJisLength, so centring depends on
 * the CP932 width rather than on the UTF-8 length.
 */
#include "frontend/hints.h"

#include "platform/sjis.h"
#include "shell/draw.h"
#include "shell/main_unit.h"
#include "shell/overlay.h"
#include "stage/model/stage_model.h"

const std::array<std::string_view, kStageHintCount> StageHints = {
    "最初にどかしたバルーンを、最後は足場にする　★",
    "オブジェを置いて、流されないようにストッパーにする　★",
    "バルーンもジャンプ台も２箇所で活用する　★",
    "空中で振り向いてストッパーを配置　★",
    "ジャンプ台を落としたら、再度切り替えて梯子の道を確保　★",
    "切替でバルーンを落として、スイッチ用の足場を作る　★★",
    "スイッチがＯＮブロックに挟まれないよう｢切替封じ｣　★★",
    "オブジェを積み上げてスイッチの落下道をキープ　★★★★",
    "戻り道をなくさないように気を付けて、真中上の鍵を取得　★",
    "右の反転後に左を攻略、左右ともに上下に２往復する　★★",
    "切り替えてすぐに持ち運べば、落下物の下を潜れる　★★★",
    "鍵の取得に使ったバルーンは、巡り巡って左下へ　★★★★",
    "焦らずに、鍵を取る度に方向転換　★",
    "オブジェをワープに引っ掛ければ、アイスで滑らない　★★",
    "一発台を｢効果封印｣して、オブジェ止めの上に道を作る　★★",
    "バルーンは一度右に運んで、一発台を窪みに落とす　★★",
    "窪みにオブジェを集めて、一発台や右へのルートを確保　★★",
    "スイッチと反転は複数回使えるように戻り道を作る　★★",
    "上昇止めに使ったバルーンの上に、最後は積み上げる　★★★",
    "バルーンを敷き詰めた先に、ジャンプ台の戻り道　★★★",
    "頭上のオブジェで切替封じ後、２つ纏めてリフトで上へ　★★",
    "一発台を壊さず使い、オブジェを右上から右下へ　★★★★★",
    "頭に乗せて運んで、縄梯子の上に｢置き去り｣　★★★",
    "赤リフトと一発台で、３箇所の｢切替封じ｣　★★★★",
    "反時計回りに外から中、帰りは｢効果封印｣で逆回り　★★★",
    "バルーン2つ、ジャンプ台1つをゴールへの道として準備　★★",
    "高さ２段の階段を組み、ジャンプ台を右上段へ戻す　★★★★",
    "避けられるボールを最後に取って、右上でバリア解除　★★",
    "全てのオブジェを積み重ねて、リフトで運ぶ　★★★",
    "バルーン２つを上に運んで、重ねて｢置き去り｣　★★★★★",
    "持上オブジェで梯子を抜けて、一段高く｢置き去り｣　★★★★",
    "通路を塞ぐバルーンは青リフトで受け止める　★★",
    "バルーンと一発台を敷き詰めて、ジャンプ台を左側へ　★★",
    "スイッチの切替は、下から上へ順番に　★★",
    "ジャンプ台を右側に運んで、高い箇所の牢屋を潜る　★★★★",
    "最初に右の台で左ボール、最後に左の台で右の鍵　★★★★★",
    "押しっ放しの先行入力で成功率アップ　★",
    "｢斜め移動兼頭上アイテム取得｣で距離を詰める　★★",
    "ハンドルの対象を選んでおき、素早く落下物を拾う　★★",
    "スイッチ替えて空中歩行、バリアを消して空中ジャンプ　★★",
    "リフトをストッパーにして、ワープゾーン下に潜り込む　★★",
    "バルーンをワープゾーンの隣に置いて、右への道を確保　★★",
    "鍵と反転の場所に行くときに、縄梯子を犠牲にしない　★★★",
    "一発台をうまく使って、ワープを複数回使用する　★★★",
    "右下を｢切替封じ｣でずらして、台を置く足場にする　★★★",
    "一発台で左下のボールを取得して、右に戻って反転　★★★★",
    "反転は右、左、右、左の順で、全て別の場所から発動　★★",
    "真中にオブジェを積んで、持上げ用の足場にする　★★★",
    "一発台でボールを取得し、バルーンを右回りに鍵下へ　★★★",
    "｢効果封印｣を利用して、切り替えと反転を可能に　★★★★★",
    "コンベアの真中にバルーンを積んで、戻り道を作る　★★",
    "｢切替封じ｣と高い場所での｢置き去り｣で、台を梯子に　★★★",
    "｢切替封じ」を用いて、運搬用の通路を作る　★★★",
    "右下の問題は、一発台を使わずに解決させる　★★★★★",
    "　 THANK YOU FOR PLAYING!　★",
};

// Counts the bytes of the text's CP932 form, since the band's font is 8 pixels per Shift-JIS byte;
// a fullwidth character is 3 bytes in UTF-8 but 2 here.
int ShiftJisLength(std::string_view text) {
  if (auto sjis = plat::Utf8ToCp932(text)) return static_cast<int>(sjis->size());
  // A character with no Shift-JIS form (only a text that came from a broken
  // file holds one): count one byte for ASCII, two for anything else.
  int n = 0;
  // Continuation bytes (10xxxxxx) add nothing, so each multibyte UTF-8 character counts once as 2:
  // "éa" (C3 A9 61) gives 2 + 0 + 1 = 3.
  for (unsigned char c : text) {
    if (c < 0x80) n += 1;
    else if ((c & 0xC0) != 0x80) n += 2;
  }
  return n;
}

int HintTextX(std::string_view text) {
  if (text.empty()) return kNoHintX;
  // Centres on x 320: half of 8 pixels per byte is 4, so a 10-byte text starts at 280 and a
  // 60-byte one at 80.
  return 320 - 4 * ShiftJisLength(text);
}

void SetStageHint() {
  auto& M = MainUnit;
  const auto& S = Stage;
  int stage = S.StageNo;
  if (S.StageNo == FileStageNo && M.FileLoaded == 0) stage = M.SavedStageNo;
  // A number outside 0..54 leaves HintText untouched, so whatever text it already holds (such as a
  // stage file's own phrase) is what the band shows.
  if (stage >= 0 && stage < kStageHintCount) M.HintText = std::string(StageHints[stage]);

  if (M.HintShown == 1 || M.PlayMode == pmReplay) {
    DrawBox(plat::Rgb(75, 75, 75), bsSolid, pmCopy, 0, kHintBandTop, 640, kHintBandBottom);
    // The fallback text is drawn at HintTextX of the still-empty HintText, which is the fixed
    // kNoHintX, not a width measured from "No Hint".
    const std::string_view text = M.HintText.empty() ? std::string_view(kNoHintText)
                                                     : std::string_view(M.HintText);
    DrawOutlinedText(kHintTextSize, plat::kWhite, plat::Rgb(50, 50, 50),
                     static_cast<float>(HintTextX(M.HintText)), kHintTextY, text);
  }
}
