/*
 * Produces one frame of input at a time by looking at the current scene and choosing a handler for
 * the title, a stage or the ending. In a stage, OnGame reads route steps until one has to wait or
 * presses Space, and Steer turns the current aim into mouse motion and W. The Space sent last
 * frame is remembered across all scenes, because a new press is only seen after a release.
 * StartLevel loads a fresh route whenever the stage number changes.
 */
#include "game/scenes/C_RoutePlayer.h"

#include <cmath>
#include <sstream>

#include "app/C_Camera.h"
#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/RayCast.h"
#include "game/scenes/C_EndingScene.h"
#include "game/scenes/C_GameScene.h"
#include "game/scenes/C_TitleScene.h"
#include "game/stage/C_LevelReader.h"
#include "game/stage/C_Stage.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

FwInputState Keys(bool space, bool forward = false, int dx = 0)
{
    FwInputState s;
    s.keys.Set(kKeySpace, space);
    s.keys.Set(kKeyW, forward);
    s.mouseDx = dx;
    return s;
}

// Brings a difference of angles to the shorter way round: 350 becomes -10, so the camera does not
// swing almost a full circle.
float Wrap180(float degrees)
{
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

}  // namespace

std::vector<C_RoutePlayer::Step> C_RoutePlayer::ParseRoute(const std::string& text)
{
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Everything from # on is a comment. Without one, find gives npos and substr keeps the
        // whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Step step;
        if (!(words >> step.verb)) continue;
        // Reading stops at the first word that is not a number; blank and comment-only lines never
        // get this far.
        for (float v; words >> v;) step.args.push_back(v);
        steps.push_back(step);
    }
    return steps;
}

FwInputState C_RoutePlayer::Next(uint64_t)
{
    FwInputState state;
    C_Scene* scene = GetGameSystem()->m_sceneManager.Current();
    if (auto* game = dynamic_cast<C_GameScene*>(scene))
        state = OnGame(*game);
    else if (auto* title = dynamic_cast<C_TitleScene*>(scene))
        state = OnTitle(*title);
    else if (auto* ending = dynamic_cast<C_EndingScene*>(scene))
        state = OnEnding(*ending);
    // Recorded after the handler has run, so during a handler it still tells what was sent the
    // frame before. In any other scene the empty state counts as a release.
    spaceHeldLastFrame = state.keys.Has(kKeySpace);
    return state;
}

FwInputState C_RoutePlayer::OnTitle(const C_TitleScene& title)
{
    // Back on the title after a game: the run is over.
    if (startedGame) {
        if (title.Starting()) return {};
        if (!repeat) {
            finished = true;
            return {};
        }
        // Once more from the start, for runs far longer than one game.
        startedGame = false;
        // Forgetting the level makes OnGame load the route again, even if the new game opens on
        // the stage last played.
        level = 0;
        confirmed = false;
    }
    if (title.Starting()) return {};
    // A press counts once Space has been seen up.
    return Keys(!spaceHeldLastFrame);
}

FwInputState C_RoutePlayer::OnEnding(const C_EndingScene& ending)
{
    // Back to the title as a player would: Space once the prompt shows.
    if (ending.Leaving() || ending.PressAlpha() <= 0 || spaceHeldLastFrame) return {};
    return Keys(true);
}

FwInputState C_RoutePlayer::OnGame(const C_GameScene& game)
{
    startedGame = true;
    const C_Stage* stage = game.Stage();
    if (!stage) return {};
    if (stage->LevelNumber() != level) StartLevel(stage->LevelNumber());
    if (game.StageCleared()) {
        // Confirm once, when the prompt shows, as a player would.
        if (confirmed || !game.PressShown() || spaceHeldLastFrame) return {};
        confirmed = true;
        return Keys(true);
    }
    // No keys are sent during the climb or a fall, and the route stands still: Waiting is not
    // called, so a frames count does not run down.
    if (game.GoalReached() || game.Falling()) return {};
    // Steps that only change the steering take no time, so several can run within one frame. The
    // loop ends at a wait, a Space or the end of the route.
    while (!Waiting(game)) {
        // A finished route keeps its last steering, so the rig goes on towards the final aim
        // unless a stop came after it.
        if (nextStep >= route.size()) return Steer(game, false);
        const Step& step = route[nextStep++];
        auto arg = [&](size_t i) { return i < step.args.size() ? step.args[i] : 0.0f; };
        if (step.verb == "to") {
            aim = {arg(0), 0, arg(1)};
            steering = true;
        } else if (step.verb == "stop") {
            steering = false;
        } else if (step.verb == "space") {
            // The rig reads Space on its edge: let go first if it was held.
            if (spaceHeldLastFrame) {
                // Puts the step back and sends a frame without Space, so two space steps in a row
                // become press, release, press.
                --nextStep;
                return Steer(game, false);
            }
            return Steer(game, true);
        } else if (step.verb == "frames") {
            // Points into route, so route must not change while a step is waiting; StartLevel,
            // which replaces it, clears the pointer too.
            waiting = &step;
            framesLeft = static_cast<int>(arg(0));
        } else {
            waiting = &step;  // near, landed, above
        }
    }
    return Steer(game, false);
}

bool C_RoutePlayer::Waiting(const C_GameScene& game)
{
    if (!waiting) return false;
    const float3 p = game.Player().Position();
    const auto arg = [&](size_t i) { return i < waiting->args.size() ? waiting->args[i] : 0.0f; };
    // A verb not listed below keeps this value and passes at once instead of holding the rig for
    // good.
    bool done = true;
    // With "frames 3" the checks see 3, 2 and 1 and hold for three frames; the fourth sees 0 and
    // goes on. For near, only the horizontal distance to the last aim counts, not height.
    if (waiting->verb == "frames")
        done = framesLeft-- <= 0;
    else if (waiting->verb == "near")
        done = Length(float3{aim.x - p.x, 0, aim.z - p.z}) < arg(0);
    else if (waiting->verb == "landed")
        done = game.Player().Grounded();
    else if (waiting->verb == "above")
        done = p.y >= arg(0);
    if (done) waiting = nullptr;
    return !done;
}

FwInputState C_RoutePlayer::Steer(const C_GameScene& game, bool space)
{
    if (!steering) return Keys(space);
    // Turn the camera to face the aim; W then walks that way.
    const float3 p = game.Player().Position();
    const float wanted = YawOfDirection(aim.x - p.x, aim.z - p.z);
    const float turn = Wrap180(wanted - game.Camera().GetYaw());
    // Converts degrees to whole mouse counts. The turn is worked out afresh each frame, so what
    // rounding leaves over does not pile up.
    const int dx = static_cast<int>(std::lround(turn / C_Camera::kSensitivity));
    return Keys(space, true, dx);
}

// Clears all progress through the old route, including the steering, so a new stage begins with
// the rig standing still until its own route says otherwise.
void C_RoutePlayer::StartLevel(int number)
{
    level = number;
    std::vector<unsigned char> bytes;
    FwReadWholeFile(LevelFilePath(number, "Route.txt"), bytes);
    route = ParseRoute(std::string(bytes.begin(), bytes.end()));
    nextStep = 0;
    confirmed = false;
    waiting = nullptr;
    framesLeft = 0;
    steering = false;
}

}  // namespace fw
