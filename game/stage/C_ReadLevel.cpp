// Reading a whole level goes through the table of kinds, which builds objects; it is kept
// apart from the text readers of C_LevelReader.cpp so that their fuzzer links without them.
#include <string>
#include <vector>

#include "game/stage/C_LevelReader.h"
#include "game/stage/C_StageObjectKinds.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

std::string PathIn(const std::string& root, int number, const char* file)
{
    return root + LevelFilePath(number, file);
}

// The text of a level file; a missing one is named in the warnings.
bool ReadLevelFile(const std::string& path, const char* file, std::string& text,
                   std::vector<std::string>& warnings)
{
    std::vector<unsigned char> bytes;
    if (!FwReadWholeFile(path, bytes)) {
        warnings.push_back(std::string(file) + ": missing");
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

void LinkByPosition(C_LevelData& level)
{
    for (size_t i = 0; i < level.switches.size() && i < level.fans.size(); ++i)
        level.switches[i].drives = {{"fan", static_cast<int>(i)}};
}

C_LevelData ReadLevel(int number, const std::string& root)
{
    C_LevelData level;
    auto& w = level.warnings;
    std::string text;
    for (const C_StageObjectKind& kind : StageObjectKinds())
        if (ReadLevelFile(PathIn(root, number, kind.file), kind.file, text, w))
            kind.read(text, level);
    LinkByPosition(level);
    if (ReadLevelFile(PathIn(root, number, "PlayerPos.txt"), "PlayerPos.txt", text, w))
        ParsePosition(text, "PlayerPos.txt", level.playerStart, w);
    if (ReadLevelFile(PathIn(root, number, "Goal.txt"), "Goal.txt", text, w))
        ParsePosition(text, "Goal.txt", level.goal, w);
    if (ReadLevelFile(PathIn(root, number, "DeathLine.txt"), "DeathLine.txt", text, w))
        ParseDeathLine(text, level.deathLine, w);
    if (ReadLevelFile(PathIn(root, number, "WindNo.txt"), "WindNo.txt", text, w))
        ParseWindNo(text, level.windNo, w);
    return level;
}

}  // namespace fw
