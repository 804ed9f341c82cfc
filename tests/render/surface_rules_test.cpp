// Headless rules of the school's surfaces: material repeats, the shared material library, which items
// cast shadows and where the light's map looks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/render/instance_batcher.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shadow_frustum.h"

namespace hp {
namespace {

// A single number is used for both directions, and a pair gives u and v separately. A negative
// value or a pair with one entry is a fault, and it removes the whole material rather than just
// its tile.
TEST(Materials, TileIsMetresPerRepeatAsANumberOrAPair) {
    MaterialLibrary lib;
    std::vector<std::string> faults;
    readMaterials(Json::parse(R"({"Wall": {"texture": "Textures/BlockWall.png", "tile": 0.8},
                                  "Boards": {"tile": [0.5, 2]}, "Sign": {"texture": "Textures/Exit.png"},
                                  "Bad": {"tile": -1}, "Worse": {"tile": [1]}})"),
                  lib, faults);
    EXPECT_EQ(lib["Wall"].tile, (Vec2{0.8f, 0.8f}));
    EXPECT_EQ(lib["Boards"].tile, (Vec2{0.5f, 2}));
    EXPECT_EQ(lib["Sign"].tile, (Vec2{0, 0}));  // stretched once over each face
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "/materials/Bad/tile: expected metres per repeat: a number or [u, v], not below 0");
    EXPECT_EQ(lib.count("Bad") + lib.count("Worse"), 0u);
}

TEST(Materials, TheSharedLibraryReadsCleanlyAndNamesTexturesThatExist) {
    // HP_ASSETS_DIR is a string macro supplied by the build, so the test reads the project's real
    // materials file rather than a sample.
    std::ifstream in(std::string(HP_ASSETS_DIR) + "/materials.json");
    ASSERT_TRUE(in);
    MaterialLibrary lib;
    std::vector<std::string> faults;
    readMaterials(Json::parse(in)["materials"], lib, faults);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // Materials without a texture are skipped; for the others the path is taken relative to the
    // assets folder.
    for (const auto& [name, m] : lib)
        if (!m.texture.empty()) {
            EXPECT_TRUE(std::filesystem::exists(std::string(HP_ASSETS_DIR) + "/" + m.texture)) << name;
        }
    RenderSystemSettings s;
    s.assetRoot = HP_ASSETS_DIR;
    RenderSystem render(nullptr, s);  // the render system starts with the shared library
    ASSERT_NE(render.material("BlockWall"), nullptr);
    EXPECT_EQ(render.material("BlockWall")->tile, (Vec2{0.8f, 0.8f}));
}

// The view keeps a bare pointer into the caller's vector, so the vector must outlive the view and
// must not grow while the view is in use.
RenderView viewOf(const std::vector<DrawItem>& items) {
    RenderView v;
    v.view = cameraViewMatrix({0, 1.6f, -5}, Quat::identity());
    v.projection = Mat4::perspective(60, 16.0f / 9, 0.3f, 100);
    v.items = items.data();
    v.itemCount = static_cast<int>(items.size());
    return v;
}

TEST(ShadowCasters, OnlyOpaqueLitItemsInTheLightsVolumeCast) {
    // The items start out as boxes one unit apart along z, and items 1, 2, 3 and 5 each get one
    // property that rules them out. Item 0 and the sphere remain as casters.
    std::vector<DrawItem> items(6);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].model = Mat4::trs({0, 0.5f, float(i)}, {}, Vec3::one());
    items[1].material.unlit = true;                               // a sight-volume marker
    items[2].material.color.a = 0.5f;                             // glass
    items[3].model = Mat4::trs({0, 0.5f, 500}, {}, Vec3::one());  // far outside the light's square
    items[4].mesh = MeshKind::Sphere;
    items[5].material.castsShadows = false;  // a ceiling
    LightData sun;
    sun.direction = Vec3{0.3f, -1, 0.2f}.normalized();
    sun.shadows = true;
    RenderView v = viewOf(items);
    auto clip = shadowClipMatrix(sun, v.view, 1024);
    ASSERT_TRUE(clip);
    InstanceBatcher b;
    PreparedShadow s = b.prepareCasters(v, *clip);
    EXPECT_EQ(s.instances.size(), 2u);  // the box at 0 and the sphere
    // Casters are grouped by mesh, so two different meshes need two draws even though they share
    // the same default material.
    ASSERT_EQ(s.groups.size(), 2u);     // one draw per mesh
    EXPECT_EQ(s.groups[0].mesh, MeshKind::Box);
    EXPECT_EQ(s.groups[1].mesh, MeshKind::Sphere);
}

