#pragma once
// JSON output shared by the inspection commands.

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace tools {

// Keys in the order a reader expects them.
using json = nlohmann::ordered_json;

// A float prints as its shortest form (3.9, not the double nearest to 3.9f).
inline json Number(float value)
{
    char text[32];
    auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace tools
