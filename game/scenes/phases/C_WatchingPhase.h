#pragma once
// A kept run shown again: it plays the run's own keys from the state the run began in, the
// stage's phases going by as they did, and marks the picture "REPLAY". Escape, or Space once
// the banner's prompt shows, goes back to the stage select.

#include <memory>

namespace fw {

class C_GameScene;
class C_MenuText;
struct FwBestRun;

class C_WatchingPhase {
public:
    C_WatchingPhase(C_GameScene& scene, const FwBestRun& run);
    ~C_WatchingPhase();
    C_WatchingPhase(const C_WatchingPhase&) = delete;
    C_WatchingPhase& operator=(const C_WatchingPhase&) = delete;

    // Before anything else of the frame; true when the player left (the scene is changing).
    bool Update(bool promptShown);
    void DrawTexts();

private:
    std::unique_ptr<C_MenuText> replayText;
    // Keys held as the run began count only once let go.
    bool escapeHeld = true, spaceHeld = true;
};

}  // namespace fw
