#pragma once
// What every kind of placed object is to the stage: it steps each frame, may push the rig,
// may be collided with, draws itself and gives the trace its value. A kind of object is one
// row of the table in C_StageObjectKinds.h; the stage and its world step know no kind.

#include <optional>

#include "game/stage/C_Object.h"
#include "math/FwMath.h"

namespace fw {

class C_Player;
class C_RayCaster;
class C_Switch;
class C_WindManager;

// What the objects of a stage act on in a frame.
struct C_StageContext {
    C_Player& player;
    C_WindManager& wind;
};

class C_StageObject : public C_Object {
public:
    virtual ~C_StageObject() = default;

    // Once a frame, before any object pushes the rig.
    virtual void Step(C_StageContext& context) = 0;
    // Its force on the rig, after every object has stepped.
    virtual void Push(C_Player&) {}
    // Whether the rig was in this object's wind column, for objects that blow one; the stage
    // wind lifts a gliding rig only inside the first of them.
    virtual std::optional<bool> RigInWind() const { return std::nullopt; }
    // The rig against the object, after the map.
    virtual void Collide(C_Player&, C_RayCaster&) {}
    // Its value under its kind's trace key.
    virtual bool TraceValue() const { return false; }
    // An object a switch drives follows whether that switch is on; false for a kind that
    // cannot be driven.
    virtual bool DriveBy(const C_Switch&) { return false; }
};

// Objects are collided with only within reach of the rig's feet.
inline bool InReach(float3 feet, const float4x4& world)
{
    return Length(world.Translation() - feet) <= 5.0f;
}

}  // namespace fw
