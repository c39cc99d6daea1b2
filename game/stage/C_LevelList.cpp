/*
 * Holds the stage being played and, between Advance and Commit, its successor; Advance counts up
 * and builds, and Commit destroys the old stage before moving the new one in.
 */
#include "game/stage/C_LevelList.h"

#include "game/stage/C_LevelReader.h"
#include "game/stage/C_Stage.h"

namespace fw {

C_LevelList::C_LevelList(int firstLevel) : levelNumber(firstLevel)
{
    std::vector<std::string> warnings;
    levelNames = ReadLevelNames(warnings);
    // Three names give 4, so Advance from level 3 returns false.
    levelCount = 1 + static_cast<int>(levelNames.size());
    currentStage = std::make_unique<C_Stage>(firstLevel);
}

C_LevelList::~C_LevelList() = default;

bool C_LevelList::Advance()
{
    ++levelNumber;
    if (levelNumber >= levelCount) return false;
    // Built while the current stage still holds the caches' shared models and sounds.
    nextStage = std::make_unique<C_Stage>(levelNumber);
    return true;
}

void C_LevelList::Reload()
{
    nextStage = std::make_unique<C_Stage>(levelNumber);
    Commit();
}

void C_LevelList::Commit()
{
    if (!nextStage) return;
    currentStage.reset();
    currentStage = std::move(nextStage);
}

}  // namespace fw
