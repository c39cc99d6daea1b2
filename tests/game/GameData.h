#pragma once
// The game opens its files by relative paths ("Data/Model/..."). Tests that need the real
// content work from the folder that holds the Data/ the build made from content/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fw::test {

// The folder that holds Data/ built from content/ by the build itself (the test programs
// depend on it), shared read-only by every test process.
inline const std::string& GameDataRoot()
{
    static const std::string root = [] {
        const std::string dir = std::string(BREEZE_BINARY_DIR) + "/test-data";
        if (!std::filesystem::exists(dir + "/Data/Levels/LevelList.txt"))
            ADD_FAILURE() << "no built Data/ in " << dir;
        return dir;
    }();
    return root;
}

// While it lives, relative paths resolve in the folder that holds the built Data/.
class InGameDataFolder {
public:
    InGameDataFolder() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(GameDataRoot());
    }
    ~InGameDataFolder() { std::filesystem::current_path(m_previous); }
    InGameDataFolder(const InGameDataFolder&) = delete;
    InGameDataFolder& operator=(const InGameDataFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

}  // namespace fw::test
