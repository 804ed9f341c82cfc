#include "platform/render/light_picker.h"

#include <algorithm>
#include <cmath>

namespace hp {

namespace {

struct OrientedBox {
    Vec3 centre;
    Vec3 axis[3];
    float inverseLengthSquared[3];
    float half[3];
    float radius;  // of the sphere round the box: a light whose reach misses it misses the box

    // Where `p` is along each axis in half sizes: beyond +-1 is outside that pair of faces.
    void local(Vec3 p, float out[3]) const {
        Vec3 d = p - centre;
        for (int i = 0; i < 3; ++i)
            out[i] = half[i] > 0.0f ? dot(d, axis[i]) * inverseLengthSquared[i] / half[i] : 0.0f;
    }

    // True when some face the eye sees has the light in front of it. A flat face is lit only from in
    // front, so a lamp on the far side of a wall lights nothing of the side the player looks at.
    bool sharesAFace(const float eye[3], Vec3 light) const {
        float l[3];
        local(light, l);
        for (int i = 0; i < 3; ++i)
            if ((eye[i] > 1.0f && l[i] > 1.0f) || (eye[i] < -1.0f && l[i] < -1.0f)) return true;
        return false;
    }

    // Half size of the world box round it, along each world axis.
    Vec3 worldHalf() const {
        Vec3 e;
        for (int i = 0; i < 3; ++i) {
            e.x += std::abs(axis[i].x) * half[i];
            e.y += std::abs(axis[i].y) * half[i];
            e.z += std::abs(axis[i].z) * half[i];
        }
        return e;
    }

    Vec3 nearestPoint(Vec3 p) const {
        Vec3 d = p - centre;
        Vec3 q = centre;
        for (int i = 0; i < 3; ++i) {
            float t = std::clamp(dot(d, axis[i]) * inverseLengthSquared[i], -half[i], half[i]);
            q += axis[i] * t;
        }
        return q;
    }
};

OrientedBox boxOf(const Mat4& model, Vec3 halfExtent) {
    OrientedBox b;
    b.centre = {model.m[12], model.m[13], model.m[14]};
    const float half[3] = {halfExtent.x, halfExtent.y, halfExtent.z};
    float r2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        b.axis[i] = {model.m[i * 4], model.m[i * 4 + 1], model.m[i * 4 + 2]};
        float l2 = b.axis[i].lengthSquared();
        b.inverseLengthSquared[i] = l2 > 1e-12f ? 1.0f / l2 : 0.0f;
        b.half[i] = half[i];
        r2 += half[i] * half[i] * l2;
    }
    b.radius = std::sqrt(r2);
    return b;
}

bool touches(const LampReach& r, Vec3 centre, Vec3 half) {
    return centre.x + half.x > r.min.x && centre.x - half.x < r.max.x && centre.y + half.y > r.min.y &&
           centre.y - half.y < r.max.y && centre.z + half.z > r.min.z && centre.z - half.z < r.max.z;
}

// How far `p` lies outside where the lamp's light is whole (its room less the edge).
float outside(const LampReach& r, Vec3 p) {
    auto beyond = [&](float v, float lo, float hi) {
        return std::max(std::max(lo + r.edge - v, v - (hi - r.edge)), 0.0f);
    };
    const float dx = beyond(p.x, r.min.x, r.max.x), dy = beyond(p.y, r.min.y, r.max.y),
                dz = beyond(p.z, r.min.z, r.max.z);
    const float d2 = dx * dx + dy * dy + dz * dz;
    return d2 > 0.0f ? std::sqrt(d2) : 0.0f;  // most items are looked at inside the lamp's room
}

struct Candidate {
    float score;  // distance from the box's point nearest the focus, in parts of the light's range
    int index;
};

}  // namespace

InstanceLights pickInstanceLights(std::span<const PointLightInfo> lights, const Mat4& model, Vec3 halfExtent,
                                  const LightViewer& viewer, int slots, bool flatFaces) {
    InstanceLights out;
    slots = std::clamp(slots, 0, kLightsPerInstance);
    if (slots == 0 || lights.empty()) return out;
    const OrientedBox box = boxOf(model, halfExtent);
    const Vec3 seen = box.nearestPoint(viewer.focus);
    const Vec3 worldHalf = box.worldHalf();
    float eyeLocal[3];
    box.local(viewer.eye, eyeLocal);
    // The best slots + 1 candidates, kept sorted; the extra one is the first left out.
    Candidate best[kLightsPerInstance + 1];
    int kept = 0;
    const int keep = slots + 1;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const PointLightInfo& l = lights[i];
        if (l.range <= 0.0f) continue;
        // A light whose reach misses the whole box adds nothing to it (the bounding sphere first: cheap).
        const float around = box.radius + l.range;
        if ((l.position - box.centre).lengthSquared() >= around * around) continue;
        if ((box.nearestPoint(l.position) - l.position).lengthSquared() >= l.range * l.range) continue;
        if (flatFaces && !box.sharesAFace(eyeLocal, l.position)) continue;
        if (!touches(l.reach, box.centre, worldHalf)) continue;
        Candidate c{(distance(l.position, seen) + kOutsideRoomPenalty * outside(l.reach, seen)) / l.range,
                    static_cast<int>(i)};
        if (kept == keep && c.score >= best[kept - 1].score) continue;
        int at = kept < keep ? kept++ : kept - 1;
        while (at > 0 && best[at - 1].score > c.score) {
            best[at] = best[at - 1];
            --at;
        }
        best[at] = c;
    }
    out.count = std::min(kept, slots);
    const bool crowded = kept > slots;
    for (int k = 0; k < out.count; ++k) {
        out.index[k] = best[k].index;
        out.weight[k] =
            crowded ? std::clamp((best[slots].score - best[k].score) / kLightFadeWidth, 0.0f, 1.0f) : 1.0f;
    }
    return out;
}

}  // namespace hp
