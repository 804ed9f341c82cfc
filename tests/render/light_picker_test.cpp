// Which point lights each drawn item is shaded by: the ones reaching it, nearest to where the player sees
// it first, and a smooth hand-over when a light trades places with the first one left out.
#include "platform/render/light_picker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/instance_batcher.h"

namespace hp {
namespace {

constexpr Vec3 kBoxHalf{0.5f, 0.5f, 0.5f};

// Total weight each light gets from one pick.
std::vector<float> weightsOf(const InstanceLights& picked, std::size_t lights) {
    std::vector<float> w(lights, 0.0f);
    for (int k = 0; k < picked.count; ++k) w[static_cast<std::size_t>(picked.index[k])] += picked.weight[k];
    return w;
}

// A 40 m corridor floor along +Z with a lamp every 4 m above it.
struct Corridor {
    Mat4 floor = Mat4::trs({0, -0.05f, 20}, Quat::identity(), {3, 0.1f, 40});
    std::vector<PointLightInfo> lamps;
    Corridor() {
        for (int i = 0; i < 10; ++i) lamps.push_back({{0, 2.8f, 2.0f + 4.0f * i}, 6.0f});
    }
};

TEST(LightPicker, TheLampsNearestWhereThePlayerStandsShadeALongFloor) {
    Corridor c;
    struct Case {
        float playerZ;
        std::vector<int> kept;  // lamps at full strength
    };
    // Standing under lamp 0, halfway down, and under the last lamp, looking along the floor.
    const Case cases[] = {{2.0f, {0, 1}}, {18.0f, {4, 3, 5}}, {38.0f, {9, 8}}};
    for (const Case& cs : cases) {
        InstanceLights picked = pickInstanceLights(c.lamps, c.floor, kBoxHalf, {0, 1.6f, cs.playerZ});
        ASSERT_EQ(picked.count, kLightsPerInstance) << cs.playerZ;
        std::vector<float> w = weightsOf(picked, c.lamps.size());
        for (int lamp : cs.kept) EXPECT_FLOAT_EQ(w[static_cast<std::size_t>(lamp)], 1.0f) << cs.playerZ;
        // Nothing kept is farther from the player than a lamp that was left out.
        for (int k = 0; k < picked.count; ++k) {
            if (picked.weight[k] <= 0.0f) continue;
            float keptDist =
                std::fabs(c.lamps[static_cast<std::size_t>(picked.index[k])].position.z - cs.playerZ);
            for (std::size_t i = 0; i < c.lamps.size(); ++i) {
                if (w[i] == 0.0f) {
                    EXPECT_LE(keptDist, std::fabs(c.lamps[i].position.z - cs.playerZ) + 1e-4f);
                }
            }
        }
    }
}

TEST(LightPicker, ALightTradingPlacesFadesInsteadOfPopping) {
    // Walking the corridor in 1 cm steps: no lamp's weight on the floor jumps between two steps, and the
    // lamps the floor is lit by change on the way.
    Corridor c;
    std::vector<float> last;
    int changes = 0;
    for (int step = 0; step <= 3600; ++step) {
        Vec3 eye{0, 1.6f, 2.0f + 0.01f * step};
        std::vector<float> w = weightsOf(pickInstanceLights(c.lamps, c.floor, kBoxHalf, eye), c.lamps.size());
        if (!last.empty())
            for (std::size_t i = 0; i < w.size(); ++i) {
                EXPECT_LE(std::fabs(w[i] - last[i]), 0.05f) << "lamp " << i << " at z " << eye.z;
                if ((w[i] > 0) != (last[i] > 0)) ++changes;
            }
        last = w;
    }
    EXPECT_GT(changes, 0);
}

TEST(LightPicker, OnlyLightsReachingWhatThePlayerSeesAreTakenAndFewOnesShineFully) {
    // A turned, stretched box (a shelf 4 m long along its own X turned to lie along Z).
    const Mat4 shelf = Mat4::trs({0, 1, 10}, Quat::euler(0, 90, 0), {4, 1, 1});
    std::vector<PointLightInfo> lamps = {
        {{0, 1, 13.2f}, 1.0f},     // 1.2 m past the shelf's end along Z: out of reach
        {{1.2f, 1, 11.5f}, 1.0f},  // 0.7 m off its side: reaches it
        {{0, 1, 30}, 50.0f},       // far, but its range covers everything
        {{3, 1, 10}, 2.0f},        // 2.5 m off the side: out of reach
    };
    InstanceLights picked = pickInstanceLights(lamps, shelf, kBoxHalf, {0, 1.6f, 0});
    ASSERT_EQ(picked.count, 2);
    std::vector<float> w = weightsOf(picked, lamps.size());
    EXPECT_EQ(w, (std::vector<float>{0, 1, 1, 0}));
    // A lamp behind a wall lights only the wall's far side, which the player does not see.
    const Mat4 wall = Mat4::trs({0, 1.5f, 5}, Quat::identity(), {8, 3, 0.2f});
    const std::vector<PointLightInfo> rooms = {{{1, 2, 6.5f}, 5.0f}, {{-1, 2, 3.5f}, 5.0f}};
    const Vec3 player{0, 1.6f, 0};
    EXPECT_EQ(weightsOf(pickInstanceLights(rooms, wall, kBoxHalf, player, kLightsPerInstance, true), 2),
              (std::vector<float>{0, 1}));
    EXPECT_EQ(weightsOf(pickInstanceLights(rooms, wall, kBoxHalf, player, kLightsPerInstance, false), 2),
              (std::vector<float>{1, 1}));
    // No slots or no lights: nothing is taken.
    EXPECT_EQ(pickInstanceLights(lamps, shelf, kBoxHalf, {0, 1.6f, 0}, 0).count, 0);
    EXPECT_EQ(pickInstanceLights({}, shelf, kBoxHalf, {0, 1.6f, 0}).count, 0);
}

TEST(LightPicker, TheBatcherHandsEachItemItsOwnLampsAndTheSunToAll) {
    // Two desks far apart, each under its own pair of lamps, and a lamp behind the camera out of sight.
    std::vector<DrawItem> items(2);
    items[0].model = Mat4::trs({-20, 0, 30}, Quat::identity(), Vec3::one());
    items[1].model = Mat4::trs({20, 0, 30}, Quat::identity(), Vec3::one());
    std::vector<LightData> lights;
    auto lamp = [&](Vec3 at) {
        LightData& l = lights.emplace_back();
        l.type = LightType::Point;
        l.position = at;
        l.range = 4;
    };
    lamp({-20, 2, 29});
    lamp({-20, 2, 31});
    lamp({20, 2, 29});
    lamp({0, 0, -30});
    LightData& sun = lights.emplace_back();
    sun.type = LightType::Directional;
    lamp({20, 2, 31});
    RenderView v;
    v.view = cameraViewMatrix({0, 3, 0}, Quat::identity());  // above the desks: their tops show
    v.projection = Mat4::perspective(90, 1.0f, 0.3f, 500);
    v.items = items.data();
    v.itemCount = static_cast<int>(items.size());
    v.lights = lights.data();
    v.lightCount = static_cast<int>(lights.size());
    InstanceBatcher batcher;
    PreparedView prepared = batcher.prepare(v);
    ASSERT_EQ(prepared.sceneLights.size(), 1u);
    EXPECT_EQ(prepared.sceneLights[0].type, LightType::Directional);
    ASSERT_EQ(prepared.pointLights.size(), 4u);  // the one behind the camera is not offered
    ASSERT_EQ(prepared.instances.size(), 2u);
    for (const InstanceData& d : prepared.instances) {
        const float x = d.model[12];
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(d.lightWeights[k], 1.0f);
            const LightData& l = prepared.pointLights[static_cast<std::size_t>(d.lights[k])];
            EXPECT_FLOAT_EQ(l.position.x, x) << "an item took a lamp of the other";
        }
        EXPECT_FLOAT_EQ(d.lightWeights[2], 0.0f);
        EXPECT_FLOAT_EQ(d.lightWeights[3], 0.0f);
    }
}

}  // namespace
}  // namespace hp
