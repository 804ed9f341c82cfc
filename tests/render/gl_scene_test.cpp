// Pixel checks of the OpenGL device through the frame renderer: shading, fog, winding, blending,
// textures and viewports.
#include <gtest/gtest.h>

#include "gl_test_context.h"
#include "platform/render/frame_renderer.h"

namespace hp {
namespace {

constexpr int kW = 160, kH = 90;

class GlSceneTest : public ::testing::Test {
  protected:
    test::GlContext gl;  // first: it outlives the device and engine below
    std::unique_ptr<FrameRenderer> renderer;
    std::vector<DrawItem> items;
    std::vector<LightData> lights;
    SceneRenderSettings scene;
    Color sky{0.3f, 0.5f, 0.7f, 1};

    void SetUp() override {
        std::string why;
        auto device = gl.device(&why);
        ASSERT_NE(device, nullptr) << why;
        renderer = std::make_unique<FrameRenderer>(std::move(device));
        scene.ambient = Color::black();
    }

    DrawItem& add(MeshKind mesh, Vec3 at, Color color, Vec3 size = Vec3::one(), Quat rot = Quat::identity()) {
        DrawItem& d = items.emplace_back();
        d.model = Mat4::trs(at, rot, size);
        d.mesh = mesh;
        d.material.color = color;
        return d;
    }
    LightData& sun(Vec3 direction, Color color = Color::white(), float intensity = 1) {
        LightData& l = lights.emplace_back();
        l.type = LightType::Directional;
        l.direction = direction;
        l.color = color;
        l.intensity = intensity;
        return l;
    }
    LightData& lamp(Vec3 position, float range) {
        LightData& l = lights.emplace_back();
        l.type = LightType::Point;
        l.position = position;
        l.range = range;
        return l;
    }
    RenderView view() {
        RenderView v;
        v.view = cameraViewMatrix({0, 0, 0}, Quat::identity());
        v.projection = Mat4::perspective(60, static_cast<float>(kW) / kH, 0.3f, 1000);
        v.clear = sky;
        v.scene = scene;
        v.items = items.data();
        v.itemCount = static_cast<int>(items.size());
        v.lights = lights.data();
        v.lightCount = static_cast<int>(lights.size());
        return v;
    }
    PixelImage draw(const UiDrawList* ui = nullptr) {
        renderer->beginFrame(kW, kH);
        renderer->drawView(view());
        if (ui) renderer->drawUi(*ui);
        renderer->endFrame();
        auto img = renderer->readPixels(RenderTargetId{});
        EXPECT_TRUE(img);
        return img ? *img : PixelImage{};
    }
};

TEST_F(GlSceneTest, LitBoxFacingTheLightShowsItsColourAndTheRestIsSky) {
    add(MeshKind::Box, {0, 0, 5}, Color{0.8f, 0.2f, 0.2f, 1});
    sun({0, 0, 1});  // shining the way the camera looks, onto the box's near face
    PixelImage img = draw();
    ASSERT_EQ(img.width, kW);
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {0.8f, 0.2f, 0.2f}));
    EXPECT_TRUE(test::pixelNear(img, 2, 2, sky));
    EXPECT_TRUE(test::pixelNear(img, kW - 3, kH - 3, sky));
}

TEST_F(GlSceneTest, LambertShadingFollowsTheAngleToTheLight) {
    struct Case {
        float degrees;  // light turned away from the face's normal
        float expected;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{60, 0.5f}, Case{90, 0.0f}, Case{180, 0.0f}}) {
        items.clear();
        lights.clear();
        add(MeshKind::Box, {0, 0, 5}, Color::white());
        sun(Quat::euler(c.degrees, 0, 0) * Vec3{0, 0, 1});
        PixelImage img = draw();
        EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {c.expected, c.expected, c.expected}))
            << c.degrees << " degrees";
    }
}

TEST_F(GlSceneTest, AmbientLightColoursAndEmissionAdds) {
    scene.ambient = Color{0.2f, 0.2f, 0.2f, 1};
    DrawItem& glowing = add(MeshKind::Box, {0, 0, 5}, Color{1, 0.5f, 0, 1});
    glowing.material.emission = Color{0, 0, 0.5f, 1};
    PixelImage img = draw();
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {0.2f, 0.1f, 0.5f}));
}

TEST_F(GlSceneTest, UnlitMaterialsIgnoreLightsAndFog) {
    scene.fog.enabled = true;
    scene.fog.color = sky;
    scene.fog.start = 0;
    scene.fog.end = 5;
    DrawItem& blip = add(MeshKind::Quad, {0, 0, 4}, Color{0, 1, 0, 1});
    blip.material.unlit = true;
    PixelImage img = draw();
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {0, 1, 0}));
}

TEST_F(GlSceneTest, BackFacesAreCulledSoTheNearFaceIsWhatShows) {
    // Inside a big box only back faces surround the camera: nothing is drawn.
    add(MeshKind::Box, {0, 0, 0}, Color{1, 0, 0, 1}, {10, 10, 10});
    sun({0, 0, 1});
    PixelImage img = draw();
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, sky));
}

