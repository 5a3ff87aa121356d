/*
 * Chooses one of Varro's three banners from a single random draw. Outside normal play the draw
 * decides alone. In normal play the digit keys can replace the draw, and the marks in the results
 * file decide how far the unlocking has gone. The chosen banner is marked before
 * ChooseClearBanner4 dispatches to it.
 */
#include "clear/varro_banner_choice.h"

#include "clear/banners4.h"
#include "files/check_table.h"
#include "files/results.h"
#include "platform/keys.h"
#include "services/frame.h"
#include "services/main_unit.h"

namespace {

bool Seen(TBanner4 b) { return MarkIsSet(mlClearVariant4, b); }

// The first showing of a banner is remembered at once, before it plays.
void Remember(TBanner4 b) { RememberResultMark(mlClearVariant4, b); }

}  // namespace

TBanner4 ChooseBanner4() {
  int r = static_cast<int>(static_cast<long double>(NextRandom()) * 105.0L);
  // Outside normal play no key is read and no mark is read or written.
  if (MainUnit.PlayMode != pmNormal) {
    if (r > 75) return bn4C;
    if (r > 40) return bn4B;
    return bn4A;
  }
  // Key 1 forces r to 0 (A), key 2 to 50 (B once A is seen) and key 3 to 100 (C once B is seen).
  // When several digits are held, the lowest one wins.
  if (plat::QueryKey(plat::vk::Digit(1)))
    r = 0;
  else if (plat::QueryKey(plat::vk::Digit(2)))
    r = 50;
  else if (plat::QueryKey(plat::vk::Digit(3)))
    r = 100;
  TBanner4 chosen = bn4A;
  // For example, r = 60 with A seen gives B, and r = 90 with B unseen gives A rather than B,
  // because the second test needs r <= 75.
  if (r > 75 && Seen(bn4B))
    chosen = bn4C;
  else if (r > 40 && r <= 75 && Seen(bn4A))
    chosen = bn4B;
  Remember(chosen);
  return chosen;
}

void ChooseClearBanner4() {
  switch (ChooseBanner4()) {
    case bn4C: ShowClearBanner4C(); break;
    case bn4B: ShowClearBanner4B(); break;
    default: ShowClearBanner4A(); break;
  }
}
