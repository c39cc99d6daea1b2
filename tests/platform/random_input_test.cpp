#include <gtest/gtest.h>

#include <vector>

#include "platform/FwRandomInput.h"

using namespace fw;

namespace {

std::vector<FwInputState> Play(uint64_t seed, int frames)
{
    FwRandomInput input(seed);
    std::vector<FwInputState> states;
    for (int f = 0; f < frames; ++f) states.push_back(input.Next(static_cast<uint64_t>(f)));
    return states;
}

}  // namespace

// A seed is a game: the same seed plays the same keys and mouse, another seed other ones,
// and over a long run every key the game reads comes up, held for a while, not flickering.
TEST(RandomInput, ASeedPlaysTheSameRandomGameEveryTime)
{
    const auto first = Play(7, 20000);
    EXPECT_EQ(Play(7, 20000), first);
    EXPECT_NE(Play(8, 20000), first);

    FwKeySet seen;
    int changes = 0, moved = 0;
    for (size_t f = 0; f < first.size(); ++f) {
        seen |= first[f].keys;
        if (first[f].mouseDx != 0) ++moved;
        if (f > 0 && !(first[f] == first[f - 1])) ++changes;
    }
    for (FwKey key : {kKeyW, kKeyA, kKeyS, kKeyD, kKeySpace, kKeyLShift, kKeyK})
        EXPECT_TRUE(seen.Has(key)) << "key " << key;
    EXPECT_GT(moved, 1000);
    EXPECT_GT(changes, 100);
    EXPECT_LT(changes, 20000 / 4);
}
