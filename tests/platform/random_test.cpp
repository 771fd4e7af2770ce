// The host's random source: the system's own unless a test seeds it, and then
// the same bytes for the same seed in every process.
#include <gtest/gtest.h>

#include <vector>

#include "host.h"
#include "host_control.h"

namespace {

std::vector<uint8_t> Draw(size_t n) {
    std::vector<uint8_t> b(n, 0);
    EXPECT_EQ(Host_RandomBytes(b.data(), b.size()), 0);
    return b;
}

TEST(RandomSource, SeededRepeatsItsSequenceAndSeedsDiffer) {
    Host_SeedRandom(true, 7);
    const std::vector<uint8_t> a = Draw(13), a2 = Draw(64);
    Host_SeedRandom(true, 7);
    EXPECT_EQ(Draw(13), a);
    EXPECT_EQ(Draw(64), a2) << "the sequence goes on the same";
    EXPECT_NE(std::vector<uint8_t>(a2.begin(), a2.begin() + 13), a) << "later draws are not the first again";
    Host_SeedRandom(true, 8);
    EXPECT_NE(Draw(13), a);
    Host_SeedRandom(false);
}

TEST(RandomSource, UnseededDrawsAreTheSystemsAndDiffer) {
    Host_SeedRandom(false);
    const std::vector<uint8_t> a = Draw(32), b = Draw(32);
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<uint8_t>(32, 0));
    // A seed used before does not come back unasked.
    Host_SeedRandom(true, 7);
    const std::vector<uint8_t> seeded = Draw(32);
    Host_SeedRandom(false);
    EXPECT_NE(Draw(32), seeded);
}

}  // namespace
