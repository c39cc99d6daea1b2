#pragma once
// Checks a stage's built map for what players see go wrong but the game cannot refuse:
// scenery cutting through the goal's ring and beam, two solids drawing the same face
// (the face flickers between them), and a first view with the map in front of the rig.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/ContentModel.h"
#include "tools/content/LevelSource.h"
#include "tools/content/Palette.h"

namespace tools {

struct StageProblem {
    std::string file;
    int line = 0;
    std::string what;
};

// A stage's map as the checks see it: its triangles, each tagged with its part.
struct StageMap {
    struct Triangle {
        fw::float3 p[3];
        uint32_t part;
        int material;
        fw::float4 colour;
    };
    std::vector<Triangle> triangles;
    PartLog parts;
};

// Fails on a map that does not build, with "file:line: why".
bool BuildStageMap(const LevelSource& level, const Palette& palette, StageMap& map,
                   std::string& error);

// Nothing of the map reaches into the space the goal's ring and beam are drawn in.
void CheckGoal(const LevelSource& level, const StageMap& map, std::vector<StageProblem>& out);
// No two parts have faces on one plane, facing the same way, overlapping with area.
void CheckFaces(const LevelSource& level, const StageMap& map, std::vector<StageProblem>& out);
// Nothing of the map stands between the camera's first eye and the rig. The first stage
// of a game drops the rig from high above the start instead of standing it there.
void CheckStartView(const LevelSource& level, const StageMap& map, bool firstStage,
                    std::vector<StageProblem>& out);

// One frame of a route played on the stage: where the camera's eye and the rig stood.
struct RouteFrame {
    uint64_t frame = 0;
    fw::float3 eye, rig;
};
// Frames in a row that make a fault along a route: an eye inside the map for a moment is a
// flicker a player barely sees; the rig hidden for half a second loses them the way.
constexpr int kEyeInsideFrames = 4;
constexpr int kRigHiddenFrames = 12;
// The view is crowded when this share of the middle of the picture is map this close to the
// eye (a tree the camera brushes past fills half the picture).
constexpr float kCrowdedShare = 0.33f;
constexpr float kCrowdedDistance = 4.0f;
constexpr int kCrowdedFrames = 12;
// Along a route played on the stage (its frames in order): the camera's eye never stays
// inside a solid, the map never stays between the eye and the rig, and nothing stays so
// close in front of the eye that it fills the middle of the picture.
void CheckRouteViews(const LevelSource& level, const StageMap& map,
                     const std::vector<RouteFrame>& route, std::vector<StageProblem>& out);

// All of them, on the map built from the level (the route's only with one).
bool CheckStage(const LevelSource& level, const Palette& palette, bool firstStage,
                const std::vector<RouteFrame>* route, std::vector<StageProblem>& out,
                std::string& error);

}  // namespace tools
