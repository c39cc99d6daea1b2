#pragma once
// What the board asks of a player's name and token, and what it reads of a run before the
// game re-plays it.

#include <string>

namespace board {

// 3 to 16 ASCII letters, digits, spaces, '_' or '-', neither starting nor ending with a space.
bool CheckPlayerName(const std::string& name, std::string& why);
// Names are unique whatever their case: the key they are unique by.
std::string NameKey(const std::string& name);
// What the log shows of a name: a prefix of its key's hash, never the name.
std::string NameForLog(const std::string& name);

// A new token: 32 bytes from the kernel's random source, in hex. Empty when there is none.
std::string NewToken();
// The only form a token is kept in.
std::string TokenHash(const std::string& token);

// The stage and the time a run claims, read from its "stage" and "frames" lines (the last of
// each, as the game reads them); false when either is missing.
struct RunClaim {
    std::string stage;
    int frames = 0;
};
bool ReadRunClaim(const std::string& text, RunClaim& claim);

}  // namespace board
