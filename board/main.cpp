// breeze-board: a world board that ranks a stage time only after the game itself has re-played
// its run.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "board/BoardOptions.h"
#include "board/BoardServer.h"
#include "board/BoardStore.h"
#include "board/GameVerifier.h"

namespace {

std::string GameBesideUs()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "breeze-rig" : (self.parent_path() / "breeze-rig").string();
}

}  // namespace

int main(int argc, char** argv)
{
    board::BoardOptions options;
    std::string why;
    if (!board::ParseBoardOptions(argc, argv, options, why)) {
        std::fprintf(stderr, "breeze-board: %s\n%s", why.c_str(), board::BoardUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(board::BoardUsage(), stdout);
        return 0;
    }
    if (options.game.empty()) options.game = GameBesideUs();

    // Signals are taken by one thread (below), never in the middle of another's work; a
    // client gone away is an error of its own write, not a signal.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);

    board::ChildLimits limits;
    limits.cpuSeconds = options.verifySeconds;
    limits.wallSeconds = options.verifySeconds;
    limits.memoryBytes = static_cast<size_t>(options.verifyMegabytes) << 20;
    // The verified run is a little larger than the one sent (its poses are the game's own).
    limits.fileBytes = options.mostRunBytes * 2 + (1 << 20);
    const board::GameVerifier verifier(options.game, options.data, limits, limits.fileBytes);
    std::vector<board::StageInfo> stages;
    if (!verifier.ListStages(stages, why)) {
        std::fprintf(stderr, "breeze-board: %s --list-stages: %s\n", options.game.c_str(),
                     why.c_str());
        return 1;
    }
    std::unique_ptr<board::BoardStore> store;
    try {
        store = board::OpenBoardStore(options.db, options.workers + options.queue + 8);
    } catch (const board::StoreError& e) {
        std::fprintf(stderr, "breeze-board: %s\n", e.what());
        return 1;
    }
    board::BoardServer server(options, *store, verifier, stages);
    const int port = server.Bind();
    if (port < 0) {
        std::fprintf(stderr, "breeze-board: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("breeze-board: %zu stages, listening on http://%s:%d/\n", stages.size(),
                options.host.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stops, &signal);
        server.Stop();
    });
    server.Run();
    // Stopped by other means than a signal: let the stopper go too.
    kill(getpid(), SIGTERM);
    stopper.join();
    return 0;
}
