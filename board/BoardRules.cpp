/*
 * Checks and normalises player names, makes and hashes tokens, and reads the claim out of a run's
 * text. A name that passes CheckPlayerName is turned by NameKey into the form used for uniqueness,
 * and NameForLog hashes that same key, so spellings differing only in case share one log name. The
 * functions keep no state between calls.
 */
#include "board/BoardRules.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "board/Sha256.h"

namespace board {

bool CheckPlayerName(const std::string& name, std::string& why)
{
    if (name.size() < 3 || name.size() > 16) {
        why = "a name has 3 to 16 characters";
        return false;
    }
    // Explicit ranges rather than isalpha, so the locale has no say and every byte of a multi-byte
    // UTF-8 character is refused.
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-';
        if (!ok) {
            why = "a name has only letters A-Z, digits, spaces, '_' and '-'";
            return false;
        }
    }
    // A name padded with spaces would look like another player's on the board.
    if (name.front() == ' ' || name.back() == ' ') {
        why = "a name does not start or end with a space";
        return false;
    }
    return true;
}

std::string NameKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string NameForLog(const std::string& name) { return Sha256Hex(NameKey(name)).substr(0, 8); }

// getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
// until all 32 are filled. The result is 64 hex digits.
std::string NewToken()
{
    uint8_t bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<size_t>(n);
    }
    return HexOf(bytes, sizeof bytes);
}

std::string TokenHash(const std::string& token) { return Sha256Hex(token); }

// Lines are "kind value", split at the first space; other kinds and lines without a space are
// skipped. A frames value that is not a whole positive number, such as "12x" or "0", fails the
// claim at once, even if a good line follows.
bool ReadRunClaim(const std::string& text, RunClaim& claim)
{
    claim = RunClaim();
    bool sawStage = false, sawFrames = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // Files with CRLF line ends would otherwise carry the '\r' into the stage id and make the
        // frames number fail.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view kind = line.substr(0, space), value = line.substr(space + 1);
        if (kind == "stage") {
            claim.stage = std::string(value);
            sawStage = true;
        } else if (kind == "frames") {
            int n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n <= 0) return false;
            claim.frames = n;
            sawFrames = true;
        }
    }
    return sawStage && sawFrames;
}

}  // namespace board
