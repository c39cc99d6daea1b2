/*
 * Turns the command line into a BoardOptions and holds the help text. Arguments are read left to
 * right as pairs of flag and value, and the help flags alone stand without a value. Most whole
 * numbers go through a table of bounds and target fields, while the other options are handled one
 * by one after it. Parsing stops at the first bad argument, with the reason left in why for the
 * caller to show.
 */
#include "board/BoardOptions.h"

#include <charconv>
#include <cstring>

namespace board {
namespace {

// True only if the whole text is one decimal number within low and high. from_chars skips no
// spaces and takes no plus sign, so " 5" and "+5" fail; "8x" fails because parsing stops before
// the end, and an overflowing number fails through ec.
bool ReadInt(const char* text, long long low, long long high, long long& value)
{
    const char* end = text + std::strlen(text);
    const auto [at, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && at == end && value >= low && value <= high;
}

}  // namespace

const char* BoardUsage()
{
    return "usage: breeze-board [options]\n"
           "  --db WHERE            sqlite:PATH (default sqlite:board.db), postgresql://...\n"
           "                        or a libpq conninfo (\"host=... dbname=...\")\n"
           "  --data DIR            the game's Data/ whose stages the board ranks\n"
           "  --listen HOST:PORT    where to answer (default 127.0.0.1:8090; port 0: any)\n"
           "  --game PATH           the game that verifies runs (default: breeze-rig beside\n"
           "                        this program)\n"
           "  --workers N           runs verified at once (default 2)\n"
           "  --queue N             runs that may wait to be verified (default 16)\n"
           "  --verify-seconds S    time limit of one verification (default 60)\n"
           "  --verify-memory MIB   memory limit of one verification (default 1024)\n"
           "  --max-run-bytes N     largest run file taken (default 8388608)\n"
           "  --runs-per-window N   submissions a player, and an address, may make in a\n"
           "                        window (default 30)\n"
           "  --players-per-window N  players an address may name in a window (default 10)\n"
           "  --window-seconds S    the window (default 600)\n"
           "  --allow-origin ORIGIN a web page that may call the board (repeatable)\n";
}

// Options not named keep the value they came in with, and a repeated flag overwrites the earlier
// one, except --allow-origin, which adds to a list. On failure the options read before the bad one
// are already set in o.
bool ParseBoardOptions(int argc, char** argv, BoardOptions& o, std::string& why)
{
    struct Count {
        const char* flag;
        long long low, high;
        int* value;
    };
    // Each upper bound fits in an int, the largest being 1000000000, so the cast that stores the
    // value loses nothing. --window-seconds must stay at least 1 because the server divides by it.
    const Count counts[] = {
        {"--workers", 1, 256, &o.workers},
        {"--queue", 0, 100000, &o.queue},
        {"--verify-seconds", 1, 3600, &o.verifySeconds},
        {"--verify-memory", 64, 1 << 20, &o.verifyMegabytes},
        {"--runs-per-window", 1, 1000000000, &o.runsPerWindow},
        {"--players-per-window", 1, 1000000000, &o.playersPerWindow},
        {"--window-seconds", 1, 86400 * 366, &o.windowSeconds},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Tested before the check for a value, so that it works as the last argument. Parsing goes
        // on, and a bad option after it still fails.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            continue;
        }
        // The last argument has nothing after it: either an option lacking its value or a stray
        // word.
        if (i + 1 >= argc) {
            why = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unknown argument " + flag;
            return false;
        }
        const char* value = argv[++i];
        long long n = 0;
        bool known = false;
        for (const Count& c : counts) {
            if (flag != c.flag) continue;
            known = true;
            if (!ReadInt(value, c.low, c.high, n)) {
                why = flag + " needs a whole number from " + std::to_string(c.low) + " to " +
                      std::to_string(c.high);
                return false;
            }
            *c.value = static_cast<int>(n);
        }
        if (known) continue;
        if (flag == "--db") {
            o.db = value;
        } else if (flag == "--data") {
            o.data = value;
        } else if (flag == "--game") {
            o.game = value;
        } else if (flag == "--allow-origin") {
            o.origins.push_back(value);
        } else if (flag == "--max-run-bytes") {
            if (!ReadInt(value, 1024, 1ll << 30, n)) {
                why = "--max-run-bytes needs a size from 1024 to 1073741824";
                return false;
            }
            o.mostRunBytes = static_cast<size_t>(n);
        } else if (flag == "--listen") {
            const std::string where = value;
            // The last colon splits host from port, so an IPv6 address may hold colons of its own:
            // "[::1]:8090" gives "[::1]" and 8090. A colon in first place means no host and is
            // refused.
            const size_t colon = where.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !ReadInt(where.c_str() + colon + 1, 0, 65535, n)) {
                why = "--listen needs HOST:PORT";
                return false;
            }
            o.host = where.substr(0, colon);
            // The brackets only set an IPv6 address apart from the port; "[::1]" is kept as "::1".
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
            o.port = static_cast<int>(n);
        } else {
            why = "unknown option " + flag;
            return false;
        }
    }
    return true;
}

}  // namespace board
