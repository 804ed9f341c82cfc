/*
 * Generates the hall that both physics worlds are built from. The generator has a fixed seed and
 * is drawn from in a set order, trigger positions first and then ball directions, so each call in
 * a program gives the same layout. An extra draw would shift all the values after it.
 */
#include "level_layout.h"

#include <cmath>
#include <random>

namespace hp::bench {

LevelLayout makeLevel() {
    LevelLayout level;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float halfX = 30, halfZ = 22.5f, height = 4;
    level.walls.push_back({{0, -0.5f, 0}, {halfX, 0.5f, halfZ}});          // floor
    level.walls.push_back({{0, height + 0.5f, 0}, {halfX, 0.5f, halfZ}});  // ceiling
    level.walls.push_back({{-halfX - 0.5f, 2, 0}, {0.5f, 2.5f, halfZ}});
    level.walls.push_back({{halfX + 0.5f, 2, 0}, {0.5f, 2.5f, halfZ}});
    level.walls.push_back({{0, 2, -halfZ - 0.5f}, {halfX, 2.5f, 0.5f}});
    level.walls.push_back({{0, 2, halfZ + 0.5f}, {halfX, 2.5f, 0.5f}});
    // 295 pillars and wall stubs on a 3 m grid, leaving the middle free for the player.
    for (int ix = 0; ix < 20 && level.walls.size() < 300; ++ix) {
        for (int iz = 0; iz < 15 && level.walls.size() < 300; ++iz) {
            const float x = -28.5f + 3.0f * static_cast<float>(ix),
                        z = -21.0f + 3.0f * static_cast<float>(iz);
            if (std::fabs(x) < 2 && std::fabs(z) < 2) continue;
            const bool stub = (ix + iz) % 3 == 0;
            level.walls.push_back({{x, 2, z}, stub ? Vec3{1.2f, 2, 0.15f} : Vec3{0.3f, 2, 0.3f}});
        }
    }
    for (int i = 0; i < 30; ++i)
        level.triggers.push_back({{unit(rng) * 27, 1.5f, unit(rng) * 20}, {1.5f, 1.5f, 1.5f}});
    for (int i = 0; i < 20; ++i) {
        const float x = -27.0f + 3.0f * static_cast<float>(i % 10) + 1.5f;
        // Halfway between two pillar rows, at 9 and 12 from the middle, so balls start clear.
        const float z = i < 10 ? -10.5f : 10.5f;
        Vec3 v{unit(rng), unit(rng) * 0.3f, unit(rng)};
        // Normalizing first gives each ball speed 4 whatever its direction.
        level.balls.push_back({{x, 2, z}, v.normalized() * 4.0f, 0.3f});
    }
    level.player = {1.5f, 0.9f, 1.2f};  // facing a wall stub 1.65 m ahead: most rays hit it
    for (int i = 0; i < 15; ++i) {
        // From -35 to 35 degrees, with 0 facing +z.
        const float yaw = (-35.0f + 5.0f * static_cast<float>(i)) * kDegToRad;
        level.rayDirections.push_back(Vec3{std::sin(yaw), -0.1f, std::cos(yaw)}.normalized());
    }
    return level;
}

}  // namespace hp::bench
