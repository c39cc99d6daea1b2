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
    // draw false: the frame is played but not drawn (a loop catching up shows only the
    // last of the frames it owes). A drawn frame draws the world into the world's targets,
    // which Draw composites (FwDirect3D::CompositeWorld) before its 2D layer.
    virtual void Frame(bool draw = true);
    // Adds the scene's own keys to the frame's trace line.
    virtual void WriteTrace(FwTraceRecord&) const {}
    // How long the last Frame's Update took, for the frame statistics.
    static double LastUpdateMs();

protected:
    // What Frame clears the world to before PrepareCamera.
    float m_clearColour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace fw
