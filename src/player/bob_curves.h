// The camera's walking bob and its dip after a landing.
#pragma once

#include "platform/core/math.h"
#include "player/record_codec.h"

namespace hp {

// Moves the camera on a figure-of-eight as the step cycle advances: sideways once and up and down
// twice per cycle (VerticaltoHorizontalRatio), each over its range.
class HeadBobCurve {
  public:
    float HorizontalBobRange = 0.1f;
    float VerticalBobRange = 0.1f;
    float VerticaltoHorizontalRatio = 2;

    // `originalPosition`: the camera's local rest position; `bobBaseInterval`: distance of one cycle.
    void Setup(Vec3 originalPosition, float bobBaseInterval);
    // Camera local position for travelling `speed` (units per second) over `stepTime` seconds.
    Vec3 DoHeadBob(float speed, float stepTime);

    template <class V>
    static void members(V& v) {
        v("HorizontalBobRange", &HeadBobCurve::HorizontalBobRange);
        v("VerticalBobRange", &HeadBobCurve::VerticalBobRange);
        v("VerticaltoHorizontalRatio", &HeadBobCurve::VerticaltoHorizontalRatio);
    }

  private:
    Vec3 m_OriginalCameraPosition;
    float m_BobBaseInterval = 1;
    float m_CyclePositionX = 0;
    float m_CyclePositionY = 0;
};

// After a landing the camera dips by BobAmount over BobDuration and comes back over BobDuration.
class LandingDip {
  public:
    float BobDuration = 0.2f;
    float BobAmount = 0.1f;

    void start() {
        elapsed_ = 0;
        active_ = true;
    }
    void advance(float dt);
    // Height the camera is lowered by now.
    float Offset() const { return offset_; }
    bool active() const { return active_; }

    template <class V>
    static void members(V& v) {
        v("BobDuration", &LandingDip::BobDuration);
        v("BobAmount", &LandingDip::BobAmount);
    }

  private:
    float elapsed_ = 0;
    float offset_ = 0;
    bool active_ = false;
};

template <>
struct Codec<HeadBobCurve> : RecordCodec<HeadBobCurve> {
    static std::string name() { return "HeadBobCurve"; }
};
template <>
struct Codec<LandingDip> : RecordCodec<LandingDip> {
    static std::string name() { return "LandingDip"; }
};

}  // namespace hp
