#include "platform/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "test_levels.h"

namespace hp {
namespace {

// True when some point of the polyline comes within `margin` of the wall of floorWithWall().
bool touchesWall(const std::vector<Vec3>& path, float margin) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        for (int k = 0; k <= 200; ++k) {
            const Vec3 p = lerp(path[i - 1], path[i], static_cast<float>(k) / 200.0f);
            const float dx = std::max(std::fabs(p.x) - 6.0f, 0.0f);
            const float dz = std::max(std::fabs(p.z) - 0.2f, 0.0f);
            if (std::hypot(dx, dz) < margin) return true;
        }
    }
    return false;
}

NavMesh& built(NavMeshBuild& b) {
    EXPECT_TRUE(b.mesh) << b.error;
    return *b.mesh;
}

TEST(NavMesh, GeometryWithoutWalkableSurfaceBuildsNothingAndSaysWhy) {
    NavGeometry onlyWalls;
    onlyWalls.addBox({{0, 1, 0}, {5, 1, 0.2f}, {}}, NavSurface::Obstacle);
    for (const NavGeometry& g : {NavGeometry{}, onlyWalls}) {
        NavMeshBuild b = NavMesh::build(g);
        EXPECT_FALSE(b.mesh);
        EXPECT_EQ(b.error, "no walkable geometry");
    }
}

TEST(NavMesh, BadSettingsOrOversizedLevelAreRefused) {
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavBuildSettings tinyLimit;
    tinyLimit.maxGridCells = 1000;
    NavMeshBuild a = NavMesh::build(test::emptyFloor(), zeroCell);
    EXPECT_FALSE(a.mesh);
    EXPECT_NE(a.error.find("settings"), std::string::npos) << a.error;
    NavMeshBuild b = NavMesh::build(test::emptyFloor(), tinyLimit);
    EXPECT_FALSE(b.mesh);
    EXPECT_NE(b.error.find("too large"), std::string::npos) << b.error;
}

TEST(NavMesh, NearestPointLandsOnTheFloorAndKeepsClearOfWalls) {
    NavMeshBuild b = NavMesh::build(test::floorWithWall());
    NavMesh& mesh = built(b);
    EXPECT_GT(mesh.polygonCount(), 0);

    const auto onFloor = mesh.nearestPoint({3, 1, 5});
    ASSERT_TRUE(onFloor);
    EXPECT_NEAR(onFloor->x, 3, 0.01f);
    EXPECT_NEAR(onFloor->z, 5, 0.01f);
    EXPECT_NEAR(onFloor->y, 0, 0.15f);

    // A point inside the wall snaps out to the walkable floor, an agent radius away from the wall.
    const auto outOfWall = mesh.nearestPoint({2, 0, 0.05f});
    ASSERT_TRUE(outOfWall);
    EXPECT_GE(std::fabs(outOfWall->z), 0.2f + 0.4f - 0.1f);

    // Far above or beside the level there is nothing near.
    EXPECT_FALSE(mesh.nearestPoint({0, 30, 0}));
    EXPECT_FALSE(mesh.nearestPoint({40, 0, 0}));
}

TEST(NavMesh, TopsOfObstaclesAreNotWalkable) {
    NavGeometry g = test::emptyFloor();
    // A low crate an agent could stand on if obstacles counted as floor.
    g.addBox({{0, 0.5f, 0}, {2, 0.5f, 2}, {}}, NavSurface::Obstacle);
    NavMeshBuild b = NavMesh::build(g);
    NavMesh& mesh = built(b);
    EXPECT_FALSE(mesh.nearestPoint({0, 1.0f, 0}, {0.5f, 0.3f, 0.5f}));
    EXPECT_TRUE(mesh.nearestPoint({5, 0.0f, 5}, {0.5f, 0.3f, 0.5f}));
}

