// Pixel checks of whole frames drawn by the render system from scene components on the GL device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gl_test_context.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/render_system.h"

namespace hp {
namespace {

constexpr int kW = 160, kH = 90;

// Each test fills the scene through mainCamera() and object(), then calls frame() to run the
// engine once and read the screen back. The camera must come from the test itself, since SetUp
// adds only the sun and the scene settings.
class GlRenderSystemTest : public ::testing::Test {
  protected:
    test::GlContext gl;  // first: it outlives the device and engine below
    Engine engine;
    // Borrowed pointer: the engine owns the system, and SetUp sets this before a test body runs.
    RenderSystem* render = nullptr;
    const Color fog{0.3f, 0.5f, 0.7f, 1};

    void SetUp() override {
        std::string why;
        auto device = gl.device(&why);
        // A fatal failure in SetUp makes googletest skip the test body, so render is not used
        // while still null.
        ASSERT_NE(device, nullptr) << why;
        registerRenderTypes(engine.registry());
        RenderSystemSettings s;
        s.screenWidth = kW;
        s.screenHeight = kH;
        render = &engine.addSystem(std::make_unique<RenderSystem>(std::move(device), s));
        SceneRenderSettings look;
        // With no ambient light, a face turned squarely to the sun shows its own colour and
        // nothing more, which lets tests compare against the material colour directly.
        look.ambient = Color::black();
        // Linear fog begins at 50 units. The test objects stand at most 20 units from the camera
        // that draws them, so their colours stay unfogged while the empty background takes the fog
        // colour.
        look.fog = FogSettings{true, fog, FogMode::Linear, 50, 100, 0};
        render->setSceneSettings(look);
        GameObject& sun = engine.createObject("Sun");
        sun.addComponent<Light>().type = LightType::Directional;  // shines along +Z, as the camera looks
    }
    Camera& mainCamera() {
        GameObject& o = engine.createObject("Camera");
        o.setTag("MainCamera");
        return o.addComponent<Camera>();
    }
    // Returns the renderer so that a test can go on to set unlit, or reach the object to change
    // its layer. Layer 0 is the default.
    MeshRenderer& object(const std::string& name, Vec3 at, Color color, int layer = 0) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        o.setLayer(layer);
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.color = color;
        return r;
    }
    PixelImage frame() {
        engine.runFrame(1.0f / 60);
        render->finishFrame();
        auto img = render->renderer().readPixels(RenderTargetId{});
        // A non-fatal check, because googletest's ASSERT macros need a function returning void. A
        // failed read is recorded and the test carries on with an empty image.
        EXPECT_TRUE(img);
        return img ? *img : PixelImage{};
    }
};

TEST_F(GlRenderSystemTest, LitBoxInTheCentreHasItsColourAndTheSkyIsTheFogColour) {
    mainCamera();
    object("Crate", {0, 0, 5}, Color{0.8f, 0.2f, 0.2f, 1});
    PixelImage img = frame();
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {0.8f, 0.2f, 0.2f}));
    EXPECT_TRUE(test::pixelNear(img, 3, 3, fog));
    EXPECT_EQ(render->mainCamera()->gameObject().name(), "Camera");
}

TEST_F(GlRenderSystemTest, ACullingMaskHidesALayer) {
    const int invisible = 9;
    Camera& cam = mainCamera();
    MeshRenderer& box = object("Blip", {0, 0, 5}, Color{0, 1, 0, 1}, invisible);
    EXPECT_TRUE(test::pixelNear(frame(), kW / 2, kH / 2, {0, 1, 0}));
    // Clears bit 9 alone, so the other layers stay visible. That is why moving the box to layer 0
    // below brings it back without touching the mask again.
    cam.cullingMask = ~(1 << invisible);
    EXPECT_TRUE(test::pixelNear(frame(), kW / 2, kH / 2, fog));
    box.gameObject().setLayer(0);  // the radar moves blips between layers
    EXPECT_TRUE(test::pixelNear(frame(), kW / 2, kH / 2, {0, 1, 0}));
}

