#pragma once
// The game opens its files by relative paths ("Data/Model/..."). Tests that need the real
// content build Data/ once per test program and work from the folder that holds it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fw::test {

// Built once per process, then reused; the folder holds Data/.
inline const std::string& GameDataRoot()
{
    static const std::string root = [] {
        std::string dir =
            std::string(BREEZE_BINARY_DIR) + "/game-data/" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::string command = std::string(BREEZE_BINARY_DIR) +
                              "/breeze-tool build-data --content " + BREEZE_SOURCE_DIR +
                              "/content --out " + dir + "/Data > /dev/null";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot build Data/";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::string(BREEZE_BINARY_DIR) + "/game-data/" + std::to_string(::getpid()), ec);
        });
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
