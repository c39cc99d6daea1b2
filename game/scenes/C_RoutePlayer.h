#pragma once
// Plays the game the way a player would, by each stage's Route.txt: it looks at the rig
// and the camera after every frame and decides the keys and mouse motion of the next, so
// a recording of it replays exactly. It starts the game from the title once, confirms
// every stage-cleared display and the ending, and is finished when the game is back on the
// title.

#include <string>
#include <vector>

#include "math/FwMath.h"
#include "platform/FwInput.h"

namespace fw {

class C_EndingScene;
class C_GameScene;
class C_TitleScene;

class C_RoutePlayer : public FwInputSource {
public:
    // repeat: back on the title, start the game again instead of finishing.
    explicit C_RoutePlayer(bool repeat = false) : repeat(repeat) {}
    FwInputState Next(uint64_t frame) override;
    bool Finished() const override { return finished; }

    // One step of a route line ("to 0 25", "near 10.5", "space", "landed", ...).
    struct Step {
        std::string verb;
        std::vector<float> args;
    };
    static std::vector<Step> ParseRoute(const std::string& text);

private:
    FwInputState OnTitle(const C_TitleScene& title);
    FwInputState OnGame(const C_GameScene& game);
    FwInputState OnEnding(const C_EndingScene& ending);
    FwInputState Steer(const C_GameScene& game, bool space);
    void StartLevel(int level);
    // True while the current waiting step still holds the rig.
    bool Waiting(const C_GameScene& game);

    bool repeat = false;
    bool startedGame = false;
    bool finished = false;
    bool spaceHeldLastFrame = false;
    bool confirmed = false;  // the stage-cleared display has had its Space
    int level = 0;
    std::vector<Step> route;
    size_t nextStep = 0;
    const Step* waiting = nullptr;
    int framesLeft = 0;
    bool steering = false;
    float3 aim;
};

}  // namespace fw
