#pragma once
// The game's levels in order, and the stage being played. Advance loads the next level
// beside the current one; Commit swaps it in.

#include <memory>
#include <string>
#include <vector>

namespace fw {

class C_Stage;

class C_LevelList {
public:
    // Reads the level list and loads the first level (1 in the game; level designers may
    // start further on). A first level past the list's end still loads.
    explicit C_LevelList(int firstLevel = 1);
    ~C_LevelList();
    C_LevelList(const C_LevelList&) = delete;
    C_LevelList& operator=(const C_LevelList&) = delete;

    // Loads the next level; false, loading nothing, past the last one.
    bool Advance();
    // Makes the level loaded by Advance current; nothing without one.
    void Commit();
    // The current level again, as it was when it was first loaded.
    void Reload();
    C_Stage* CurrentStage() const { return currentStage.get(); }

    int LevelCount() const { return levelCount; }
    int LevelNumber() const { return levelNumber; }
    bool HasPendingStage() const { return nextStage != nullptr; }

private:
    std::vector<std::string> levelNames;
    int levelCount = 1;  // levels 1 .. levelCount - 1 exist
    std::unique_ptr<C_Stage> currentStage;
    // Owned until committed, so an Advance that is never committed leaks nothing.
    std::unique_ptr<C_Stage> nextStage;
    int levelNumber = 1;
};

}  // namespace fw
