#pragma once
// What a stage is, as far as its play goes: a hash of its level files and its map's model
// (not its name, route or pictures). A best time or a kept run is worth comparing only on
// the stage with the same identity.

#include <string>

namespace fw {

// Sixteen hex digits; empty for a stage the level list does not have.
std::string StageIdentity(int number);
// The whole game's: its stages' identities in order.
std::string GameIdentity();
// Both, by number (0: the whole game), as the player's progress asks for them.
std::string StageOrGameIdentity(int number);

}  // namespace fw
