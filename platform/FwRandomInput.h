#pragma once
// Random but repeatable play for long runs: keys held for a while and mouse motion, drawn
// from a seeded generator of its own, so the same seed plays the same game. K comes now and
// then, so a long run goes through every stage and back to the title.

#include <cstdint>

#include "platform/FwInput.h"

namespace fw {

class FwRandomInput : public FwInputSource {
public:
    explicit FwRandomInput(uint64_t seed) : m_state(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
    FwInputState Next(uint64_t frame) override;

private:
    uint32_t Draw();  // the next 32 random bits
    bool Chance(uint32_t perThousand) { return Draw() % 1000 < perThousand; }
    int Between(int lo, int hi) { return lo + static_cast<int>(Draw() % (hi - lo + 1)); }

    uint64_t m_state;
    uint64_t m_changeAt = 0;
    FwInputState m_held;
};

}  // namespace fw
