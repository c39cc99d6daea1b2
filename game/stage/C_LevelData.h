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

// A placed object of a level: its kind's name and its place in that kind's file.
struct C_ObjectId {
    std::string kind;
    int index = 0;
    bool operator==(const C_ObjectId& o) const { return kind == o.kind && index == o.index; }
};

struct C_SwitchRecord {
    float3 position;
    bool on = false;  // only an initial state of exactly 1 starts on
    // What it turns on and off. The level files link by position: switch i drives fan i.
    std::vector<C_ObjectId> drives;
};

struct C_WindSwitchRecord {
    float3 position;
};

struct C_LevelData {
    std::vector<C_FanRecord> fans;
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
