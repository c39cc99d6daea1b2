#pragma once
// The game's one random sequence: a linear congruential generator that is never
// reseeded, so every run of the game sees the same winds. The game scene owns one
// per game; everything that draws from it shares that one.

#include <cstdint>

namespace fw {

class C_Random {
public:
    static constexpr int kMax = 0x7fff;

    // The game always starts from 1; tests may start anywhere in the sequence.
    explicit C_Random(uint32_t startState = 1) : state(startState) {}

    // The next value, 0 .. kMax.
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fffu);
    }
    // The remainder of the next value divided by k.
    int Next(int k) { return Next() % k; }

    uint32_t State() const { return state; }

private:
    uint32_t state;
};

}  // namespace fw
