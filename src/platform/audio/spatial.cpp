/*
 * Works out left and right gains from a sound's distance and direction to the listener. The blend
 * scales both attenuation and pan, so at 0 the position has no effect.
 */
#include "platform/audio/spatial.h"

#include <algorithm>

namespace hp {

float distanceAttenuation(float distance, float minDistance, float maxDistance) {
    const float minD = std::max(minDistance, 1e-4f);
    const float maxD = std::max(maxDistance, minD);
    if (distance <= minD) return 1.0f;
    return minD / std::min(distance, maxD);
}

StereoGains spatialGains(float volume, float spatialBlend, Vec3 sourcePosition, const ListenerPose& listener,
                         float minDistance, float maxDistance) {
    const float blend = clamp01(spatialBlend);
    const Vec3 offset = sourcePosition - listener.position;
    const float att = distanceAttenuation(offset.length(), minDistance, maxDistance);
    const float gain = volume * lerp(1.0f, att, blend);
    const float pan =
        std::clamp(dot(offset.normalized(), listener.right.normalized()), -1.0f, 1.0f) * blend * kMaxPan;
    // A source directly to the right at blend 1 has pan 0.8: left gets 0.2 of the gain, right all
    // of it.
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

}  // namespace hp
