#pragma once
// SHA-256 (FIPS 180-4): the board keeps only this hash of each player's token, and logs a
// prefix of a name's hash instead of the name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace board {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);
// The digest in lowercase hex (64 characters).
std::string Sha256Hex(std::string_view data);
std::string HexOf(const uint8_t* bytes, size_t count);

}  // namespace board
