#pragma once
// Who drives the frames: a plain loop on the desktop, the browser's animation frames on the
// web (a page may not block).

#include <functional>

namespace fw {

class FwClock;

struct FwFrameLoop {
    // One game frame, drawn or only played; false ends the run.
    std::function<bool(bool draw)> step;
    // After each frame: wait out the rest of its time when `wait` (never in a browser).
    std::function<void(bool wait)> pace;
    // After the last frame, until it says false: what the run still waits for (a browser's
    // answers come only between animation frames). Null: nothing. The desktop's finish waits
    // itself.
    std::function<bool()> linger;
    // Once, after the last frame.
    std::function<void()> finish;
    // Keep the designed 60 frames a second; unpaced runs go as fast as they can.
    bool paced = true;
    // False when nothing is ever drawn (the null renderer): a browser then plays an unpaced
    // run's frames in batches instead of one per animation frame.
    bool draws = true;
    // The desktop's time and sleep; null: the system clock.
    FwClock* clock = nullptr;
};

// On the desktop returns after finish; in a browser returns at once and the frames follow.
void FwRunFrameLoop(FwFrameLoop loop);

// The game's frame: the browser steps one per this many milliseconds that pass.
constexpr double kFwFrameMs = 16.0;
// After a stall (a tab in the background) the game goes on from where it was rather than
// racing through the time it missed; a machine that draws under 8 pictures a second plays
// slower rather than in leaps.
constexpr int kFwMostFramesPerCallback = 8;
// How long a browser's animation frame may spend on a batch of frames that draw nothing,
// so the page still answers between batches.
constexpr double kFwBatchMs = 12.0;

// The game frames an animation frame owes after `elapsedMs` more passed; `owedMs` carries
// the part of a frame left over to the next callback.
int FwFramesDue(double elapsedMs, double& owedMs);

// The desktop's loop. Paced, it keeps the game's time as the browser does: it sleeps until
// the next frame is due, and after a turn that ran long it plays the frames owed and draws
// only the last (FwFramesDue). A machine that keeps up plays and draws every frame, one
// per 16 ms. Unpaced, it plays and draws frame after frame.
void FwRunCatchUpLoop(FwFrameLoop& loop, FwClock& clock);

}  // namespace fw
