#include "app/FwRenderScale.h"

#include <algorithm>

namespace fw {

namespace {

double Median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

FwRenderScale::FwRenderScale(float fixed) : m_fixed(fixed) { m_hold.fill(kFirstHoldMs); }

void FwRenderScale::OnPicture(double pictureMs, double busyMs, double nowMs)
{
    if (!Auto()) return;
    m_pictureMs.push_back(pictureMs);
    m_busyMs.push_back(busyMs);
    m_windowMs += pictureMs;
    if (m_windowMs >= kWindowMs && m_pictureMs.size() >= kWindowPictures) Judge(nowMs);
}

void FwRenderScale::Judge(double nowMs)
{
    // Medians: a stage loading or a stall of the machine is one picture, not a trend.
    const double picture = Median(m_pictureMs);
    const double busy = Median(m_busyMs);
    if (picture > kBudgetMs * kSlack) {
        if (m_step + 1 < kSteps.size()) {
            // Too slow here: the next try of this step waits longer than the last.
            m_heldUntil[m_step] = nowMs + m_hold[m_step];
            m_hold[m_step] = std::min(m_hold[m_step] * 2, kLongestHoldMs);
            StepTo(m_step + 1);
            return;
        }
    } else if (m_step > 0 && nowMs >= m_heldUntil[m_step - 1]) {
        // The work grows with the pixels; what does not is counted as if it did.
        const double ratio = kSteps[m_step - 1] / kSteps[m_step];
        if (busy * ratio * ratio < kBudgetMs * kRoom) {
            StepTo(m_step - 1);
            return;
        }
    }
    StepTo(m_step);
}

void FwRenderScale::StepTo(size_t step)
{
    m_step = step;
    m_pictureMs.clear();
    m_busyMs.clear();
    m_windowMs = 0;
}

}  // namespace fw
