/*
 * Checks how NavGeometry gathers boxes and triangle lists into one flat store: three floats per
 * vertex, three indices per triangle and one surface kind per triangle. Each test fills its own
 * NavGeometry and reads the arrays back. The later tests feed it bad input and expect an exception
 * with the stored data left as it was.
 */
#include "platform/navigation/nav_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace hp {
namespace {

TEST(NavGeometry, BoxBecomesTwelveTrianglesAroundItsCorners) {
    NavGeometry g;
    g.addBox({{1, 2, 3}, {0.5f, 1, 2}, {}}, NavSurface::Obstacle);
    ASSERT_EQ(g.triangleCount(), 12u);
    EXPECT_FALSE(g.hasWalkable());
    const std::vector<float>& v = g.vertices();
    ASSERT_EQ(v.size(), 8u * 3);
    // Measures distances from the centre instead of naming corners, so the test does not depend on
    // the order in which addBox writes them.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(std::fabs(v[i * 3] - 1), 0.5f);
        EXPECT_FLOAT_EQ(std::fabs(v[i * 3 + 1] - 2), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v[i * 3 + 2] - 3), 2.0f);
    }
}

TEST(NavGeometry, TurnedBoxCornersFollowTheTurn) {
    NavGeometry g;
    g.addBox({{0, 0, 0}, {2, 0.5f, 0.1f}, Quat::axisAngle({0, 1, 0}, 90)}, NavSurface::Walkable);
    // Turned a quarter about +Y, the long side now runs along z.
    for (std::size_t i = 0; i < 8; ++i) {
        // The box's half size of 2 along x has moved to z, and the 0.1 from z to x.
        EXPECT_NEAR(std::fabs(g.vertices()[i * 3]), 0.1f, 1e-5f);
        EXPECT_NEAR(std::fabs(g.vertices()[i * 3 + 2]), 2.0f, 1e-5f);
    }
}

TEST(NavGeometry, TrianglesAppendWithOffsetIndices) {
    NavGeometry g;
    const std::vector<Vec3> quad{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::vector<int> tris{0, 1, 2, 0, 2, 3};
    g.addTriangles(quad, tris, NavSurface::Walkable);
    g.addTriangles(quad, tris, NavSurface::Obstacle);
    ASSERT_EQ(g.triangleCount(), 4u);
    // The first quad holds vertices 0 to 3, so the second one's indices are raised by 4: its first
    // index, 0, is stored as 4 and its last, 3, as 7.
    EXPECT_EQ(g.triangles()[6], 4);
    EXPECT_EQ(g.triangles()[11], 7);
    EXPECT_EQ(g.surfaces()[1], NavSurface::Walkable);
    EXPECT_EQ(g.surfaces()[2], NavSurface::Obstacle);
    EXPECT_TRUE(g.hasWalkable());
}

struct BadTriangles {
    const char* name;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

TEST(NavGeometry, BadTrianglesAreRefusedAndNothingIsAdded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<BadTriangles> cases{
        {"partial triangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}},
        {"index past the end", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}},
        {"negative index", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 2}},
        {"vertex not finite", {{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}}, {0, 1, 2}},
    };
    for (const BadTriangles& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        // Something valid goes in first, so that a refused call which had already appended part of
        // its data would show up in the counts: 12 triangles and 8 corners of 3 floats.
        g.addBox({{0, 0, 0}, {1, 1, 1}, {}}, NavSurface::Walkable);
        EXPECT_THROW(g.addTriangles(c.vertices, c.indices, NavSurface::Walkable), std::invalid_argument);
        EXPECT_EQ(g.triangleCount(), 12u);
        EXPECT_EQ(g.vertices().size(), 24u);
    }
}

TEST(NavGeometry, BoxWithNegativeOrEndlessSizeIsRefused) {
    NavGeometry g;
    EXPECT_THROW(g.addBox({{0, 0, 0}, {-1, 1, 1}, {}}, NavSurface::Walkable), std::invalid_argument);
    EXPECT_THROW(
        g.addBox({{0, 0, 0}, {1, std::numeric_limits<float>::infinity(), 1}, {}}, NavSurface::Walkable),
        std::invalid_argument);
    EXPECT_TRUE(g.empty());
}

}  // namespace
}  // namespace hp
