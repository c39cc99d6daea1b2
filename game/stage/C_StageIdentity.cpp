#include "game/stage/C_StageIdentity.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/C_LevelReader.h"
#include "game/stage/C_StageObjectKinds.h"
#include "platform/FwHash.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

class Hash {
public:
    void Add(std::string_view bytes) { m_value = FwHashBytes(bytes, m_value); }
    // Text ends with a zero byte, so that "ab" + "c" differs from "a" + "bc".
    void Add(const std::string& text) { Add(std::string_view(text.c_str(), text.size() + 1)); }
    // The file's name, whether it is there, and its bytes.
    void AddFile(const std::string& path)
    {
        std::vector<unsigned char> bytes;
        const bool there = FwReadWholeFile(path, bytes);
        Add(path);
        Add(std::string(there ? "+" : "-"));
        Add(std::to_string(bytes.size()));
        Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string Text() const { return FwHashText(m_value); }

private:
    uint64_t m_value = kHashStart;
};

}  // namespace

std::string StageIdentity(int number)
{
    if (number < 1 || number > ReadLevelCount()) return {};
    Hash hash;
    // Each kind's file by its name's order, then the level's own numbers. A stage without a
    // kind's file is hashed as without it, so a new kind changes every stage's identity.
    std::vector<std::string> files;
    for (const C_StageObjectKind& kind : StageObjectKinds()) files.push_back(kind.file);
    std::sort(files.begin(), files.end());
    for (const char* file : {"PlayerPos.txt", "Goal.txt", "DeathLine.txt", "WindNo.txt"})
        files.push_back(file);
    for (const std::string& file : files) hash.AddFile(LevelFilePath(number, file.c_str()));
    std::string map = LevelMapPath(number);
    hash.AddFile(map);
    // The model's geometry is in the buffer beside it.
    map.replace(map.size() - 5, 5, ".bin");
    hash.AddFile(map);
    return hash.Text();
}

std::string GameIdentity()
{
    const int count = ReadLevelCount();
    if (count < 1) return {};
    Hash hash;
    for (int number = 1; number <= count; ++number) hash.Add(StageIdentity(number));
    return hash.Text();
}

std::string StageOrGameIdentity(int number)
{
    return number == 0 ? GameIdentity() : StageIdentity(number);
}

}  // namespace fw
