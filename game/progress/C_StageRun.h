#pragma once
// A stage as a run against the clock: its time (game frames from the rig's first
// controllable frame to the goal, 16 ms each, so no machine plays it faster), the best time,
// the run being played (kept when it beats the best), and the best run's ghost racing the rig.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/FwProgress.h"
#include "platform/FwInput.h"

namespace fw {

class C_MenuText;
class C_Player;
class FwTraceRecord;

class C_StageRun {
public:
    C_StageRun();
    ~C_StageRun();

    // A stage begins: start is what its run needs to begin again exactly here. A watched run
    // (watched) is neither timed into the progress nor raced.
    void Start(int level, std::vector<float> start, const FwBestRun* watched = nullptr);
    // A stage reached by skipping to it (K): not timed, raced or kept; nor is the one left.
    void Skip(int level);
    // How the mouse turns the camera this frame: the player's settings, or the ones the
    // watched run was played with at this frame.
    FwRunLook Look() const;
    // After each frame of the stage: its keys and mouse, the rig as it stands, whether the
    // rig was controllable as the frame began, and whether the goal was touched in it. A
    // clear is kept at once.
    void Frame(const FwActionEvent& input, const C_Player& player, bool wasControllable,
               bool goalTouched);

    int Time() const { return m_time; }
    int Best() const { return m_best; }
    bool NewBest() const { return m_newBest; }
    // The ghost's pose this frame, or null.
    const std::vector<float>* Ghost() const;

    // The ghost, with the rig's models; in the world, before the world is composited.
    void DrawGhost(const C_Player& player) const;
    // The time in a corner while the stage is played.
    void DrawTimer() const;
    // The time, the best and NEW BEST under the stage-cleared banner, raised by offset.
    void DrawCleared(float offset) const;
    // "time", "best" and "ghost".
    void WriteTrace(FwTraceRecord& record) const;

    // Seconds with two decimals.
    static std::string Format(int frames);
    // Told when a watched run touches its goal, with the run as it was played here: a board
    // checks a kept run's claim so.
    static void OnWatchedGoal(std::function<void(const FwBestRun& played)> hook);

private:
    int m_level = 0;
    bool m_watching = false;
    bool m_skipped = false;
    std::vector<FwRunLook> m_watchedLooks;
    bool m_counting = false, m_stopped = false;
    int m_time = 0;
    int m_best = -1;
    bool m_newBest = false;
    bool m_notSaved = false;  // a better time the progress could not write
    int m_frame = 0;          // frames of the stage so far
    FwBestRun m_run;
    FwBestRun m_ghost;
    bool m_hasGhost = false;
    bool m_rival = false;  // the ghost is the world best's
    std::unique_ptr<C_MenuText> m_text;
};

}  // namespace fw
