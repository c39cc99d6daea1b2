#pragma once
// Chooses the resolution the world is drawn at from what pictures cost on this machine
// (a scale the player or --render-scale asks for is kept, down to a quarter):
// a step down while pictures come slower than the game's frames, a step back up when the
// work would still fit with room to spare. Each time a step it left proves too slow again,
// it waits twice as long before trying it again, so it never flickers between two steps.

#include <array>
#include <cstddef>
#include <vector>

namespace fw {

class FwRenderScale {
public:
    // Never below half: under it the rig's mast and weathercock vanish. Where even half
    // cannot keep up, the frame loop draws fewer pictures (it plays the frames it owes and
    // draws the last), which keeps the picture sharp and the game in real time.
    static constexpr std::array<float, 5> kSteps = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    // The game's frame; pictures that come slower than this (by more than kSlack) are late.
    static constexpr double kBudgetMs = 16.0;
    static constexpr double kSlack = 1.05;
    // A step up must leave this part of the budget unused, by the work it would cost.
    static constexpr double kRoom = 0.7;
    // Judged over at least this long and this many pictures.
    static constexpr double kWindowMs = 500.0;
    static constexpr size_t kWindowPictures = 10;
    // How long a step that proved too slow waits before it is tried again, first and at most.
    static constexpr double kFirstHoldMs = 2000.0, kLongestHoldMs = 60000.0;

    // fixed: a scale to keep, or 0 to follow the machine (starting at 1).
    explicit FwRenderScale(float fixed = 0.0f);

    bool Auto() const { return m_fixed <= 0.0f; }
    float Scale() const { return Auto() ? kSteps[m_step] : m_fixed; }

    // One picture shown at nowMs: pictureMs since the previous one, busyMs of work for it
    // (the frames it played and its drawing, not waiting).
    void OnPicture(double pictureMs, double busyMs, double nowMs);

private:
    void Judge(double nowMs);
    void StepTo(size_t step);

    float m_fixed;
    size_t m_step = 0;
    std::vector<double> m_pictureMs, m_busyMs;
    double m_windowMs = 0;
    std::array<double, kSteps.size()> m_heldUntil{};
    std::array<double, kSteps.size()> m_hold{};
};

}  // namespace fw