TEST_F(GlRenderSystemTest, ARenderTextureShowsWhatItsCameraSees) {
    // The minimap camera sees a green box above a blue one, far from where the main camera looks.
    GameObject& texObj = engine.createObject("MiniMapTexture");
    RenderTexture& tex = texObj.addComponent<RenderTexture>();
    tex.width = 64;
    tex.height = 64;
    GameObject& miniObj = engine.createObject("MinimapCamera");
    miniObj.transform().setPosition({100, 0, 0});
    Camera& mini = miniObj.addComponent<Camera>();
    mini.targetTexture = Ref<RenderTexture>(&tex);
    mini.clearFlags = Camera::ClearFlags::SolidColor;
    mini.clearColor = Color::black();
    // Unlit, so the expected green and blue are exact whatever the sun does.
    object("Top", {100, 0.8f, 4}, Color{0, 1, 0, 1}).unlit = true;
    object("Bottom", {100, -0.8f, 4}, Color{0, 0, 1, 1}).unlit = true;
    mainCamera();
    struct Overlay : Script {
        // Neither pointer has an initial value and onDraw uses both, so they must be assigned
        // before the first frame runs.
        RenderSystem* render;
        RenderTexture* tex;
        // The overlay covers x 80 to 140 and y 10 to 70, so its middle is (110, 40). The checks
        // sample 15 pixels above and below that; a texture drawn upside down would swap green and
        // blue.
        void onDraw() override { render->drawTexture({80, 10, 60, 60}, *tex); }
    };
    Overlay& gui = engine.createObject("GUIManager").addComponent<Overlay>();
    gui.render = render;
    gui.tex = &tex;
    PixelImage img = frame();
    EXPECT_TRUE(test::pixelNear(img, 110, 25, {0, 1, 0}));  // upper part of the overlay: the top box
    EXPECT_TRUE(test::pixelNear(img, 110, 55, {0, 0, 1}));  // lower part: the bottom box
    EXPECT_TRUE(test::pixelNear(img, 40, 45, fog));         // the main camera sees only sky
    EXPECT_TRUE(test::pixelNear(img, 150, 45, fog));        // outside the overlay
}

TEST_F(GlRenderSystemTest, AScreenshotIsTwiceTheScreenSizeAndShowsTheFrame) {
    // The process id keeps test processes running at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("hp_gl_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    mainCamera();
    object("Crate", {0, 0, 5}, Color{0.8f, 0.2f, 0.2f, 1});
    TextStyle style;
    style.size = 12;
    render->ui().text({4, 4, 100, 20}, "Level 1", style);
    const std::string path = (dir / "Screenshot1.png").string();
    // Requested before the frame it should capture; the file is read only after frame() has
    // returned.
    render->requestScreenshot(path, 2);
    frame();
    auto shot = loadImageFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 2 * kW);
    EXPECT_EQ(shot->height, 2 * kH);
    // At twice the size the picture is 320 x 180, so (kW, kH) is its middle, where the crate is.
    EXPECT_TRUE(test::pixelNear(*shot, kW, kH, {0.8f, 0.2f, 0.2f}));
    EXPECT_TRUE(test::pixelNear(*shot, 2 * kW - 4, 2 * kH - 4, fog));
    int textPixels = 0;  // the HUD text scaled with the picture
    // The text rectangle {4, 4, 100, 20} doubles to x 8 to 208 and y 8 to 48. The fog's red is
    // about 77 of 255, so the sky behind the text does not pass the threshold of 200.
    for (int y = 8; y < 48; ++y)
        for (int x = 8; x < 200; ++x) textPixels += shot->at(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(textPixels, 40);
    std::filesystem::remove_all(dir);
}

TEST_F(GlRenderSystemTest, CamerasDrawByDepthAndDepthOnlyKeepsWhatIsBehind) {
    Camera& back = mainCamera();
    back.depth = 0;
    object("Far", {0, 0, 20}, Color{1, 0, 0, 1}).unlit = true;
    GameObject& frontObj = engine.createObject("Overlay camera");
    Camera& front = frontObj.addComponent<Camera>();
    front.depth = 1;
    // Keeps the colours drawn by the back camera. This camera draws nothing in the middle, so
    // clearing colour as well would wipe out the red box that the first check looks for.
    front.clearFlags = Camera::ClearFlags::DepthOnly;
    front.cullingMask = 1 << 5;
    MeshRenderer& hud = object("Hand", {1.2f, 0, 3}, Color{0, 1, 0, 1}, 5);
    hud.unlit = true;
    // The two masks are complements: layer 5 belongs to the front camera and every other layer to
    // the back one, so no object is drawn twice.
    back.cullingMask = ~(1 << 5);
    PixelImage img = frame();
    EXPECT_TRUE(test::pixelNear(img, kW / 2, kH / 2, {1, 0, 0}));       // the far box from the back camera
    EXPECT_TRUE(test::pixelNear(img, kW / 2 + 36, kH / 2, {0, 1, 0}));  // the near one from the front camera
}

