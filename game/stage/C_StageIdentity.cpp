#include "game/stage/C_StageIdentity.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/stage/C_LevelReader.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

// FNV-1a: stable across builds and machines, which is all an identity needs.
class Hash {
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) m_value = (m_value ^ bytes[i]) * 0x100000001b3ull;
    }
    void Add(const std::string& text)
    {
        Add(text.data(), text.size());
        Add("\0", 1);
    }
    // The file's name, whether it is there, and its bytes.
    void AddFile(const std::string& path)
    {
        std::vector<unsigned char> bytes;
        const bool there = FwReadWholeFile(path, bytes);
        Add(path);
        Add(there ? "+" : "-");
        Add(std::to_string(bytes.size()));
        Add(bytes.data(), bytes.size());
    }
    std::string Text() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_value));
        return text;
    }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

}  // namespace

std::string StageIdentity(int number)
{
    if (number < 1 || number > ReadLevelCount()) return {};
    Hash hash;
    for (const char* file : {"Fan.txt", "Switch.txt", "WindSwitch.txt", "PlayerPos.txt", "Goal.txt",
                             "DeathLine.txt", "WindNo.txt"})
        hash.AddFile(LevelFilePath(number, file));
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
