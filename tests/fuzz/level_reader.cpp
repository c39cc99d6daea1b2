// Any bytes as every level file: the reader must end, stay in bounds and keep
// its records inside the formats.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/C_LevelReader.h"

namespace {

// The trap ends the process in every build type, where an assert would vanish under NDEBUG, so the
// fuzzer records the input as a crash.
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool Finite(const fw::float3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The view has no terminating zero: size alone marks where a parser must stop.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Shared by the parsers that report problems, so the loop at the end checks the warnings of
    // them all.
    std::vector<std::string> warnings;
    for (const auto& fan : fw::ParseFans(text, warnings)) {
        Check(fan.length >= 0 && fan.length <= fw::kMaxFanLength);
        Check(Finite(fan.position) && std::isfinite(fan.yaw) && std::isfinite(fan.pitch));
    }
    // A record takes at least two bytes per number.
    Check(fw::ParseSwitches(text, warnings).size() <= size / 8 + 1);
    for (const auto& s : fw::ParseWindSwitches(text, warnings)) Check(Finite(s.position));
    fw::float3 position;
    fw::ParsePosition(text, "PlayerPos.txt", position, warnings);
    Check(Finite(position));
    float deathLine = fw::kDefaultDeathLine;
    fw::ParseDeathLine(text, deathLine, warnings);
    Check(std::isfinite(deathLine));
    int windNo = fw::kDefaultWindNo;
    fw::ParseWindNo(text, windNo, warnings);
    Check(windNo >= 1);
    // Names are pieces of the text, so their summed lengths can't pass size: "ab cd" is 5 bytes
    // and holds 4 letters.
    size_t letters = 0;
    for (const auto& name : fw::ParseLevelNames(text)) {
        Check(!name.empty());
        letters += name.size();
    }
    Check(letters <= size);
    // Printable ASCII only, so no control byte from a damaged file reaches a warning.
    for (const auto& w : warnings)
        for (char c : w) Check(c >= ' ' && c <= '~');
    return 0;
}