TEST_F(GlRenderSystemTest, TheDebugOverlayWritesItsFiguresBottomLeftClearOfTheHudCorners) {
    mainCamera();
    object("Crate", {0, 0, 5}, Color{0.8f, 0.2f, 0.2f, 1});
    // Counts pixels with green above 200 in rows fromY up to but not including toY. The fog's
    // green is about 128 and the crate's about 51, so neither counts and what remains is overlay
    // text.
    auto bright = [](const PixelImage& img, int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 4; x < img.width; ++x) n += img.at(x, y).g > 200 ? 1 : 0;
        return n;
    };
    const int h = frame().height;
    // The baseline: the bottom band, rows 62 to 85 of 90, is empty before the overlay is on, so
    // bright pixels found there later come from the overlay.
    EXPECT_EQ(bright(frame(), h - 28, h - 4), 0);
    render->setDebugOverlay(true);
    frame();
    const PixelImage img = frame();
    EXPECT_GT(bright(img, h - 28, h - 4), 30);
    EXPECT_EQ(bright(img, 4, 28), 0);                  // the pause button and the timer live at the top
    EXPECT_GE(render->lastFrameStats().drawCalls, 3);  // the crate, the strip, the text
}

TEST(GlesContext, TheSameDeviceDrawsOnAGles3ContextWithOnlyItsShaderHeaderChanged) {
    WindowSettings s;
    s.hidden = true;
    s.vsync = false;
    s.gles = true;
    s.width = kW;
    s.height = kH;
    const char* display = std::getenv("DISPLAY");
    // Without a display server to connect to, go straight to the offscreen driver.
    if (display == nullptr || *display == '\0') s.videoDriver = "offscreen";
    std::string error;
    auto window = Window::create(s, &error);
    // A display may be named and still be unusable, so try once more offscreen. If the first try
    // was already offscreen, there is nothing else to fall back on.
    if (!window && s.videoDriver.empty()) {
        s.videoDriver = "offscreen";
        window = Window::create(s, &error);
    }
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->isGles());
    {
        auto device = createGlRenderDevice(window->glLoader(), &error, GlDialect::Gles30);
        ASSERT_NE(device, nullptr) << error;
        EXPECT_NE(device->name().find("OpenGL ES"), std::string::npos) << device->name();
        FrameRenderer renderer(std::move(device));
        DrawItem box;
        box.model = Mat4::trs({0, 0, 5}, Quat::identity(), Vec3::one());
        box.material.color = Color{0.8f, 0.2f, 0.2f, 1};
        LightData sun;
        sun.direction = {0, 0, 1};
        RenderView v;
        v.view = cameraViewMatrix({0, 0, 0}, Quat::identity());
        // The cast matters: as integers 160 / 90 would be 1, not about 1.78, and the picture would
        // be stretched.
        v.projection = Mat4::perspective(60, static_cast<float>(kW) / kH, 0.3f, 100);
        v.clear = Color{0.3f, 0.5f, 0.7f, 1};
        v.scene.ambient = Color::black();
        // The view holds plain pointers to box and sun, so both must outlive the drawView call. A
        // single object passes as an array of one.
        v.items = &box;
        v.itemCount = 1;
        v.lights = &sun;
        v.lightCount = 1;
        renderer.beginFrame(kW, kH);
        renderer.drawView(v);
        renderer.endFrame();
        auto img = renderer.readPixels(RenderTargetId{});
        ASSERT_TRUE(img);
        EXPECT_TRUE(test::pixelNear(*img, kW / 2, kH / 2, {0.8f, 0.2f, 0.2f}));
        EXPECT_TRUE(test::pixelNear(*img, 2, 2, {0.3f, 0.5f, 0.7f}));
    }
}

}  // namespace
}  // namespace hp
