/*
 * Holds one random set of keys and one mouse motion for 4 to 90 frames before drawing the next, so
 * reordering the draws changes the play every seed gives.
 */
#include "platform/FwRandomInput.h"

namespace fw {

// xorshift64*: the same numbers from every compiler and library.
uint32_t FwRandomInput::Draw()
{
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return static_cast<uint32_t>((m_state * 0x2545F4914F6CDD1Dull) >> 32);
}

FwInputState FwRandomInput::Next(uint64_t frame)
{
    // m_changeAt starts at 0, so the first call draws at once; a 10 drawn at frame 0 holds through
    // frame 9.
    if (frame >= m_changeAt) {
        m_changeAt = frame + static_cast<uint64_t>(Between(4, 90));
        m_held = {};
        const struct {
            FwKey key;
            uint32_t perThousand;
        } odds[] = {{kKeyW, 450},     {kKeyA, 200},     {kKeyS, 150}, {kKeyD, 200},
                    {kKeySpace, 250}, {kKeyLShift, 60}, {kKeyK, 15}};
        for (const auto& o : odds)
            if (Chance(o.perThousand)) m_held.keys.Set(o.key);
        m_held.mouseDx = Chance(500) ? Between(-30, 30) : 0;
        m_held.mouseDy = Chance(300) ? Between(-8, 8) : 0;
    }
    return m_held;
}

}  // namespace fw
