#pragma once
// The kinds of placed objects, one row each: the level file a kind is read from, how its
// records are built into objects, and where it stands in the passes of a frame. The stage,
// its world step, the level reader and the trace go through this table; none names a kind.
// A new kind is its class (a C_StageObject), its record in C_LevelData.h, its row here, and
// its row in the content tool's SourceObjectKinds (tools/content/LevelSource.cpp).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/stage/C_LevelData.h"
#include "game/stage/C_StageObject.h"

namespace fw {

// A built object of the stage by its id; nullptr when the level has no such object.
using C_FindObject = std::function<C_StageObject*(const C_ObjectId&)>;

struct C_StageObjectKind {
    const char* name;  // "fan": what links and tests call it
    const char* file;  // "Fan.txt", in the level's folder
    // The file's records into the level data (warnings included).
    void (*read)(std::string_view text, C_LevelData& level);
    // The kind's objects of a level, in level order.
    void (*build)(const C_LevelData& level, std::vector<std::unique_ptr<C_StageObject>>& out);
    // Once every kind is built: ties its objects to the ones they act on (nullptr for none).
    void (*link)(const C_LevelData& level, const C_FindObject& find);
    // Kinds are collided with in this order, lowest first (the rows' order breaks ties).
    int collideRank;
    // Drawn after the goal, in its light, rather than before it.
    bool inGoalLight;
    // The trace's key for its objects' values, in level order; nullptr for none.
    const char* traceKey;
};

// In the order the objects of a frame step, draw and appear in the trace.
const std::vector<C_StageObjectKind>& StageObjectKinds();

}  // namespace fw
