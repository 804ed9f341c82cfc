// Pixel checks of lamps that stop at the walls of their room, drawn by the render system from scene
// components (walls with box colliders, a point lamp) on the GL device, at both qualities.
#include <gtest/gtest.h>

#include "gl_test_context.h"
#include "lamp_rooms.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/render/render_system.h"

namespace hp {
namespace {

constexpr int kW = 160, kH = 90;
constexpr Vec3 kEye{0, 12, 0};

class GlLampRoomTest : public ::testing::Test {
  protected:
    test::GlContext gl;  // first: it outlives the device and engine below
    Engine engine;
    RenderSystem* render = nullptr;

    void SetUp() override {
        std::string why;
        auto device = gl.device(&why);
        ASSERT_NE(device, nullptr) << why;
        registerPhysicsTypes(engine.registry());
        registerRenderTypes(engine.registry());
        engine.addSystem(std::make_unique<PhysicsSystem>());
        RenderSystemSettings s;
        s.screenWidth = kW;
        s.screenHeight = kH;
        render = &engine.addSystem(std::make_unique<RenderSystem>(std::move(device), s));
        SceneRenderSettings look;
        look.ambient = Color::black();
        render->setSceneSettings(look);
        // Straight down from 12 m over the middle: +X to the right, +Z up the picture.
        GameObject& cam = engine.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(kEye);
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<Camera>();
    }
    void build(const std::vector<test::RoomBox>& boxes) {
        for (const test::RoomBox& b : boxes) {
            GameObject& o = engine.createObject("Wall");
            o.transform().setPosition(b.centre);
            o.transform().setLocalScale(b.size);
            o.addComponent<BoxCollider>().walkable = b.walkable;
            o.addComponent<MeshRenderer>();
        }
        GameObject& lamp = engine.createObject("Lamp");
        lamp.transform().setPosition(test::kRoomALamp);
        lamp.addComponent<Light>().range = test::kRoomLampRange;
    }
    PixelImage frame() {
        engine.runFrame(0.02f);
        render->finishFrame();
        auto img = render->renderer().readPixels(RenderTargetId{});
        EXPECT_TRUE(img);
        return img ? *img : PixelImage{};
    }
    // The pixel showing the floor's top at (x, 0, z).
    static PixelImage::Rgba floorAt(const PixelImage& img, float x, float z) {
        const Mat4 clip = Mat4::perspective(60, static_cast<float>(kW) / kH, 0.3f, 1000) *
                          cameraViewMatrix(kEye, Quat::euler(90, 0, 0));
        const float* m = clip.m;
        const float cx = m[0] * x + m[8] * z + m[12], cy = m[1] * x + m[9] * z + m[13];
        const float cw = m[3] * x + m[11] * z + m[15];
        const int px = static_cast<int>((cx / cw + 1) * 0.5f * kW);
        const int py = static_cast<int>((1 - cy / cw) * 0.5f * kH);
        return img.at(px, py);
    }
    // The lamp's light on the white floor at (x, 0, z), as a byte: fall-off times the angle.
    static float lampOnFloor(float x, float z) {
        const Vec3 d = test::kRoomALamp - Vec3{x, 0, z};
        const float k = 1 - d.length() / test::kRoomLampRange;
        return 255 * k * k * (d.y / d.length());
    }
};

TEST_F(GlLampRoomTest, ALampLightsOnlyTheFloorOfItsOwnRoom) {
    build(test::twoRooms());
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Low}) {
        render->setQuality(q);
        PixelImage img = frame();
        // A metre either side of the wall: room A as lit as it ever was, room B's floor dark although
        // the same floor runs under the wall and the lamp's reach covers it.
        EXPECT_NEAR(static_cast<int>(floorAt(img, -1, 0).r), lampOnFloor(-1, 0), 4) << static_cast<int>(q);
        EXPECT_LE(static_cast<int>(floorAt(img, 1, 0).r), 1) << static_cast<int>(q);
        EXPECT_LE(static_cast<int>(floorAt(img, 3, 2).r), 1) << static_cast<int>(q);
        EXPECT_NEAR(static_cast<int>(floorAt(img, -3, 2).r), lampOnFloor(-3, 2), 4) << static_cast<int>(q);
    }
}

TEST_F(GlLampRoomTest, ALampInTheOpenLightsAsItAlwaysDid) {
    build({test::twoRooms().front()});  // the floor alone
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Low}) {
        render->setQuality(q);
        PixelImage img = frame();
        for (float x : {-5.0f, -3.0f, -1.0f, 1.0f, 3.0f})
            EXPECT_NEAR(static_cast<int>(floorAt(img, x, 0).r), lampOnFloor(x, 0), 4)
                << x << " " << static_cast<int>(q);
    }
}

}  // namespace
}  // namespace hp
