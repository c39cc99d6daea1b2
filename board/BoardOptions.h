#pragma once
// breeze-board's command line.

#include <string>
#include <vector>

namespace board {

struct BoardOptions {
    std::string db = "sqlite:board.db";
    std::string data;  // empty: the game finds its own Data/
    std::string host = "127.0.0.1";
    int port = 8090;   // 0: any free port (printed at start)
    std::string game;  // empty: breeze-rig beside breeze-board
    int workers = 2;
    int queue = 16;
    int verifySeconds = 60;
    int verifyMegabytes = 1024;
    size_t mostRunBytes = size_t{8} << 20;
    // Submissions a player, and an address, may make in a window; players an address may
    // name in one.
    int runsPerWindow = 30;
    int playersPerWindow = 10;
    int windowSeconds = 600;
    std::vector<std::string> origins;
    bool help = false;
};

// False with why for a bad command line.
bool ParseBoardOptions(int argc, char** argv, BoardOptions& options, std::string& why);
const char* BoardUsage();

}  // namespace board
