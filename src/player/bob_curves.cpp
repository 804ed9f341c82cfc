/*
 * Turns distance walked into a camera sway and time since a landing into a dip that grows and
 * fades in straight lines, each advanced by its caller step by step.
 */
#include "player/bob_curves.h"

#include <cmath>

namespace hp {

void HeadBobCurve::Setup(Vec3 originalPosition, float bobBaseInterval) {
    m_OriginalCameraPosition = originalPosition;
    m_BobBaseInterval = bobBaseInterval > 0 ? bobBaseInterval : 1;
    m_CyclePositionX = m_CyclePositionY = 0;
}

Vec3 HeadBobCurve::DoHeadBob(float speed, float stepTime) {
    const float x = m_OriginalCameraPosition.x + std::sin(m_CyclePositionX * 2 * kPi) * HorizontalBobRange;
    const float y = m_OriginalCameraPosition.y + std::sin(m_CyclePositionY * 2 * kPi) * VerticalBobRange;
    // Speed 5 for 0.02 seconds over an interval of 5 adds 0.02 of a cycle.
    const float advance = speed * stepTime / m_BobBaseInterval;
    m_CyclePositionX = std::fmod(m_CyclePositionX + advance, 1.0f);
    m_CyclePositionY = std::fmod(m_CyclePositionY + advance * VerticaltoHorizontalRatio, 1.0f);
    return {x, y, m_OriginalCameraPosition.z};
}

void LandingDip::advance(float dt) {
    if (!active_) return;
    elapsed_ += dt;
    const float d = BobDuration > 0 ? BobDuration : 1e-3f;
    if (elapsed_ < d) {
        offset_ = BobAmount * (elapsed_ / d);
    } else if (elapsed_ < 2 * d) {
        // With the defaults, 0.3 seconds gives 0.1 * (1 - 0.5), which is 0.05.
        offset_ = BobAmount * (1 - (elapsed_ - d) / d);
    } else {
        offset_ = 0;
        active_ = false;
    }
}

}  // namespace hp
