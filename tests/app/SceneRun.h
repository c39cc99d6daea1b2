#pragma once
// Runs the game binary headless on a data folder of the test's own, with an input
// script, and reads back its per-frame trace.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fw::test {

using Json = nlohmann::json;
using Vec3 = std::array<float, 3>;

// The trace of one run: entry i is frame i.
class Trace {
public:
    explicit Trace(std::vector<Json> frames) : m_frames(std::move(frames)) {}

    size_t Size() const { return m_frames.size(); }
    const Json& operator[](size_t frame) const { return m_frames.at(frame); }

    bool IsGame(size_t frame) const { return m_frames.at(frame)["scene"] == "game"; }
    float Num(size_t frame, const char* key) const
    {
        return m_frames.at(frame)[key].template get<float>();
    }
    // A vector of three as the game stored it: the trace prints floats to read back exactly.
    Vec3 V(size_t frame, const char* key) const
    {
        const Json& v = m_frames.at(frame)[key];
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    float PosY(size_t frame) const { return V(frame, "pos")[1]; }

    // How many times the sound started in this frame.
    int Started(size_t frame, const std::string& sound) const
    {
        int n = 0;
        for (const auto& s : m_frames.at(frame)["sounds"]) n += s == sound;
        return n;
    }
    // The frames in which the sound started, once per start.
    std::vector<size_t> FramesStarting(const std::string& sound) const
    {
        std::vector<size_t> frames;
        for (size_t i = 0; i < m_frames.size(); ++i)
            for (int n = Started(i, sound); n > 0; --n) frames.push_back(i);
        return frames;
    }
    // The first frame at or after `from` where the key has the value, or Size().
    size_t Find(const char* key, const Json& value, size_t from = 0) const
    {
        for (size_t i = from; i < m_frames.size(); ++i)
            if (m_frames[i].contains(key) && m_frames[i][key] == value) return i;
        return m_frames.size();
    }

    // Where a failure happened: the frame, the scene and, in play, the rig.
    std::string At(size_t frame) const
    {
        if (frame >= m_frames.size()) return "frame " + std::to_string(frame) + " (past the end)";
        const Json& f = m_frames[frame];
        std::ostringstream out;
        out << "frame " << frame << " (" << f["scene"].get<std::string>();
        if (f.contains("pos"))
            out << ", level " << f["level"] << ", rig at " << f["pos"] << " vy " << f["vy"];
        out << ")";
        return out.str();
    }

private:
    std::vector<Json> m_frames;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A committed replay's lines as frame and the rest of the line, comments left out.
inline std::vector<std::pair<long long, std::string>> ReplayLines(const std::string& name)
{
    std::istringstream in(ReadText(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/" + name));
    std::vector<std::pair<long long, std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        long long frame = 0;
        words >> frame;
        std::string rest;
        std::getline(words, rest);
        lines.emplace_back(frame, rest);
    }
    return lines;
}

inline std::string TestTemp()
{
    static const std::string dir = [] {
        std::string d = testing::TempDir() + "scene-run-" + std::to_string(::getpid()) + "/";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                testing::TempDir() + "scene-run-" + std::to_string(::getpid()), ec);
        });
        return d;
    }();
    return dir;
}

// A content folder like content/ whose levels are the given sources (paths from the
// source root) behind a bare title set, built into Data/; returns the Data folder.
inline std::string BuildTestData(const std::string& name, const std::vector<std::string>& levels)
{
    namespace fs = std::filesystem;
    const std::string source = BREEZE_SOURCE_DIR;
    const std::string content = TestTemp() + name + "/content";
    fs::create_directories(content + "/levels");
    for (const char* f : {"text.txt", "palette.txt"})
        fs::copy_file(source + "/content/" + f, content + "/" + f);
    fs::copy(source + "/content/music", content + "/music", fs::copy_options::recursive);
    fs::copy_file(source + "/tests/data/levels/title.txt", content + "/levels/title.txt");
    std::ofstream list(content + "/levels/list.txt");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string file = "level" + std::to_string(i + 1) + ".txt";
        fs::copy_file(source + "/" + levels[i], content + "/levels/" + file);
        list << file << "\n";
    }
    list.close();
    const std::string data = TestTemp() + name + "/Data";
    // The content tool is tested on its own; a sanitizer build of the game's tests may take
    // it from the plain build (BREEZE_TEST_DATA_TOOL), where it makes the same files faster.
    const char* other = std::getenv("BREEZE_TEST_DATA_TOOL");
    const std::string tool =
        other && *other ? other : std::string(BREEZE_BINARY_DIR) + "/breeze-tool";
    const std::string command =
        tool + " build-data --content " + content + " --out " + data + " 2>&1";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot build " << data;
    return data;
}

// An empty player's folder of the test's own, with these settings when there are any.
inline std::string FreshProfile(const std::string& name, const std::string& settings = "")
{
    const std::string dir = TestTemp() + "profile-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!settings.empty()) std::ofstream(dir + "/settings.ini") << settings;
    return dir;
}

// Runs the game for `frames` frames on `data` with the input script; the trace, or
// an empty one after a failure that is already reported. A run that may end itself (the
// player quitting) may trace fewer frames.
inline Trace RunScript(const std::string& data, const std::string& script, int frames,
                       const std::string& extraArgs = "", bool mayEndEarly = false)
{
    static int runs = 0;
    const std::string stem = TestTemp() + "run" + std::to_string(++runs);
    std::ofstream(stem + ".in") << script;
    const std::string command =
        std::string(BREEZE_BINARY_DIR) + "/breeze-rig --headless --no-pacing --frames " +
        std::to_string(frames) + " --input " + stem + ".in --trace " + stem + ".jsonl --data " +
        data + " " + extraArgs + " > " + stem + ".out 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream out(stem + ".out");
        std::stringstream text;
        text << out.rdbuf();
        ADD_FAILURE() << "the game failed (" << status << "): " << text.str();
        return Trace({});
    }
    std::vector<Json> lines;
    std::ifstream in(stem + ".jsonl");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Json::parse(line, nullptr, false));
        if (lines.back().is_discarded() || lines.back()["frame"] != lines.size() - 1) {
            ADD_FAILURE() << "trace line " << lines.size() << " is broken: " << line;
            return Trace({});
        }
    }
    if (lines.size() != static_cast<size_t>(frames) && !mayEndEarly)
        ADD_FAILURE() << "the trace has " << lines.size() << " frames, not " << frames;
    return Trace(std::move(lines));
}

}  // namespace fw::test
