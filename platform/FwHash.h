#pragma once
// FNV-1a over bytes: stable across builds, compilers and machines, which is all the game's
// names for things (a stage's identity, a data folder's progress) need. Not for secrets.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace fw {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

inline uint64_t FwHashBytes(std::string_view bytes, uint64_t hash = kHashStart)
{
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

// Sixteen hex digits.
inline std::string FwHashText(uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace fw
