/*
 * Runs the game as a limited child process and turns its exit status, output and files into stage
 * lists and verdicts. Verify writes the run into a TempFolder, passes RunChild an argument list
 * from Command and a fixed environment, then matches the last JSON line of stdout against the exit
 * status. RunChild forks, collects both output streams through Drain until they end or the
 * wall-clock deadline passes, and reaps the child. The folder object has to outlive the child and
 * the reading of its result, because its destructor deletes the files.
 */
#include "board/GameVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace board {
namespace {

// The cap, 65536 bytes, holds for each stream separately. A verdict line printed after that much
// stdout is dropped and Verify cannot see it.
constexpr size_t kMostOutput = 64 << 10;

// `value` is the soft limit the kernel acts on, `hard` the ceiling above it; they differ only for
// CPU time.
void SetLimit(int resource, rlim_t value, rlim_t hard)
{
    const rlimit limit{value, hard};
    setrlimit(resource, &limit);
}

// The pointers aim into the given strings, so the vector must stay alive and unchanged until
// execve has used them. The closing null is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads both pipes to their end or the deadline; false when the deadline came first.
bool Drain(int outFd, int errFd, std::string& out, std::string& err,
           std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[8192];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out afresh on each turn, so interrupted or short polls do not
        // extend the deadline. A remainder under one millisecond truncates to 0 and counts as
        // expired.
        if (left.count() <= 0) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // poll ignores negative descriptors, so a finished pipe no longer wakes the loop.
                // The descriptor itself stays open here; RunChild closes it.
                fds[i].fd = -1;
                --open;
                continue;
            }
            // With 60000 bytes kept, room is 5536, so a read of 8192 adds only 5536 and later
            // reads add 0. Reading goes on past the cap so that the child never blocks on a full
            // pipe.
            const size_t room = kMostOutput - std::min(kMostOutput, sinks[i]->size());
            sinks[i]->append(buffer, std::min(room, static_cast<size_t>(n)));
        }
    }
    return true;
}

