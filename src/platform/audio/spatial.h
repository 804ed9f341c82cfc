// Distance attenuation and stereo placement of a sound relative to the listener.
#pragma once

#include "platform/core/math.h"

namespace hp {

// Logarithmic (inverse-distance) rolloff: full volume inside minDistance, minDistance / distance beyond
// it, and no further attenuation past maxDistance.
float distanceAttenuation(float distance, float minDistance, float maxDistance);

struct ListenerPose {
    Vec3 position;
    Vec3 right{1, 0, 0};
};

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

// spatialBlend 0 is a flat 2D sound at `volume` in both ears; 1 is fully placed in the world. Sounds to
// the side are panned at most kMaxPan of the way to one ear (centre keeps both ears at full).
inline constexpr float kMaxPan = 0.8f;
StereoGains spatialGains(float volume, float spatialBlend, Vec3 sourcePosition, const ListenerPose& listener,
                         float minDistance, float maxDistance);

}  // namespace hp
