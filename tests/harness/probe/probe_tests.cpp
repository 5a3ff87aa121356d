// The tests that tests/harness runs by name, one kind of ending each: one
// passes, one skips, one fails, and one for each need finds it missing.
#include <gtest/gtest.h>

#include "support/needs.h"

namespace {

TEST(Probe, Passes) { SUCCEED(); }

TEST(Probe, Skips) { GTEST_SKIP() << "skipped on purpose"; }

TEST(Probe, Fails) { FAIL() << "failed on purpose"; }

TEST(Probe, MissesData) { BRIMAX_MISSING(harness::Need::Data) << "the data is missing on purpose"; }

TEST(Probe, MissesDisplay) { BRIMAX_MISSING(harness::Need::Display) << "the display is missing on purpose"; }

}  // namespace
