/*
 * Builds the primitives in code: each shape function places vertices with normals and texture
 * coordinates through a MeshWriter and joins them by index. The writer turns each triangle to
 * match its normals, so the shapes may list corners either way round. Vertices must be added
 * before the triangles that use them, and finish() comes last, since it moves the mesh out of the
 * writer. buildMesh() picks the shape and makes a new mesh on each call.
 */
#include "platform/render/mesh_builder.h"

#include <cmath>

namespace hp {

namespace {

class MeshWriter {
  public:
    // Indices are 16 bit, so one mesh can hold at most 65536 vertices; the largest here, the
    // capsule, has 18 rings of 25, which is 450.
    std::uint16_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh_.vertices.push_back({p, n, uv});
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }
    // Adds a triangle facing along its vertices' normals; degenerate ones (at sphere poles) are dropped.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = mesh_.vertices;
        Vec3 n = cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (n.lengthSquared() < 1e-12f) return;
        Vec3 outward = v[a].normal + v[b].normal + v[c].normal;
        if (dot(n, outward) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData finish() {
        float r2 = 0;
        // Measured from the local origin: the box gives sqrt(0.75), about 0.87, and the cylinder,
        // with its rim 0.5 out and 1 up, sqrt(1.25), about 1.12.
        for (const MeshVertex& v : mesh_.vertices) r2 = std::max(r2, v.position.lengthSquared());
        mesh_.boundingRadius = std::sqrt(r2);
        return std::move(mesh_);
    }

  private:
    MeshData mesh_;
};

MeshData box() {
    MeshWriter w;
    struct Face {
        Vec3 n, u, v;
    };
    // u runs to the right and v upwards as a viewer outside the face sees it (side faces stand upright;
    // the top reads from -Z), so a picture stretched over a face is neither mirrored nor turned.
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                          {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        // Each face gets four vertices of its own, 24 in all, because a corner shared between
        // faces could hold only one normal.
        Vec3 c = f.n * 0.5f;
        auto a = w.vertex(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        auto b = w.vertex(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        auto cc = w.vertex(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        auto d = w.vertex(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        w.quad(a, b, cc, d);
    }
    return w.finish();
}

// Rings of a sphere of radius 0.5 from the top pole down; each ring may be shifted along Y (capsules).
struct Ring {
    float theta;
    float yOffset;
    float v;
};

MeshData roundBody(const std::vector<Ring>& rings, int segments) {
    MeshWriter w;
    const float r = 0.5f;
    std::vector<std::uint16_t> prev;
    for (const Ring& ring : rings) {
        std::vector<std::uint16_t> cur;
        // One vertex more than there are segments: the last lies on the first but has u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::sin(ring.theta) * std::cos(phi), std::cos(ring.theta),
                   std::sin(ring.theta) * std::sin(phi)};
            cur.push_back(w.vertex(n * r + Vec3{0, ring.yOffset, 0}, n,
                                   {static_cast<float>(s) / static_cast<float>(segments), ring.v}));
        }
        // At a pole the whole ring falls on one point, so one triangle of each quad there has no
        // area and triangle() drops it.
        if (!prev.empty())
            for (int s = 0; s < segments; ++s) w.quad(prev[s], prev[s + 1], cur[s + 1], cur[s]);
        prev = std::move(cur);
    }
    return w.finish();
}

MeshData sphere() {
    const int stacks = 16;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float t = static_cast<float>(i) / stacks;
        rings.push_back({kPi * t, 0.0f, 1.0f - t});
    }
    return roundBody(rings, 24);
}

MeshData capsule() {
    const int half = 8;
    std::vector<Ring> rings;
    for (int i = 0; i <= half; ++i) {
        float t = static_cast<float>(i) / (2 * half);
        rings.push_back({kPi * t, 0.5f, 1.0f - t * 0.5f});
    }
    // The equator ring is made twice, at y = 0.5 by the loop above and at y = -0.5 here; the quads
    // between the two are the capsule's straight side. With the radius of 0.5 the ends reach y = 1
    // and y = -1.
    for (int i = half; i <= 2 * half; ++i) {
        float t = static_cast<float>(i) / (2 * half);
        rings.push_back({kPi * t, -0.5f, 0.5f - (t - 0.5f)});
    }
    return roundBody(rings, 24);
}

MeshData cylinder() {
    MeshWriter w;
    const int segments = 24;
    const float r = 0.5f;
    std::vector<std::uint16_t> top, bottom, capTop, capBottom;
    for (int s = 0; s <= segments; ++s) {
        float u = static_cast<float>(s) / segments;
        float phi = 2.0f * kPi * u;
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        top.push_back(w.vertex(n * r + Vec3{0, 1, 0}, n, {u, 1}));
        bottom.push_back(w.vertex(n * r + Vec3{0, -1, 0}, n, {u, 0}));
        Vec2 capUv{0.5f + 0.5f * n.x, 0.5f + 0.5f * n.z};
        // The rim is written again for the caps, since the side's normals point outwards while the
        // caps' point up and down.
        capTop.push_back(w.vertex(n * r + Vec3{0, 1, 0}, {0, 1, 0}, capUv));
        capBottom.push_back(w.vertex(n * r + Vec3{0, -1, 0}, {0, -1, 0}, capUv));
    }
    for (int s = 0; s < segments; ++s) w.quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
    auto topCentre = w.vertex({0, 1, 0}, {0, 1, 0}, {0.5f, 0.5f});
    auto bottomCentre = w.vertex({0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
        w.triangle(topCentre, capTop[s], capTop[s + 1]);
        w.triangle(bottomCentre, capBottom[s], capBottom[s + 1]);
    }
    return w.finish();
}

MeshData flatSquare(float size, Vec3 normal, Vec3 u, Vec3 v) {
    MeshWriter w;
    float h = size * 0.5f;
    // The normal passed in decides which side is the front, not the order of u and v: for the
    // plane, X x Z points down, against the normal +Y, so triangle() swaps two corners and the
    // plane faces up.
    auto a = w.vertex(u * -h + v * -h, normal, {0, 0});
    auto b = w.vertex(u * h + v * -h, normal, {1, 0});
    auto c = w.vertex(u * h + v * h, normal, {1, 1});
    auto d = w.vertex(u * -h + v * h, normal, {0, 1});
    w.quad(a, b, c, d);
    return w.finish();
}

}  // namespace

MeshData buildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return box();
        case MeshKind::Sphere:
            return sphere();
        case MeshKind::Capsule:
            return capsule();
        case MeshKind::Cylinder:
            return cylinder();
        case MeshKind::Plane:
            return flatSquare(10.0f, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
        case MeshKind::Quad:
            return flatSquare(1.0f, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
    }
    // Reached when kind holds a value outside the cases, such as one cast from a number; the
    // caller still gets a mesh it can draw.
    return box();
}

}  // namespace hp
