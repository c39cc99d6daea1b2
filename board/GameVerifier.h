#pragma once
// The game itself decides whether a run reaches its goal: each check starts the game as a
// child process (headless, null renderer, no sound) under a CPU, memory and wall-clock limit,
// hands it the run through a file in a private temporary folder, and reads its verdict.

#include <cstddef>
#include <string>
#include <vector>

namespace board {

struct ChildLimits {
    int cpuSeconds = 60;
    int wallSeconds = 60;
    size_t memoryBytes = size_t{2} << 30;
    size_t fileBytes = size_t{256} << 20;  // the most the child may write to one file
};

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string out, err;  // the first bytes of each (the rest is read and dropped)
};

// Runs `argv` (argv[0] the program's path) with only `env`, stdin from /dev/null, under the
// limits; no file of this process stays open in it.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const ChildLimits& limits);

struct StageInfo {
    int number = 0;
    std::string name;
    std::string id;
};

struct Verdict {
    enum Kind { Verified, Refused, UnknownStage, Damaged, Failed };
    Kind kind = Failed;
    std::string stage;
    int level = 0;
    int frames = -1;  // the frame the re-play touched the goal, or -1
    int claimed = 0;
    std::string why;
    std::string run;  // Verified: the run file as the game re-played it
};

class GameVerifier {
public:
    // An empty data folder leaves it to the game to find its own.
    GameVerifier(std::string game, std::string data, ChildLimits limits, size_t mostRunBytes);
    // The game's stages; false with why.
    bool ListStages(std::vector<StageInfo>& stages, std::string& why) const;
    Verdict Verify(const std::string& runText) const;

private:
    std::vector<std::string> Command(std::vector<std::string> args) const;
    std::vector<std::string> Environment(const std::string& home) const;

    std::string m_game, m_data;
    ChildLimits m_limits;
    size_t m_mostRunBytes;
};

}  // namespace board