TEST(NavMesh, PathGoesAroundTheWall) {
    NavMeshBuild b = NavMesh::build(test::floorWithWall());
    NavMesh& mesh = built(b);
    const Vec3 from{1, 0, -5}, to{-1, 0, 5};
    const std::vector<Vec3> path = mesh.findPath(from, to);
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(distance(path.front(), from), 0, 0.15f);
    EXPECT_NEAR(distance(path.back(), to), 0, 0.15f);
    EXPECT_FALSE(touchesWall(path, 0.3f));
    // Round one end of the wall: at least down to it, across and back.
    EXPECT_GT(pathLength(path), 2 * std::sqrt(5.0f * 5.0f + 6.0f * 6.0f) - 0.5f);
}

TEST(NavMesh, PathAcrossOpenFloorIsAStraightLine) {
    NavMeshBuild b = NavMesh::build(test::floorWithWall());
    NavMesh& mesh = built(b);
    const std::vector<Vec3> path = mesh.findPath({-8, 0, 3}, {8, 0, 3});
    ASSERT_EQ(path.size(), 2u);
    EXPECT_NEAR(pathLength(path), 16, 0.05f);
}

TEST(NavMesh, TurnedWallIsAnObstacleToo) {
    NavGeometry g = test::emptyFloor();
    g.addBox({{0, 1.5f, 0}, {6, 1.5f, 0.2f}, Quat::axisAngle({0, 1, 0}, 45)}, NavSurface::Obstacle);
    NavMeshBuild b = NavMesh::build(g);
    NavMesh& mesh = built(b);
    // The wall runs from (-4.2, 4.2) to (4.2, -4.2); going from one side to the other bends around it.
    const std::vector<Vec3> path = mesh.findPath({-2, 0, -2}, {2, 0, 2});
    ASSERT_GE(path.size(), 3u);
    EXPECT_GT(pathLength(path), 8.0f);
}

TEST(NavMesh, UnreachableGoalEndsAtTheClosestReachablePoint) {
    NavGeometry g = test::emptyFloor();
    // A closed pen of four walls around (5, 5): its inside is floor that cannot be reached from outside.
    g.addBox({{5, 1.5f, 3}, {2.2f, 1.5f, 0.2f}, {}}, NavSurface::Obstacle);
    g.addBox({{5, 1.5f, 7}, {2.2f, 1.5f, 0.2f}, {}}, NavSurface::Obstacle);
    g.addBox({{3, 1.5f, 5}, {0.2f, 1.5f, 2.2f}, {}}, NavSurface::Obstacle);
    g.addBox({{7, 1.5f, 5}, {0.2f, 1.5f, 2.2f}, {}}, NavSurface::Obstacle);
    NavMeshBuild b = NavMesh::build(g);
    NavMesh& mesh = built(b);
    const std::vector<Vec3> path = mesh.findPath({-5, 0, -5}, {5, 0, 5});
    ASSERT_GE(path.size(), 2u);
    // It stops outside the pen, next to one of its walls.
    const Vec3 end = path.back();
    const bool outside = end.x < 2.8f || end.x > 7.2f || end.z < 2.8f || end.z > 7.2f;
    EXPECT_TRUE(outside) << end.x << ", " << end.z;
    EXPECT_LT(distance(end, {5, 0, 5}), 3.5f);
}

TEST(NavMesh, PathWithAnEndOffTheMeshIsEmpty) {
    NavMeshBuild b = NavMesh::build(test::floorWithWall());
    NavMesh& mesh = built(b);
    EXPECT_TRUE(mesh.findPath({0, 0, -5}, {50, 0, 0}).empty());
    EXPECT_TRUE(mesh.findPath({0, 40, -5}, {0, 0, 5}).empty());
}

TEST(NavMesh, StepsUpToTheClimbHeightAreWalkable) {
    struct Step {
        float height;
        bool reachable;
    };
    for (const Step step : {Step{0.3f, true}, Step{0.8f, false}}) {
        SCOPED_TRACE(step.height);
        NavGeometry g = test::emptyFloor();
        g.addBox({{0, step.height / 2, 6}, {10, step.height / 2, 4}, {}}, NavSurface::Walkable);
        NavMeshBuild b = NavMesh::build(g);
        NavMesh& mesh = built(b);
        const std::vector<Vec3> path = mesh.findPath({0, 0, -5}, {0, step.height, 8});
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(distance(path.back(), {0, step.height, 8}) < 0.3f, step.reachable);
    }
}

}  // namespace
}  // namespace hp
