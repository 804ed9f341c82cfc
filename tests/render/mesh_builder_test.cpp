/*
 * Checks the generated primitive meshes by geometry rather than by stored vertex data. Closed
 * shapes go through one parameterised test that compares enclosed volume, bounding radius and
 * normals with the ideal solid. The two flat shapes enclose nothing, so they are tested by facing
 * direction and size instead. A last test covers the lookup between mesh names and kinds, in both
 * directions.
 */
#include "platform/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hp {
namespace {

// Signed volume by the divergence theorem: positive only when every triangle winds outward.
float signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        // a·(b×c)/6 is the signed volume of the tetrahedron from the origin to the triangle.
        // Inward winding flips the sign, so a mesh wound the wrong way sums to a negative volume.
        v += dot(a, cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct ClosedMeshCase {
    MeshKind kind;
    float volume;     // of the ideal shape
    float tolerance;  // tessellation loses a little
    float radius;
};

class ClosedMeshTest : public ::testing::TestWithParam<ClosedMeshCase> {};

TEST_P(ClosedMeshTest, WindsOutwardWithTheExpectedVolumeAndBounds) {
    const ClosedMeshCase& c = GetParam();
    MeshData m = buildMesh(c.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Asserted before signedVolume, which indexes the vertices without a bounds check.
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_NEAR(signedVolume(m), c.volume, c.tolerance);
    EXPECT_NEAR(m.boundingRadius, c.radius, 1e-3f);
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
    // Every triangle's face normal agrees with the normals of its corners.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &d = m.vertices[m.indices[i + 2]];
        // Left unnormalised because the check below needs just the sign of the dot product.
        Vec3 n = cross(b.position - a.position, d.position - a.position);
        EXPECT_GT(dot(n, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
    }
}

// Expected values assume a unit box, radius 0.5 for the round shapes and a total height of 2 for
// capsule and cylinder. The cylinder holds π·0.25·2 ≈ 1.571, and its farthest rim point lies at
// √(1² + 0.5²) = √1.25.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedMeshTest,
    ::testing::Values(ClosedMeshCase{MeshKind::Box, 1.0f, 1e-4f, std::sqrt(0.75f)},
                      ClosedMeshCase{MeshKind::Sphere, kPi / 6.0f, 0.03f, 0.5f},
                      ClosedMeshCase{MeshKind::Capsule, kPi * 0.25f + kPi / 6.0f, 0.05f, 1.0f},
                      ClosedMeshCase{MeshKind::Cylinder, kPi * 0.25f * 2.0f, 0.03f, std::sqrt(1.25f)}));

TEST(MeshBuilder, PlaneFacesUpAndQuadFacesTheCamera) {
    struct Case {
        MeshKind kind;
        Vec3 facing;
        float size;
    };
    for (const Case& c : {Case{MeshKind::Plane, {0, 1, 0}, 10.0f}, Case{MeshKind::Quad, {0, 0, -1}, 1.0f}}) {
        MeshData m = buildMesh(c.kind);
        ASSERT_EQ(m.indices.size(), 6u) << meshKindName(c.kind);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 d = m.vertices[m.indices[i + 2]].position;
            EXPECT_GT(dot(cross(b - a, d - a), c.facing), 0.0f) << meshKindName(c.kind);
        }
        float extent = 0;
        for (const MeshVertex& v : m.vertices)
            extent =
                std::max({extent, std::fabs(v.position.x), std::fabs(v.position.y), std::fabs(v.position.z)});
        // The extent is a half size measured from the origin: 5 for the plane of size 10, 0.5 for
        // the unit quad.
        EXPECT_FLOAT_EQ(extent, c.size / 2) << meshKindName(c.kind);
    }
}

TEST(MeshBuilder, MeshNamesResolveCaseInsensitively) {
    struct Case {
        const char* name;
        std::optional<MeshKind> kind;
    };
    const Case cases[] = {
        {"Box", MeshKind::Box},         {"cube", MeshKind::Box},          {"SPHERE", MeshKind::Sphere},
        {"Capsule", MeshKind::Capsule}, {"cylinder", MeshKind::Cylinder}, {"Plane", MeshKind::Plane},
        {"quad", MeshKind::Quad},       {"Teapot", std::nullopt},         {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(meshKindByName(c.name), c.kind) << c.name;
    // Casting the counter needs the enumerators to run from 0 to kMeshKindCount - 1 without gaps.
    for (int k = 0; k < kMeshKindCount; ++k)
        EXPECT_EQ(meshKindByName(meshKindName(static_cast<MeshKind>(k))), static_cast<MeshKind>(k));
}

}  // namespace
}  // namespace hp
