// Pixel checks of the school's look on the GL device: textures repeating at their real size, the
// shadow-casting light and the graphics quality, and the HUD's star shape.
#include <gtest/gtest.h>

#include <cmath>

#include "gl_test_context.h"
#include "platform/render/frame_renderer.h"

namespace hp {
namespace {

constexpr int kW = 160, kH = 90;

class GlSurfaceTest : public ::testing::Test {
  protected:
    test::GlContext gl;  // first: it outlives the renderer below
    std::unique_ptr<FrameRenderer> renderer;
    std::vector<DrawItem> items;
    std::vector<LightData> lights;
    SceneRenderSettings scene;
    Vec3 eye{0, 0, 0};
    Quat look = Quat::identity();
    RenderQuality quality = RenderQuality::High;

    void SetUp() override {
        std::string why;
        auto device = gl.device(&why);
        ASSERT_NE(device, nullptr) << why;
        FrameRendererSettings s;
        s.assetRoot = HP_ASSETS_DIR;
        renderer = std::make_unique<FrameRenderer>(std::move(device), s);
        scene.ambient = Color{0.2f, 0.2f, 0.2f, 1};
    }

    DrawItem& box(Vec3 at, Vec3 size, Color color = Color::white()) {
        DrawItem& d = items.emplace_back();
        d.model = Mat4::trs(at, Quat::identity(), size);
        d.mesh = MeshKind::Box;
        d.material.color = color;
        return d;
    }
    RenderView view() {
        RenderView v;
        v.view = cameraViewMatrix(eye, look);
        v.projection = Mat4::perspective(60, static_cast<float>(kW) / kH, 0.3f, 100);
        v.clear = Color::black();
        v.scene = scene;
        v.items = items.data();
        v.itemCount = static_cast<int>(items.size());
        v.lights = lights.data();
        v.lightCount = static_cast<int>(lights.size());
        v.quality = quality;
        return v;
    }
    // Where a world point lands on the picture (pixels, rows from the top).
    std::pair<int, int> pixelOf(Vec3 world) {
        RenderView v = view();
        Mat4 clip = v.projection * v.view;
        const float* m = clip.m;
        float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
        float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
        float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
        int px = static_cast<int>(std::floor((x / w * 0.5f + 0.5f) * kW));
        int py = static_cast<int>(std::floor((0.5f - y / w * 0.5f) * kH));
        return {px, py};
    }
    PixelImage draw(const UiDrawList* ui = nullptr) {
        renderer->beginFrame(kW, kH);
        RenderView v = view();
        renderer->drawView(v);
        if (ui) renderer->drawUi(*ui);
        renderer->endFrame();
        auto img = renderer->readPixels(RenderTargetId{});
        EXPECT_TRUE(img);
        return img ? *img : PixelImage{};
    }
    int redAt(const PixelImage& img, Vec3 world) {
        auto [x, y] = pixelOf(world);
        return img.at(x, y).r;
    }
};

// A texture of two stripes: the left half white, the right half black, 16 x 4 pixels.
PixelImage stripes() {
    PixelImage img;
    img.width = 16;
    img.height = 4;
    img.pixels.resize(16 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t v = x < 8 ? 255 : 0;
            std::uint8_t* p = &img.pixels[(y * 16 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return img;
}

TEST_F(GlSurfaceTest, ATexturedWallRepeatsItsPatternAtItsRealSizeWhateverTheWallsLength) {
    PixelImage pic = stripes();
    TextureId tex = renderer->device().createMaterialTexture(pic.width, pic.height, pic.pixels);
    ASSERT_NE(tex, TextureId{});
    // One repeat is 1 m: a white half-metre stripe, then a black one, counted from the wall's left end.
    // Both walls are centred on the view and an even number of metres long, so the stripes fall on the
    // same world places; a stretched texture would make them 2 m or 4 m wide.
    for (float width : {4.0f, 8.0f}) {
        SCOPED_TRACE("wall " + std::to_string(width) + " m");
        items.clear();
        DrawItem& wall = box({0, 0, 5}, {width, 2, 0.1f});
        wall.material.texture = tex;
        wall.material.unlit = true;
        wall.material.tile = {1, 1};
        PixelImage img = draw();
        for (float x : {-1.75f, -0.75f, 0.25f, 1.25f}) {
            SCOPED_TRACE("white at x = " + std::to_string(x));
            EXPECT_GT(redAt(img, {x, 0, 4.95f}), 200);
        }
        for (float x : {-1.25f, -0.25f, 0.75f, 1.75f}) {
            SCOPED_TRACE("black at x = " + std::to_string(x));
            EXPECT_LT(redAt(img, {x, 0, 4.95f}), 50);
        }
    }
}

TEST_F(GlSurfaceTest, AStretchedTextureCoversEachFaceOnce) {
    PixelImage pic = stripes();
    TextureId tex = renderer->device().createMaterialTexture(pic.width, pic.height, pic.pixels);
    DrawItem& sign = box({0, 0, 5}, {4, 2, 0.1f});
    sign.material.texture = tex;
    sign.material.unlit = true;  // tile 0: the whole picture once
    PixelImage img = draw();
    // Seen from the front, the picture's left half is on the face's left half.
    EXPECT_GT(redAt(img, {-1.0f, 0, 4.95f}), 200);
    EXPECT_LT(redAt(img, {1.0f, 0, 4.95f}), 50);
}

class GlShadowTest : public GlSurfaceTest {
  protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // Looking down at a white floor with a 1 m box on it, the light slanting in from the left.
        eye = {0, 5, -5};
        look = Quat::euler(45, 0, 0);
        box({0, -0.1f, 0}, {20, 0.2f, 20});
        box({0, 0.5f, 0}, {1, 1, 1}, Color{0.3f, 0.3f, 0.8f, 1});
        LightData& sun = lights.emplace_back();
        sun.type = LightType::Directional;
        sun.direction = Vec3{1, -1, 0}.normalized();
        sun.shadows = true;
    }
    // Floor brightness beside the box on the far side from the light, and well away from it.
    const Vec3 inShadow{1.0f, 0.0f, 0.0f};
    const Vec3 openFloor{-2.0f, 0.0f, 1.5f};
};

TEST_F(GlShadowTest, ABoxCastsAShadowOnTheFloorAwayFromTheLight) {
    PixelImage img = draw();
    const int open = redAt(img, openFloor), shade = redAt(img, inShadow);
    EXPECT_GT(open, 190);  // ambient 0.2 + 0.71 from the slanting light
    EXPECT_LT(shade, 80);  // ambient only
    // The floor on the light's side of the box is lit, and so is the floor past the shadow's end.
    EXPECT_GT(redAt(img, {-1.0f, 0, 0}), 190);
    EXPECT_GT(redAt(img, {2.3f, 0, 0}), 190);
}

TEST_F(GlShadowTest, NoShadowWithoutAShadowCastingLight) {
    struct Case {
        const char* what;
        bool lightOn;
        bool shadows;
    };
    const Case cases[] = {{"the light is off", false, true}, {"the light casts none", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lights[0].shadows = c.shadows;
        lights[0].intensity = c.lightOn ? 1.0f : 0.0f;
        PixelImage img = draw();
        EXPECT_NEAR(redAt(img, inShadow), redAt(img, openFloor), 6);
    }
}

TEST_F(GlShadowTest, LowQualityDrawsNoShadow) {
    quality = RenderQuality::Low;
    PixelImage img = draw();
    EXPECT_GT(redAt(img, inShadow), 190);
    EXPECT_NEAR(redAt(img, inShadow), redAt(img, openFloor), 6);
}

TEST_F(GlShadowTest, ASpotLightCastsItsShadowToo) {
    lights[0].type = LightType::Spot;
    lights[0].position = {-3, 3, 0};
    lights[0].range = 20;
    lights[0].spotAngle = 90;
    lights[0].intensity = 1.5f;
    PixelImage img = draw();
    EXPECT_LT(redAt(img, inShadow), 80);
    EXPECT_GT(redAt(img, {-1.0f, 0, 0}), 150);
}

TEST_F(GlShadowTest, TheFootOfAStandingBoxDarkensAtHighQualityOnly) {
    // The box's face towards the camera: near its foot against halfway up.
    lights[0].direction = Vec3{0, -1, 1}.normalized();  // light on the face the camera sees
    lights[0].shadows = false;
    PixelImage high = draw();
    const Vec3 foot{0.2f, 0.05f, -0.501f}, middle{0.2f, 0.6f, -0.501f};
    EXPECT_LT(high.at(pixelOf(foot).first, pixelOf(foot).second).b + 25,
              high.at(pixelOf(middle).first, pixelOf(middle).second).b);
    quality = RenderQuality::Low;
    PixelImage low = draw();
    EXPECT_NEAR(low.at(pixelOf(foot).first, pixelOf(foot).second).b,
                low.at(pixelOf(middle).first, pixelOf(middle).second).b, 4);
}

TEST_F(GlSurfaceTest, TheHudStarIsLitAtItsPointsAndDarkBetweenThem) {
    TextureId star = renderer->texture("Textures/Star.png");
    ASSERT_NE(star, TextureId{});
    UiDrawList ui;
    const float size = 80, left = (kW - size) / 2, top = (kH - size) / 2;
    ui.image({left, top, size, size}, star, Color{1, 0.8f, 0.2f, 1});
    PixelImage img = draw(&ui);
    // The star's centre sits a little below the middle of its square; its first point is straight up.
    const float cx = left + 0.5f * size, cy = top + 0.53f * size;
    for (int k = 0; k < 5; ++k) {
        const float point = (-90.0f + 72.0f * k) * kDegToRad;
        const float gap = point + 36.0f * kDegToRad;
        SCOPED_TRACE("point " + std::to_string(k));
        int px = static_cast<int>(cx + std::cos(point) * 0.36f * size);
        int py = static_cast<int>(cy + std::sin(point) * 0.36f * size);
        EXPECT_GT(img.at(px, py).r, 180) << "at " << px << ", " << py;
        int gx = static_cast<int>(cx + std::cos(gap) * 0.36f * size);
        int gy = static_cast<int>(cy + std::sin(gap) * 0.36f * size);
        EXPECT_LT(img.at(gx, gy).r, 40) << "at " << gx << ", " << gy;
    }
    EXPECT_GT(img.at(static_cast<int>(cx), static_cast<int>(cy)).r, 180);  // the body is filled
}

}  // namespace
}  // namespace hp
