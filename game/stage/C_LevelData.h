#pragma once
// One level as its files describe it, before the stage turns it into objects.

#include <string>
#include <vector>

#include "math/FwMath.h"

namespace fw {

// The wind column of a fan has 50 flags, so 49 segments at most.
constexpr int kMaxFanLength = 49;
// Used when a level has no DeathLine.txt: far below any map.
constexpr float kDefaultDeathLine = -1000.0f;
// Used when a level has no usable WindNo.txt: the wind's direction at the start of a game.
constexpr int kDefaultWindNo = 3;

struct C_FanRecord {
    float3 position;
    int length = 0;   // wind segments, 0..kMaxFanLength
    float yaw = 0;    // degrees about y
    float pitch = 0;  // degrees about x, applied before the yaw
};

struct C_SwitchRecord {
    float3 position;
    bool on = false;  // only an initial state of exactly 1 starts on
};

struct C_WindSwitchRecord {
    float3 position;
};

struct C_LevelData {
    std::vector<C_FanRecord> fans;  // fan i follows switch i
    std::vector<C_SwitchRecord> switches;
    std::vector<C_WindSwitchRecord> windSwitches;
    float3 playerStart;
    float3 goal;
    float deathLine = kDefaultDeathLine;
    // 1 +x, 2 -z, 3 -x, 4 +z; above 4 the wind keeps its direction.
    int windNo = kDefaultWindNo;
    // Missing, short or unreadable files, for the people who make levels.
    std::vector<std::string> warnings;
};

}  // namespace fw
