#pragma once
// The stage-wide wind: its direction (1..4), the force it puts on the player, and the
// short-lived streaks that show it around the player.

#include <cstddef>
#include <memory>
#include <vector>

#include "game/stage/C_Wind.h"
#include "math/FwMath.h"

namespace fw {

class C_Random;

class C_WindManager {
public:
    static constexpr int kMaxStreaks = 40;
    static constexpr int kSpawnOdds = 30;  // one frame in 30 spawns, on average

    // Streaks draw from random too, so it must outlive the manager.
    explicit C_WindManager(C_Random& random);
    C_WindManager(const C_WindManager&) = delete;
    C_WindManager& operator=(const C_WindManager&) = delete;
    ~C_WindManager();

    // Numbers above 4 are ignored; 0 and below are kept (and blow nothing).
    void SetDirection(int n);
    // 1 -> 2 -> 3 -> 4 -> 1.
    void NextDirection();
    int Direction() const { return direction; }
    // The force of the present direction; outside 1..4, the last one there was.
    float3 WindForce();

    // Once per frame: maybe one new streak in a box around the player, or, once there
    // are 40, all of them gone at once.
    void Spawn(float3 playerPosition);
    void UpdateStreaks();
    void DrawStreaks();

    // Read-only views for the trace and the tests.
    float3 Force() const { return force; }
    size_t StreakCount() const { return streaks.size(); }
    const C_Wind& Streak(size_t i) const { return *streaks[i]; }

private:
    C_Random& random;
    int direction = 3;
    float3 force;
    std::vector<std::unique_ptr<C_Wind>> streaks;
};

}  // namespace fw