TEST_F(GlSceneTest, FogBlendsTowardsItsColourWithDistance) {
    struct Case {
        FogMode mode;
        float start, end, density;
        float distance;  // of the box face from the camera
    };
    const Case cases[] = {{FogMode::Linear, 10, 30, 0, 20},
                          {FogMode::Linear, 10, 30, 0, 40},
                          {FogMode::Exponential, 0, 0, 0.05f, 20},
                          {FogMode::ExponentialSquared, 0, 0, 0.05f, 20}};
    for (const Case& c : cases) {
        items.clear();
        lights.clear();
        scene.fog = FogSettings{true, Color{1, 1, 1, 1}, c.mode, c.start, c.end, c.density};
        add(MeshKind::Quad, {0, 0, c.distance}, Color{0, 0, 0, 1}, {4, 4, 1}).material.unlit = false;
        PixelImage img = draw();
        // The centre of the quad is straight ahead, so its view distance is exactly `distance`.
        float f = fogVisibility(scene.fog, c.distance);
        float v = 1.0f - f;
        EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {v, v, v}, 5))
            << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST_F(GlSceneTest, PointLightsReachOnlyTheirRange) {
    add(MeshKind::Box, {-1.5f, 0, 6}, Color::white());
    add(MeshKind::Box, {1.5f, 0, 6}, Color::white());
    lamp({-1.5f, 0, 3}, 4);
    PixelImage img = draw();
    // 2.5 units from a lamp of range 4: (1 - 2.5 / 4)^2 of its light.
    EXPECT_TRUE(test::pixelNear(img, kW / 2 - 25, kH / 2, {0.137f, 0.137f, 0.137f}, 4));
    EXPECT_TRUE(test::pixelNear(img, kW / 2 + 25, kH / 2, {0, 0, 0}));
}

// More lamps than a fragment is shaded by: a wall with eight lamps at its far right end, and the one
// lamp lighting the part of it in front of the camera given last. The near lamp still lights its part.
TEST_F(GlSceneTest, ALampNearTheCameraOutranksMoreLampsFarAway) {
    add(MeshKind::Quad, {0, 0, 6}, Color::white(), {40, 8, 1});
    for (int i = 0; i < 8; ++i) lamp({18, -3.5f + static_cast<float>(i), 5}, 3);
    lamp({-2, 0, 4}, 4);  // the near one, listed last
    PixelImage img = draw();
    // 2 units in front of the wall at x = -2 (26 pixels left of the middle): (1 - 2 / 4)^2 of its light.
    EXPECT_TRUE(test::pixelNear(img, kW / 2 - 26, kH / 2, {0.25f, 0.25f, 0.25f}, 6));
    EXPECT_TRUE(test::pixelNear(img, kW / 2 + 26, kH / 2, {0, 0, 0}));
}

TEST_F(GlSceneTest, SpotLightsLightInsideTheirCone) {
    add(MeshKind::Quad, {0, 0, 6}, Color::white(), {8, 8, 1});
    LightData& torch = lights.emplace_back();
    torch.type = LightType::Spot;
    torch.position = {0, 0, 0};
    torch.direction = {0, 0, 1};
    torch.range = 20;
    torch.spotAngle = 20;
    PixelImage img = draw();
    EXPECT_GT(img.at(kW / 2, kH / 2).r, 100);
    EXPECT_TRUE(test::pixelNear(img, kW / 2 + 40, kH / 2, {0, 0, 0}));  // on the board, outside the cone
}

// The depth pre-pass and the lit pass must land on the same depth for every surface: a turned, stretched
// box far away, a near box drawn after a far one of its group and before one of another group, and glass
// in front, all show the colour of what is nearest, never the sky behind.
TEST_F(GlSceneTest, TheNearestSurfaceShowsWhateverTheDrawingOrder) {
    sun({0, 0, 1});
    add(MeshKind::Box, {0, 0, 400}, Color{0.2f, 0.8f, 0.2f, 1}, {900, 500, 3},
        Quat::euler(0, 3, 1));                                      // a far wall, slightly turned
    add(MeshKind::Box, {-1.5f, 0, 8}, Color{0.8f, 0.2f, 0.2f, 1});  // same mesh and texture: one group
    add(MeshKind::Sphere, {1.5f, 0, 8}, Color{0.2f, 0.2f, 0.8f, 1}, Vec3{1.6f, 1.6f, 1.6f});  // its own group
    add(MeshKind::Box, {1.5f, 0, 20}, Color{0.8f, 0.8f, 0.2f, 1}, {4, 4, 1});  // behind the sphere
    DrawItem& glass = add(MeshKind::Quad, {-0.5625f, 0, 3}, Color{1, 1, 1, 0.5f},
                          {0.3f, 0.3f, 1});  // on the way to the red box
    glass.material.unlit = true;
    PixelImage img = draw();
    const int left = 65, right = 95;  // where the red box and the sphere fall
    EXPECT_TRUE(test::pixelNear(img, left, kH / 2, {0.9f, 0.6f, 0.6f}, 12));  // the red box through the glass
    EXPECT_TRUE(
        test::pixelNear(img, right, kH / 2, {0.2f, 0.2f, 0.8f}, 12));  // the sphere, not the yellow box
    int sky = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) sky += test::pixelNear(img, x, y, this->sky, 3) ? 1 : 0;
    EXPECT_EQ(sky, 0);  // the far wall fills every pixel the others leave
}