// The result is an index into the light list, or -1 when no light qualifies. Lights 0 and 1 are
// passed over for lack of shadows and for being a point light; clearing the flag on 2 and then on
// 3 moves the answer from 2 to 3 to -1.
TEST(ShadowCasters, TheFirstDirectionalOrSpotLightWithShadowsIsTheCaster) {
    std::vector<LightData> lights(4);
    lights[0].type = LightType::Directional;  // no shadows asked
    lights[1].type = LightType::Point;        // point lights never cast
    lights[1].shadows = true;
    lights[2].type = LightType::Spot;
    lights[2].shadows = true;
    lights[3].type = LightType::Directional;
    lights[3].shadows = true;
    EXPECT_EQ(shadowCastingLight(lights), 2);
    lights[2].shadows = false;
    EXPECT_EQ(shadowCastingLight(lights), 3);
    lights[3].shadows = false;
    EXPECT_EQ(shadowCastingLight(lights), -1);
    LightData lamp;
    lamp.type = LightType::Point;
    // A point light gets no matrix at all, so callers must test the result before using it.
    EXPECT_FALSE(shadowClipMatrix(lamp, Mat4::identity(), 1024));
}

TEST(ShadowCasters, ADirectionalMapCoversTheFloorAheadAndMovesInWholeTexels) {
    LightData sun;
    sun.direction = Vec3{0.4f, -1, 0.3f}.normalized();
    auto clipAt = [&](Vec3 eye) {
        // Dereferenced without a check because a directional light is expected to yield a matrix.
        return *shadowClipMatrix(sun, cameraViewMatrix(eye, Quat::identity()), 1024);
    };
    auto ndc = [](const Mat4& m, Vec3 p) {
        // The matrix is stored by columns, with the translation in elements 12 to 14. The division
        // by w is left out, which is right for a directional light's parallel projection, where w
        // stays 1.
        const float* a = m.m;
        return Vec3{a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12],
                    a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
                    a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]};
    };
    Mat4 clip = clipAt({0, 1.6f, 0});
    // The points are the floor under the camera, the floor 12 units ahead, and two points 6 units
    // to the sides, one of them raised by 3. Each must fall strictly inside the -1..1 cube.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 0, 12}, Vec3{-6, 0, 6}, Vec3{6, 3, 6}}) {
        Vec3 q = ndc(clip, p);
        EXPECT_LT(std::abs(q.x), 1.0f);
        EXPECT_LT(std::abs(q.y), 1.0f);
        EXPECT_LT(std::abs(q.z), 1.0f);
    }
    // A step of a few millimetres either keeps the map where it was or moves it by whole texels.
    Mat4 moved = clipAt({0.003f, 1.6f, 0.002f});
    Vec3 a = ndc(clip, {1, 0, 1}), b = ndc(moved, {1, 0, 1});
    // Clip space is 2 wide and the map has 1024 texels across, so one texel is about 0.00195.
    const float texel = 2.0f / 1024;
    // std::remainder measures the distance to the nearest multiple, so a shift just short of a
    // texel also passes: 0.0019 gives about -0.00005. std::fmod would return 0.0019 there and fail
    // the check.
    EXPECT_NEAR(std::remainder(a.x - b.x, texel), 0.0f, 1e-4f);
    EXPECT_NEAR(std::remainder(a.y - b.y, texel), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace hp
