// Closed-form overlap tests for boxes, spheres and capsules: separating axes for two boxes, closest
// points for everything round (a capsule is a segment with a radius, a sphere a point with one).
#include "platform/physics/backend/shape_overlap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hp::physics {

namespace {

constexpr float kMinSize = 0.001f;  // as the backend's Bullet shapes

struct Placed {
    const Shape* shape;
    const btTransform* place;
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Squared distance from a point to a box centred at the origin with half extents `e`.
float pointBoxDistanceSq(const btVector3& p, const btVector3& e) {
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
        const float over = std::fabs(p[k]) - e[k];
        if (over > 0) sum += over * over;
    }
    return sum;
}

// Squared distance from a segment to a box centred at the origin. Along the segment the distance is a
// convex function made of quadratic pieces, one between each pair of slab-plane crossings; each piece's
// minimum is found in closed form.
float segmentBoxDistanceSq(const btVector3& p0, const btVector3& p1, const btVector3& e) {
    const btVector3 d = p1 - p0;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-12f) continue;
        for (float bound : {-e[k], e[k]}) {
            const float t = (bound - p0[k]) / d[k];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    float best = pointBoxDistanceSq(p0, e);
    for (int i = 0; i + 1 < n; ++i) {
        const float t0 = cuts[i], t1 = cuts[i + 1];
        const btVector3 mid = p0 + d * (0.5f * (t0 + t1));
        float num = 0, den = 0;
        for (int k = 0; k < 3; ++k) {
            float bound;
            if (mid[k] < -e[k])
                bound = -e[k];
            else if (mid[k] > e[k])
                bound = e[k];
            else
                continue;
            num += (p0[k] - bound) * d[k];
            den += d[k] * d[k];
        }
        const float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
        best = std::min(best, pointBoxDistanceSq(p0 + d * t, e));
        if (best == 0) break;
    }
    return best;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments, clamped).
float segmentSegmentDistanceSq(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                               const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr float kTiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = clamp01(f / e);
    } else {
        const float c = d1.dot(r);
        if (e <= kTiny) {
            s = clamp01(-c / a);
        } else {
            const float b = d1.dot(d2);
            const float denom = a * e - b * b;
            s = denom > kTiny ? clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

float pointSegmentDistanceSq(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float len2 = ab.length2();
    const float t = len2 > 1e-12f ? clamp01((p - a).dot(ab) / len2) : 0.0f;
    return (p - (a + ab * t)).length2();
}

btVector3 halfExtentsOf(const Shape& s) {
    return {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
}

// The core segment of a capsule, in world space.
void capsuleSegment(const Shape& s, const btTransform& place, btVector3& p0, btVector3& p1) {
    const float half = std::max(0.0f, s.height * 0.5f - s.radius);
    const btVector3 axis = place.getBasis().getColumn(std::clamp(s.axis, 0, 2)) * half;
    p0 = place.getOrigin() - axis;
    p1 = place.getOrigin() + axis;
}

// Separating axes for two boxes: the three face normals of each and the nine edge crossings. A gap
// wider than `within` along any of them keeps the boxes apart.
bool boxesWithin(const Placed& a, const Placed& b, float within) {
    const btMatrix3x3& ba = a.place->getBasis();
    const btMatrix3x3& bb = b.place->getBasis();
    const btVector3 ea = halfExtentsOf(*a.shape), eb = halfExtentsOf(*b.shape);
    btVector3 A[3] = {ba.getColumn(0), ba.getColumn(1), ba.getColumn(2)};
    btVector3 B[3] = {bb.getColumn(0), bb.getColumn(1), bb.getColumn(2)};
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A[i].dot(B[j]);
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges make a near-zero cross axis
        }
    const btVector3 d = b.place->getOrigin() - a.place->getOrigin();
    const float t[3] = {d.dot(A[0]), d.dot(A[1]), d.dot(A[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb + within) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float gap = std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]);
        if (gap > ra + eb[j] + within) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float length2 = 1.0f - R[i][j] * R[i][j];
            if (length2 < 1e-8f) continue;  // edges parallel: the face axes already decided it
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float gap = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (gap > ra + rb + within * std::sqrt(length2)) return false;
        }
    }
    return true;
}

// A point (sphere centre) or segment (capsule core) with a radius, against a box.
bool boxRoundWithin(const Placed& box, const Placed& round, float within) {
    const btVector3 e = halfExtentsOf(*box.shape);
    const float reach = round.shape->radius + within;
    const btTransform toBox = box.place->inverse();
    float distanceSq;
    if (round.shape->kind == ShapeKind::Sphere) {
        distanceSq = pointBoxDistanceSq(toBox * round.place->getOrigin(), e);
    } else {
        btVector3 p0, p1;
        capsuleSegment(*round.shape, *round.place, p0, p1);
        distanceSq = segmentBoxDistanceSq(toBox * p0, toBox * p1, e);
    }
    return distanceSq <= reach * reach;
}

bool roundsWithin(const Placed& a, const Placed& b, float within) {
    const float reach = a.shape->radius + b.shape->radius + within;
    btVector3 a0 = a.place->getOrigin(), a1 = a0, b0 = b.place->getOrigin(), b1 = b0;
    if (a.shape->kind == ShapeKind::Capsule) capsuleSegment(*a.shape, *a.place, a0, a1);
    if (b.shape->kind == ShapeKind::Capsule) capsuleSegment(*b.shape, *b.place, b0, b1);
    float distanceSq;
    if (a.shape->kind == ShapeKind::Sphere && b.shape->kind == ShapeKind::Sphere)
        distanceSq = (a0 - b0).length2();
    else if (a.shape->kind == ShapeKind::Sphere)
        distanceSq = pointSegmentDistanceSq(a0, b0, b1);
    else if (b.shape->kind == ShapeKind::Sphere)
        distanceSq = pointSegmentDistanceSq(b0, a0, a1);
    else
        distanceSq = segmentSegmentDistanceSq(a0, a1, b0, b1);
    return distanceSq <= reach * reach;
}

}  // namespace

Shape clampedShape(const Shape& s) {
    Shape out = s;
    out.halfExtents = {std::max(std::fabs(s.halfExtents.x), kMinSize),
                       std::max(std::fabs(s.halfExtents.y), kMinSize),
                       std::max(std::fabs(s.halfExtents.z), kMinSize)};
    out.radius = std::max(std::fabs(s.radius), kMinSize);
    out.height = std::max(std::fabs(s.height), 2.0f * out.radius);
    out.axis = std::clamp(s.axis, 0, 2);
    return out;
}

bool shapesWithin(const Shape& shapeA, const btTransform& placeA, const Shape& shapeB,
                  const btTransform& placeB, float within) {
    Placed a{&shapeA, &placeA}, b{&shapeB, &placeB};
    if (b.shape->kind == ShapeKind::Box && a.shape->kind != ShapeKind::Box) std::swap(a, b);
    if (a.shape->kind == ShapeKind::Box)
        return b.shape->kind == ShapeKind::Box ? boxesWithin(a, b, within) : boxRoundWithin(a, b, within);
    return roundsWithin(a, b, within);
}

}  // namespace hp::physics
