// Which kinds of a drag's data a program keeps: those it takes, in the order
// the source offered them, at most three; an atom nobody made is just not
// one of them.
#include <gtest/gtest.h>

#include "platform/x_drops.h"

namespace {

TEST(XDrops, KeepsTheKindsTakenInTheOrderOffered) {
  constexpr unsigned long kUris = 301, kText = 302, kUtf8 = 303, kImage = 400, kNeverMade = 0x1FFFFFF0;
  const std::vector<unsigned long> taken = {kUris, kText, kUtf8, 304};
  struct {
    const char* what;
    std::vector<unsigned long> offered;
    std::array<unsigned long, 3> kept;
  } const table[] = {
      {"a file list", {kUris}, {kUris, 0, 0}},
      {"nothing taken", {kImage, kNeverMade}, {0, 0, 0}},
      {"an atom nobody made beside a file list", {kNeverMade, kUris, kNeverMade}, {kUris, 0, 0}},
      {"the source's order", {kUtf8, kImage, kText, kUris}, {kUtf8, kText, kUris}},
      {"at most three", {kUris, kText, kUtf8, 304}, {kUris, kText, kUtf8}},
      {"each once", {kText, kText, kUris}, {kText, kUris, 0}},
      {"no kind (0) is no kind", {0, kUris}, {kUris, 0, 0}},
      {"none offered", {}, {0, 0, 0}},
  };
  for (const auto& row : table) EXPECT_EQ(plat::KeptDropKinds(row.offered, taken), row.kept) << row.what;
}

}  // namespace
