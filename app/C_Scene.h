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
    virtual void Frame();
    // Adds the scene's own keys to the frame's trace line.
    virtual void WriteTrace(FwTraceRecord&) const {}
    // How long the last Frame's Update took, for the frame statistics.
    static double LastUpdateMs();
};

}  // namespace fw
