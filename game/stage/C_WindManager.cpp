#include "game/stage/C_WindManager.h"

#include "game/stage/C_Random.h"

namespace fw {

C_WindManager::C_WindManager(C_Random& random) : random(random) {}

C_WindManager::~C_WindManager() = default;

void C_WindManager::SetDirection(int n)
{
    if (n <= 4) direction = n;
}

void C_WindManager::NextDirection()
{
    ++direction;
    if (direction == 5) direction = 1;
}

float3 C_WindManager::WindForce()
{
    if (const WindDirectionInfo* info = WindDirectionOf(direction)) force = info->force;
    return force;
}

void C_WindManager::Spawn(float3 playerPosition)
{
    if (random.Next(kSpawnOdds) > 0) {
        if (streaks.size() >= kMaxStreaks) streaks.clear();
        return;
    }
    // Drawn in this order, each its own statement: the sequence is part of the game.
    const int ox = random.Next(40) - 20;
    const int oy = random.Next(20) - 10;
    const int oz = random.Next(20) - 10;
    const float3 at{playerPosition.x + static_cast<float>(ox),
                    playerPosition.y + static_cast<float>(oy),
                    playerPosition.z + static_cast<float>(oz)};
    streaks.push_back(std::make_unique<C_Wind>(direction, at, random));
}

void C_WindManager::UpdateStreaks()
{
    for (auto& streak : streaks) streak->Update(direction);
}

void C_WindManager::DrawStreaks()
{
    // One additive bracket for all of them: the alpha blend each streak sets after
    // itself would be replaced by the next one's additive blend before any pixel saw it.
    const C_Wind* last = nullptr;
    for (const auto& streak : streaks) {
        if (!streak->CanShow()) continue;
        if (!last) streak->BeginDraw();
        streak->DrawRibbon();
        last = streak.get();
    }
    if (last) last->EndDraw();
}

}  // namespace fw