// A private folder (mode 0700) that is removed with what is in it.
class TempFolder {
public:
    TempFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/breeze-board-XXXXXX";
        // mkdtemp fills in the X characters in place, so `pattern` then holds the real path. On
        // failure m_path stays empty, which is what callers test for.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder()
    {
        if (m_path.empty()) return;
        // These are the names Verify gives its two files; a change there has to be made here too.
        for (const char* name : {"run.txt", "verified.txt"}) unlink((m_path + "/" + name).c_str());
        rmdir(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

bool WriteFile(const std::string& path, const std::string& text)
{
    // O_EXCL makes this fail if anything already has that name, a symbolic link included, so an
    // existing file is never overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close may report a write error that write itself did not, so its result counts as well as
    // the number of bytes written.
    return close(fd) == 0 && done == text.size();
}

// Only a regular file no larger than `most`.
bool ReadFile(const std::string& path, size_t most, std::string& text)
{
    // The child writes this file, so a symbolic link in its place is refused. Type and size are
    // then checked on the open descriptor, which means the file checked is the file read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= most;
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // A file that shrank after fstat ends early and fails; `text` may then hold a partial
        // result that the caller must not use.
        ok = done == text.size();
    }
    close(fd);
    return ok;
}

// The last line of the output that is a JSON object.
nlohmann::json LastJsonLine(const std::string& out)
{
    std::istringstream lines(out);
    nlohmann::json last;
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON gives a discarded value, which is no object
        // and is skipped. Without an object in the output the function returns a null value, so
        // callers check is_object first.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) last = std::move(j);
    }
    return last;
}

// A missing key and a value that is not a string both give an empty text.
std::string Text(const nlohmann::json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// The order matters: a child killed at the deadline also carries a signal, and the time limit is
// the more useful thing to report.
std::string HowItEnded(const ChildResult& r, const ChildLimits& limits)
{
    if (!r.started) return "the game could not be started";
    if (r.timedOut)
        return "the game was stopped after " + std::to_string(limits.wallSeconds) + " s";
    if (r.signal) return "the game ended with signal " + std::to_string(r.signal);
    return "the game ended with status " + std::to_string(r.exitCode);
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const ChildLimits& limits)
{
    ChildResult result;
    // The copies give execve writable strings, and building the pointer lists before fork keeps
    // memory allocation out of the child, where another thread's heap lock could be held forever.
    std::vector<std::string> args = argv, vars = env;
    std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const auto closeAll = [&] {
        for (int fd : {out[0], out[1], err[0], err[1], null})
            if (fd >= 0) close(fd);
    };
    if (null < 0) {
        closeAll();
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the server has other threads.
        setpgid(0, 0);
        // The copies made by dup2 do not inherit close-on-exec, so the three standard streams
        // survive execve while the originals do not.
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Past its CPU time the child is told (SIGXCPU), a second later killed.
        const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
        SetLimit(RLIMIT_CPU, cpu, cpu + 1);
        SetLimit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
        SetLimit(RLIMIT_FSIZE, limits.fileBytes, limits.fileBytes);
        SetLimit(RLIMIT_CORE, 0, 0);
        // Closes whatever else was inherited, including descriptors opened elsewhere in the server
        // without close-on-exec.
        close_range(3, ~0u, 0);
        execve(argp[0], argp.data(), envp.data());
        // _exit skips the exit handlers and stream buffers copied from the server. Status 127 is
        // the sign, read further down, that execve failed.
        _exit(127);
    }
    // The parent must drop its write ends, or the pipes would never report their end and Drain
    // would always run to the deadline.
    close(out[1]);
    close(err[1]);
    close(null);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    // Set from both sides, so the group exists whichever process runs first and kill(-pid) reaches
    // it. If the child has already called execve this call fails, but the child has then made the
    // group itself.
    setpgid(pid, pid);
    result.started = true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
    if (!Drain(out[0], err[0], result.out, result.err, deadline)) {
        result.timedOut = true;
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    close(out[0]);
    close(err[0]);
    // Whatever it started goes with it, while its own pid (its group's id) is still held.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    kill(-pid, SIGKILL);
    int status = 0;
    // This is the real reaping. Afterwards the pid may be reused, so no kill on it or its group
    // may follow.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    // Status 127 with some output is taken as the program's own exit, not as a failed execve.
    if (result.exitCode == 127 && result.out.empty()) result.started = false;
    return result;
}

GameVerifier::GameVerifier(std::string game, std::string data, ChildLimits limits,
                           size_t mostRunBytes)
    : m_game(std::move(game)),
      m_data(std::move(data)),
      m_limits(limits),
      m_mostRunBytes(mostRunBytes)
{
}

// With data folder "d" and argument "--list-stages" this gives game, "--data", "d",
// "--list-stages". The program path must stay first, since RunChild executes argv[0].
std::vector<std::string> GameVerifier::Command(std::vector<std::string> args) const
{
    std::vector<std::string> argv = {m_game};
    if (!m_data.empty()) argv.insert(argv.end(), {"--data", m_data});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> GameVerifier::Environment(const std::string& home) const
{
    // Nothing of the server's own environment: the game's settings and progress folders
    // point into the private folder, and messages stay in English.
    return {"SDL_VIDEODRIVER=offscreen",
            "ALSOFT_DRIVERS=null",
            "LC_ALL=C",
            "LANG=C",
            "PATH=/usr/bin:/bin",
            "HOME=" + home,
            "XDG_CONFIG_HOME=" + home,
            "XDG_DATA_HOME=" + home};
}

bool GameVerifier::ListStages(std::vector<StageInfo>& stages, std::string& why) const
{
    stages.clear();
    TempFolder home;
    if (home.Path().empty()) {
        why = "cannot make a temporary folder";
        return false;
    }
    const ChildResult r = RunChild(Command({"--list-stages"}), Environment(home.Path()), m_limits);
    // exitCode is -1 for a child that never started or was ended by a signal, so this one test
    // covers those cases too.
    if (r.exitCode != 0) {
        why = HowItEnded(r, m_limits) + (r.err.empty() ? "" : ": " + r.err);
        return false;
    }
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // Other output lines are skipped, and a stage without a usable id is dropped below; a
        // missing number only becomes 0.
        if (!j.is_object() || !j.contains("stage")) continue;
        StageInfo s;
        const auto number = j.find("number");
        s.number = number != j.end() && number->is_number_integer() ? number->get<int>() : 0;
        s.name = Text(j, "name");
        s.id = Text(j, "stage");
        if (!s.id.empty()) stages.push_back(std::move(s));
    }
    if (stages.empty()) {
        why = "the game lists no stages";
        return false;
    }
    return true;
}

Verdict GameVerifier::Verify(const std::string& runText) const
{
    Verdict v;
    TempFolder folder;
    const std::string runPath = folder.Path() + "/run.txt";
    const std::string outPath = folder.Path() + "/verified.txt";
    // The folder test comes first: with an empty path, runPath would be "/run.txt" in the root
    // folder.
    if (folder.Path().empty() || !WriteFile(runPath, runText)) {
        v.why = "cannot write the run to a temporary file";
        return v;
    }
    const ChildResult r = RunChild(Command({"--verify", runPath, "--verified", outPath}),
                                   Environment(folder.Path()), m_limits);
    const nlohmann::json j = LastJsonLine(r.out);
    const std::string result = j.is_object() ? Text(j, "result") : "";
    // Gives -1 for a key that is missing or not an integer, and when there was no JSON object.
    const auto number = [&](const char* key) {
        const auto it = j.is_object() ? j.find(key) : j.end();
        return it != j.end() && it->is_number_integer() ? it->get<int>() : -1;
    };
    if (j.is_object()) {
        v.stage = Text(j, "stage");
        v.level = number("level");
        v.frames = number("frames");
        v.claimed = number("claimed");
        v.why = Text(j, "why");
    }
    // The verdict counts only when the status says the same.
    if (result == "verified" && r.exitCode == 0) {
        // A verified run that is missing or larger than m_mostRunBytes turns the verdict into
        // Failed.
        v.kind = ReadFile(outPath, m_mostRunBytes, v.run) ? Verdict::Verified : Verdict::Failed;
        if (v.kind == Verdict::Failed) v.why = "the game wrote no verified run";
    } else if (result == "refused" && r.exitCode == 1) {
        v.kind = Verdict::Refused;
    } else if (result == "unknown_stage" && r.exitCode == 3) {
        v.kind = Verdict::UnknownStage;
    } else if (result == "damaged" && r.exitCode == 2) {
        v.kind = Verdict::Damaged;
    } else {
        v.kind = Verdict::Failed;
        v.why = HowItEnded(r, m_limits);
        // Replaces any reason the game gave, and quotes at most 400 bytes of its error output.
        if (!r.err.empty()) v.why += ": " + r.err.substr(0, 400);
    }
    return v;
}

}  // namespace board