TEST_F(GlSceneTest, TransparentColoursBlendOverWhatIsBehind) {
    DrawItem& glass = add(MeshKind::Quad, {0, 0, 3}, Color{1, 0, 0, 0.5f});
    glass.material.unlit = true;
    PixelImage img = draw();
    EXPECT_TRUE(
        test::pixelNear(img, kW / 2, kH / 2, {0.5f * 1 + 0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b}, 5));
}

TEST_F(GlSceneTest, TexturesKeepTheirTopLeftAtTheTopLeft) {
    // 2 x 2 picture: red, green on the top row; blue, white below.
    PixelImage pic;
    pic.width = pic.height = 2;
    pic.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    TextureId tex = renderer->createTexture(pic, false);
    DrawItem& board = add(MeshKind::Quad, {0, 0, 3}, Color::white(), {2, 2, 1});
    board.material.texture = tex;
    board.material.unlit = true;
    PixelImage img = draw();
    int cx = kW / 2, cy = kH / 2, d = 10;
    EXPECT_TRUE(test::pixelNear(img, cx - d, cy - d, {1, 0, 0}));
    EXPECT_TRUE(test::pixelNear(img, cx + d, cy - d, {0, 1, 0}));
    EXPECT_TRUE(test::pixelNear(img, cx - d, cy + d, {0, 0, 1}));
    EXPECT_TRUE(test::pixelNear(img, cx + d, cy + d, {1, 1, 1}));
}

TEST_F(GlSceneTest, ViewportRectLimitsWhereACameraDraws) {
    renderer->beginFrame(kW, kH);
    RenderView full = view();
    full.clear = Color::black();
    renderer->drawView(full);
    RenderView left = view();
    left.viewport = {0, 0, 0.5f, 1};
    left.clear = Color{1, 0, 0, 1};
    renderer->drawView(left);
    renderer->endFrame();
    auto img = renderer->readPixels(RenderTargetId{});
    ASSERT_TRUE(img);
    EXPECT_TRUE(test::pixelNear(*img, 10, kH / 2, {1, 0, 0}));
    EXPECT_TRUE(test::pixelNear(*img, kW - 10, kH / 2, {0, 0, 0}));
}

TEST_F(GlSceneTest, TwoThousandBoxesTakeFewDrawCallsAndAllShow) {
    sun({0.3f, -0.5f, 1});
    for (int i = 0; i < 2000; ++i) {
        float x = static_cast<float>(i % 50) - 24.5f, y = static_cast<float>(i / 50) - 19.5f;
        add(MeshKind::Box, {x * 1.2f, y * 1.2f, 60}, Color{(i % 5) / 4.0f, 0.6f, 1.0f - (i % 3) / 2.0f, 1});
    }
    renderer->beginFrame(kW, kH);
    renderer->drawView(view());
    const FrameStats& stats = renderer->endFrame();
    EXPECT_EQ(stats.instances, 2000);
    EXPECT_LT(stats.drawCalls, 100);
    auto img = renderer->readPixels(RenderTargetId{});
    ASSERT_TRUE(img);
    EXPECT_FALSE(test::pixelNear(*img, kW / 2, kH / 2, sky, 10));  // the wall of boxes covers the middle
}

TEST_F(GlSceneTest, TextDrawsGlyphPixelsOnlyInsideItsRectangle) {
    UiDrawList ui;
    TextStyle style;
    style.size = 20;
    style.color = Color{1, 1, 1, 1};
    const UiRect rect{20, 20, 100, 40};
    ui.text(rect, "HALL PASS", style);
    sky = Color::black();
    PixelImage img = draw(&ui);
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool lit = img.at(x, y).r > 128;
            bool in = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlSceneTest, UiQuadsBlendWithTheirAlpha) {
    UiDrawList ui;
    ui.quad({0, 0, 40, 40}, Color{1, 1, 1, 1});
    ui.setAlpha(0.5f);
    ui.quad({50, 0, 40, 40}, Color{1, 1, 1, 1});
    sky = Color::black();
    PixelImage img = draw(&ui);
    EXPECT_TRUE(test::pixelNear(img, 20, 20, {1, 1, 1}));
    EXPECT_TRUE(test::pixelNear(img, 70, 20, {0.5f, 0.5f, 0.5f}, 3));
    EXPECT_TRUE(test::pixelNear(img, 120, 20, {0, 0, 0}));
}

}  // namespace
}  // namespace hp
