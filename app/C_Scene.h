#pragma once

namespace fw {

class FwTraceRecord;

// A screen of the game. Frame is the fixed per-frame routine; scenes override
// the other four.
class C_Scene {
public:
    virtual ~C_Scene() = default;
    virtual void Update() {}
    virtual void Draw() {}
    virtual void PrepareCamera() {}
    // A frame that is not drawn still moves the camera, as PrepareCamera would.
    virtual void PlaceCamera() {}
    // draw false: the frame is played but not drawn (a browser catching up shows only the
    // last of the frames it owes).
    virtual void Frame(bool draw = true);
    // Adds the scene's own keys to the frame's trace line.
    virtual void WriteTrace(FwTraceRecord&) const {}
    // How long the last Frame's Update took, for the frame statistics.
    static double LastUpdateMs();
};

}  // namespace fw
