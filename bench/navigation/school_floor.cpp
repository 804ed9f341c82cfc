/*
 * Lays out the level of the navigation benchmarks as plain boxes and lists the spots agents walk
 * between. The wall helpers append obstacles to the geometry they are given, and schoolFloor adds
 * them to a walkable slab along with the desks. schoolSpots reads the same width, depth and
 * corridor constants, so the spots follow when those change.
 */
#include "school_floor.h"

namespace hp::bench {
namespace {

constexpr float kWidth = 60, kDepth = 40, kWallHeight = 3, kWallHalf = 0.15f;
constexpr float kCorridorNear = 17, kCorridorFar = 23, kRoomWidth = 10, kDoorWidth = 1.6f;

void wallAlongX(NavGeometry& g, float x0, float x1, float z) {
    g.addBox({{(x0 + x1) / 2, kWallHeight / 2, z}, {(x1 - x0) / 2, kWallHeight / 2, kWallHalf}, {}},
             NavSurface::Obstacle);
}
void wallAlongZ(NavGeometry& g, float x, float z0, float z1) {
    g.addBox({{x, kWallHeight / 2, (z0 + z1) / 2}, {kWallHalf, kWallHeight / 2, (z1 - z0) / 2}, {}},
             NavSurface::Obstacle);
}

// A corridor wall with one doorway in the middle of each classroom.
void corridorWall(NavGeometry& g, float z) {
    // For x = 10 the door centre is 15, so walls run from 10 to 14.2 and from 15.8 to 20, leaving
    // a 1.6 gap.
    for (float x = 0; x < kWidth; x += kRoomWidth) {
        const float door = x + kRoomWidth / 2;
        wallAlongX(g, x, door - kDoorWidth / 2, z);
        wallAlongX(g, door + kDoorWidth / 2, x + kRoomWidth, z);
    }
}

}  // namespace

NavGeometry schoolFloor() {
    NavGeometry g;
    // Centred 0.1 below zero with half height 0.1, so the surface lies at y = 0.
    g.addBox({{kWidth / 2, -0.1f, kDepth / 2}, {kWidth / 2, 0.1f, kDepth / 2}, {}}, NavSurface::Walkable);
    wallAlongX(g, 0, kWidth, 0);
    wallAlongX(g, 0, kWidth, kDepth);
    wallAlongZ(g, 0, 0, kDepth);
    wallAlongZ(g, kWidth, 0, kDepth);
    corridorWall(g, kCorridorNear);
    corridorWall(g, kCorridorFar);
    for (float x = kRoomWidth; x < kWidth; x += kRoomWidth) {
        wallAlongZ(g, x, 0, kCorridorNear);
        wallAlongZ(g, x, kCorridorFar, kDepth);
    }
    // Three rows of three desks in every classroom.
    for (float x = 0; x < kWidth; x += kRoomWidth) {
        for (float roomZ : {2.0f, kCorridorFar + 3.0f}) {
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // In the first room the desks stand at x 2.5, 5 and 7.5 and z 4, 7.5 and 11.
                    const Vec3 c{x + 2.5f + 2.5f * col, 0.4f, roomZ + 2.0f + 3.5f * row};
                    g.addBox({c, {0.6f, 0.4f, 0.4f}, {}}, NavSurface::Obstacle);
                }
            }
        }
    }
    return g;
}

std::vector<Vec3> schoolSpots() {
    std::vector<Vec3> spots;
    for (float x = 0; x < kWidth; x += kRoomWidth) {
        // Between the outer wall's face at 0.15 and the first desk edge at 3.6.
        spots.push_back({x + 5, 0, 1.2f});
        spots.push_back({x + 2, 0, (kCorridorNear + kCorridorFar) / 2});
        spots.push_back({x + 5, 0, kDepth - 1.2f});
    }
    return spots;
}

}  // namespace hp::bench
