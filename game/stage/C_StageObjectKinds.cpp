#include "game/stage/C_StageObjectKinds.h"

#include "game/stage/C_Fan.h"
#include "game/stage/C_LevelReader.h"
#include "game/stage/C_Switch.h"
#include "game/stage/C_WindSwitch.h"

namespace fw {

namespace {

using Objects = std::vector<std::unique_ptr<C_StageObject>>;

void BuildSwitches(const C_LevelData& level, Objects& out)
{
    for (const C_SwitchRecord& s : level.switches)
        out.push_back(std::make_unique<C_Switch>(s.position, s.on));
}

void LinkSwitches(const C_LevelData& level, const C_FindObject& find)
{
    for (size_t i = 0; i < level.switches.size(); ++i) {
        auto* driver = static_cast<C_Switch*>(find({"switch", static_cast<int>(i)}));
        for (const C_ObjectId& id : level.switches[i].drives)
            if (C_StageObject* driven = find(id)) driver->Drive(*driven);
    }
}

void BuildWindSwitches(const C_LevelData& level, Objects& out)
{
    for (const C_WindSwitchRecord& w : level.windSwitches)
        out.push_back(std::make_unique<C_WindSwitch>(w.position));
}

void BuildFans(const C_LevelData& level, Objects& out)
{
    for (const C_FanRecord& f : level.fans)
        out.push_back(std::make_unique<C_Fan>(f.position, f.length, f.yaw, f.pitch));
}

}  // namespace

// Switches step before the fans they drive. The rig meets fans first, then switches, then wind
// switches: each probe starts where the one before left it. Fans and their glowing columns
// are drawn after the goal, in its light.
const std::vector<C_StageObjectKind>& StageObjectKinds()
{
    static const std::vector<C_StageObjectKind> kinds = {
        {"switch", "Switch.txt",
         [](std::string_view text, C_LevelData& level) {
             level.switches = ParseSwitches(text, level.warnings);
         },
         BuildSwitches, LinkSwitches, 1, false, "switches"},
        {"windswitch", "WindSwitch.txt",
         [](std::string_view text, C_LevelData& level) {
             level.windSwitches = ParseWindSwitches(text, level.warnings);
         },
         BuildWindSwitches, nullptr, 2, false, nullptr},
        {"fan", "Fan.txt",
         [](std::string_view text, C_LevelData& level) {
             level.fans = ParseFans(text, level.warnings);
         },
         BuildFans, nullptr, 0, true, "fans_in_wind"},
    };
    return kinds;
}

}  // namespace fw
