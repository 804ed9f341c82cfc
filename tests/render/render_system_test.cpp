/*
 * Runs the render system inside a real engine on a null device, so frames can be counted and
 * pixels read back without a window. The fixture adds the system to the engine and offers helpers
 * that create cameras and boxes, run a frame and finish it. Drawing a frame and finishing it are
 * separate steps: statistics, pixels and screenshots are checked after finishFrame, or after a
 * later render has finished the earlier frame. Other tests build an engine, a frame renderer or
 * plain data themselves where the fixture would get in the way.
 */
#include "platform/render/render_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/image_io.h"
#include "platform/render/null_render_device.h"

namespace hp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class RenderSystemTest : public ::testing::Test {
  protected:
    Engine engine;
    // Borrowed: the system itself is handed over to the engine in SetUp.
    RenderSystem* render = nullptr;

    void SetUp() override {
        registerRenderTypes(engine.registry());
        render = &engine.addSystem(std::make_unique<RenderSystem>());
    }
    // The cast is unchecked and relies on a default-constructed RenderSystem using the null
    // device.
    NullRenderDevice& device() { return static_cast<NullRenderDevice&>(render->renderer().device()); }

    // The camera gets no tag, so tests that need mainCamera() must set "MainCamera" themselves.
    Camera& camera(const std::string& name, Vec3 at = {0, 0, 0}) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<Camera>();
    }
    MeshRenderer& box(const std::string& name, Vec3 at, int layer = 0) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        o.setLayer(layer);
        return o.addComponent<MeshRenderer>();
    }
    // Runs one engine step and then finishes its frame at once, so the returned statistics belong
    // to the step just run and not to the one before.
    const FrameStats& frame() {
        engine.runFrame(kDt);
        return render->finishFrame();
    }
    // A default RenderTargetId stands for the screen. The check is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value; the fallback pixel avoids
    // reading an empty optional.
    PixelImage::Rgba screenPixel() {
        auto img = device().readPixels(RenderTargetId{});
        EXPECT_TRUE(img);
        return img ? img->at(0, 0) : PixelImage::Rgba{};
    }
};

TEST_F(RenderSystemTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    Camera& other = camera("Other");
    // An enabled camera without the tag is not picked as a substitute.
    EXPECT_EQ(render->mainCamera(), nullptr);
    Camera& main = camera("Camera");
    main.gameObject().setTag("MainCamera");
    EXPECT_EQ(render->mainCamera(), &main);
    main.setEnabled(false);
    EXPECT_EQ(render->mainCamera(), nullptr);
    main.setEnabled(true);
    // Deactivating the object hides the camera just as disabling the component does.
    main.gameObject().setActive(false);
    EXPECT_EQ(render->mainCamera(), nullptr);
    main.gameObject().setActive(true);
    EXPECT_EQ(render->mainCamera(), &main);
    EXPECT_EQ(render->cameras().size(), 2u);
    engine.removeObject(other.gameObject());
    // The camera count is checked after a frame has run, so the test does not depend on removal
    // being immediate.
    frame();
    EXPECT_EQ(render->cameras().size(), 1u);
}

TEST_F(RenderSystemTest, CullingMasksPickLayersPerCamera) {
    const int radar = 8, invisible = 9;
    Camera& main = camera("Main");
    // Bit n of the mask stands for layer n, so this keeps every layer except 8 and 9.
    main.cullingMask = ~((1 << radar) | (1 << invisible));
    Camera& minimap = camera("Minimap", {0, 0, -1});
    minimap.cullingMask = 1 << radar;
    minimap.depth = 1;
    box("Wall", {0, 0, 5});
    box("Blip", {0, 0, 5}, radar);
    // Neither mask has bit 9, so this box adds nothing to the object count of either view.
    box("HiddenBlip", {0, 0, 5}, invisible);
    const FrameStats& s = frame();
    EXPECT_EQ(s.views, 2);
    EXPECT_EQ(s.objects, 2);  // the wall for the main camera, the blip for the minimap
    EXPECT_TRUE(main.seesLayer(0));
    EXPECT_FALSE(main.seesLayer(radar));
    EXPECT_TRUE(minimap.seesLayer(radar));
    EXPECT_FALSE(minimap.seesLayer(invisible));
    // Layer 32 lies beyond a 32-bit mask. It must be answered with false before shifting, because
    // shifting a 32-bit value by 32 is undefined.
    EXPECT_FALSE(minimap.seesLayer(32));
}

// No object is placed in the scene, so the pixel read back shows the background alone.
TEST_F(RenderSystemTest, SkyIsTheFogColourWhileFogIsOnElseTheClearColour) {
    Camera& cam = camera("Main");
    cam.clearColor = Color{0, 0, 1, 1};
    SceneRenderSettings s;
    s.fog.enabled = true;
    s.fog.color = Color{1, 0, 0, 1};
    render->setSceneSettings(s);
    frame();
    EXPECT_EQ(screenPixel().r, 255);
    EXPECT_EQ(screenPixel().b, 0);
    render->setFogEnabled(false);  // as the cutscenes do when they end
    frame();
    EXPECT_EQ(screenPixel().r, 0);
    EXPECT_EQ(screenPixel().b, 255);
    // With SolidColor the camera's own clear colour wins even though fog is switched on again
    // below.
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    render->setFogEnabled(true);
    frame();
    EXPECT_EQ(screenPixel().b, 255);
}

TEST_F(RenderSystemTest, DisabledAndRemovedRenderersAreNotDrawn) {
    camera("Main");
    MeshRenderer& a = box("A", {0, 0, 5});
    MeshRenderer& b = box("B", {1, 0, 5});
    box("C", {2, 0, 5});
    EXPECT_EQ(frame().objects, 3);
    a.setEnabled(false);
    EXPECT_EQ(frame().objects, 2);
    engine.removeObject(b.gameObject());
    frame();
    // A is disabled and B is gone, so just C is counted: the count covers enabled renderers, not
    // those that merely exist.
    EXPECT_EQ(render->rendererCount(), 1u);
    a.setEnabled(true);
    EXPECT_EQ(frame().objects, 2);
}

TEST_F(RenderSystemTest, MaterialsComeFromTheLibraryAndSwapByIndex) {
    render->defineMaterial("Highlight", MaterialDesc{Color{1, 1, 0, 1}, Color{0.5f, 0.5f, 0, 1}, "", false});
    MeshRenderer& r = box("Crate", {0, 0, 5});
    r.color = Color{0.2f, 0.3f, 0.4f, 1};
    // With no material assigned, the renderer's own colour is used.
    EXPECT_EQ(render->resolveMaterial(r).color, r.color);
    EXPECT_TRUE(r.setMaterial(0, "Highlight"));
    EXPECT_EQ(r.materialName(0), "Highlight");
    Material m = render->resolveMaterial(r);
    EXPECT_EQ(m.color, (Color{1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(m.emission.r, 0.5f);
    // Goes through the registry by method name, as a script call would. The call succeeds although
    // the material does not exist; the unknown name is dealt with when the material is resolved.
    EXPECT_TRUE(engine.registry().call(r, "SetMaterial", std::string("Nope")));
    EXPECT_EQ(render->resolveMaterial(r).color, r.color);  // unknown: the renderer's own colour
    camera("Main");
    frame();
    frame();
    // The unknown name is resolved once directly and again while two frames are drawn, yet it is
    // reported a single time.
    EXPECT_EQ(engine.log().count("warning: render: unknown material \"Nope\" on \"Crate\""), 1);
    EXPECT_FALSE(r.setMaterial(-1, "Highlight"));
    // Writing past the end grows the list: index 2 on a list of one gives three slots, and the
    // skipped slot 1 stays an empty name.
    EXPECT_TRUE(r.setMaterial(2, "Highlight"));
    EXPECT_EQ(r.materials.size(), 3u);
    EXPECT_EQ(r.materialName(1), "");
    // Reading past the end yields an empty name instead of failing.
    EXPECT_EQ(r.materialName(7), "");
}

// Two frames are drawn to show that the warning is not repeated per frame, while the object still
// counts as drawn.
TEST_F(RenderSystemTest, UnknownMeshIsLoggedOnceAndDrawnAsABox) {
    camera("Main");
    MeshRenderer& r = box("Statue", {0, 0, 5});
    r.mesh = "Teapot";
    frame();
    frame();
    EXPECT_EQ(engine.log().count("warning: render: unknown mesh \"Teapot\" on \"Statue\"; drawn as a box"),
              1);
    EXPECT_EQ(render->lastFrameStats().objects, 1);
}

TEST_F(RenderSystemTest, RenderTextureCamerasGetATargetFreedWithTheTexture) {
    GameObject& texObj = engine.createObject("MinimapTexture");
    RenderTexture& tex = texObj.addComponent<RenderTexture>();
    tex.width = 128;
    tex.height = 64;
    Camera& mini = camera("Minimap");
    // Ref tracks the component's life, so it reads as null once the texture's object is removed,
    // as checked further down.
    mini.targetTexture = Ref<RenderTexture>(&tex);
    camera("Main");
    frame();
    // The target is created by drawing the frame; adding the component and setting its size was
    // enough preparation.
    ASSERT_NE(tex.target(), RenderTargetId{});
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(device().textureSize(tex.texture()), (Vec2{128, 64}));
    tex.width = 256;  // a new size makes a new target
    frame();
    EXPECT_EQ(device().textureSize(tex.texture()), (Vec2{256, 64}));
    // One target alive after the resize means the 128x64 one was released when the 256x64 one
    // replaced it.
    EXPECT_EQ(device().renderTargetsAlive(), 1);
    engine.removeObject(texObj);
    frame();
    EXPECT_EQ(device().renderTargetsAlive(), 0);
    EXPECT_EQ(mini.targetTexture.get(), nullptr);
    EXPECT_EQ(frame().views, 2);  // without its texture the minimap camera draws to the screen
}

TEST_F(RenderSystemTest, RenderTextureSizesOutOfRangeAreClampedAndReported) {
    GameObject& texObj = engine.createObject("Huge");
    RenderTexture& tex = texObj.addComponent<RenderTexture>();
    tex.width = 100000;
    tex.height = 0;
    // Asks for the target directly, before any frame. The width is clamped down to 8192 and the
    // height up to 1.
    ASSERT_TRUE(render->ensureTarget(tex));
    EXPECT_EQ(device().textureSize(tex.texture()), (Vec2{8192, 1}));
    // Drawing a frame afterwards must not repeat the warning already logged by ensureTarget.
    frame();
    EXPECT_EQ(
        engine.log().count("warning: render: RenderTexture on \"Huge\" has a size out of 1..8192; clamped"),
        1);
}

class Overlay : public Script {
  public:
    // Must be set before the first frame runs, since onDraw uses it without a null check.
    RenderSystem* render = nullptr;
    void onDraw() override { render->drawTexture({800, 30, 180, 160}, TextureId{}, Color{1, 1, 1, 1}); }
};

// Two lists feed uiQuads. The immediate list is filled anew from onDraw and emptied by the frame,
// while the list behind ui() persists until its owner clears it.
TEST_F(RenderSystemTest, ImmediateDrawsFromOnDrawLandInTheFrameAndAreCleared) {
    camera("Main");
    Overlay& o = engine.createObject("GUI").addComponent<Overlay>();
    o.render = render;
    EXPECT_EQ(frame().uiQuads, 1);
    EXPECT_TRUE(render->immediate().empty());
    o.setEnabled(false);
    // Nothing is left over from the previous frame once the script stops drawing.
    EXPECT_EQ(frame().uiQuads, 0);
    render->ui().quad({0, 0, 10, 10},
                      Color::white());  // the UI module's list stays until its owner clears it
    EXPECT_EQ(frame().uiQuads, 1);
    EXPECT_EQ(frame().uiQuads, 1);
}

// A caller that just keeps running frames does not have to finish them: starting the next render
// completes the pending one. Two runs therefore leave one finished frame and one pending.
TEST_F(RenderSystemTest, HeadlessFramesFinishOnTheNextRender) {
    camera("Main");
    box("A", {0, 0, 5});
    engine.runFrame(kDt);
    engine.runFrame(kDt);  // nobody called finishFrame: the second render() finished the first frame
    EXPECT_EQ(device().framesFinished(), 1);
    EXPECT_EQ(render->lastFrameStats().objects, 1);
    // Finishes the frame left pending by the second run, which brings the count to 2.
    render->finishFrame();
    render->finishFrame();  // nothing pending: no extra frame
    EXPECT_EQ(device().framesFinished(), 2);
}

TEST_F(RenderSystemTest, SkippedDrawingBuildsNoFrameUntilAScreenshotIsAsked) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("hp_render_skip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    camera("Main");
    box("A", {0, 0, 5});
    Overlay& o = engine.createObject("GUI").addComponent<Overlay>();
    o.render = render;
    // Skipping affects drawing alone: the engine still steps and onDraw still runs, which is why
    // the immediate list must be emptied between skipped frames.
    render->setSkipDrawing(true);
    for (int i = 0; i < 5; ++i) engine.runFrame(kDt);
    EXPECT_EQ(device().framesFinished(), 0);
    EXPECT_EQ(render->finishFrame().objects, 0);           // nothing pending
    EXPECT_EQ(render->immediate().commands().size(), 1u);  // only this frame's onDraw, not five frames'

    const std::string path = (dir / "skip.png").string();
    // A pending screenshot overrides skipping for the next frame, since an image needs a frame
    // that was really drawn.
    render->requestScreenshot(path);
    engine.runFrame(kDt);
    EXPECT_EQ(render->finishFrame().objects, 1);
    EXPECT_TRUE(std::filesystem::exists(path));
    engine.runFrame(kDt);
    engine.runFrame(kDt);
    EXPECT_EQ(device().framesFinished(), 1);  // back to skipping once the shot is taken

    render->setSkipDrawing(false);
    EXPECT_EQ(frame().objects, 1);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, ScreenshotIsWrittenAtAMultipleOfTheScreenSize) {
    auto dir = std::filesystem::temp_directory_path() / ("hp_render_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    render->setScreenSize(160, 90);
    Camera& cam = camera("Main");
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.clearColor = Color{0, 1, 0, 1};
    const std::string path = (dir / "Screenshot1.png").string();
    // The factor multiplies the screen size set above: 160x90 times 2 gives 320x180.
    render->requestScreenshot(path, 2);
    EXPECT_TRUE(render->screenshotPending());
    frame();
    // The request is used up by the frame that serves it, so later frames write no image.
    EXPECT_FALSE(render->screenshotPending());
    auto img = loadImageFile(path);
    ASSERT_TRUE(img) << path;
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 180);
    EXPECT_EQ(img->at(5, 5).g, 255);
    EXPECT_EQ(engine.log().count("render: screenshot " + path + " (320x180)"), 1);

    // The folder does not exist, so writing fails. The failure has to show up in the log, not stop
    // the frame.
    render->requestScreenshot((dir / "no-such-folder" / "x.png").string(), 1);
    frame();
    bool reported = false;
    for (const std::string& l : engine.log().lines())
        reported |= l.find("screenshot failed") != std::string::npos;
    EXPECT_TRUE(reported);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, SceneSettingsApplyAfterLoadAndResetOnUnload) {
    engine.setBuildList({"Fogged", "Plain"});
    engine.setSceneSource(
        [](Engine&, const std::string& name, std::vector<std::string>&) -> std::optional<BuiltScene> {
            // Both scenes build successfully, but "Plain" leaves its settings empty. That is the
            // case where the fog of the previous scene could linger.
            BuiltScene b;
            b.name = name;
            if (name == "Fogged")
                b.settings = Json::parse(R"({"fog": {"enabled": true, "color": [0.5, 0.6, 0.7], "end": 40},
                                         "ambientLight": [0.3, 0.3, 0.3],
                                         "materials": {"Wood": {"color": [0.6, 0.4, 0.2]}},
                                         "gravity": [0, -9.81, 0]})");
            return b;
        });
    ASSERT_TRUE(engine.loadSceneNow("Fogged"));
    EXPECT_TRUE(render->sceneSettings().fog.enabled);
    EXPECT_FLOAT_EQ(render->sceneSettings().fog.end, 40);
    EXPECT_FLOAT_EQ(render->sceneSettings().ambient.r, 0.3f);
    // Materials inside the scene settings join the library the render system looks names up in.
    ASSERT_NE(render->material("Wood"), nullptr);
    ASSERT_TRUE(engine.loadSceneNow("Plain"));
    // Loading a scene without settings goes back to the defaults, with fog off, instead of keeping
    // the values from "Fogged".
    EXPECT_FALSE(render->sceneSettings().fog.enabled);
}

// The strings are the names scene data and scripts use, and they can differ from the C++ members:
// the light's type member is registered as "lightType". Renaming one breaks lookups by name
// without a compile error.
TEST_F(RenderSystemTest, ComponentsAreRegisteredForScenes) {
    for (const char* name : {"Camera", "Light", "MeshRenderer", "SkinnedMeshRenderer", "RenderTexture"})
        EXPECT_NE(engine.registry().find(name), nullptr) << name;
    const ClassInfo* cam = engine.registry().find("Camera");
    for (const char* f : {"depth", "fieldOfView", "nearClipPlane", "farClipPlane", "cullingMask",
                          "clearColor", "targetTexture"})
        EXPECT_NE(cam->field(f), nullptr) << f;
    const ClassInfo* mr = engine.registry().find("SkinnedMeshRenderer");
    for (const char* f : {"mesh", "color", "emission", "texture", "materials"})
        EXPECT_NE(mr->field(f), nullptr) << f;
    const ClassInfo* light = engine.registry().find("Light");
    for (const char* f : {"lightType", "color", "intensity", "range"})
        EXPECT_NE(light->field(f), nullptr) << f;
    // A skinned renderer is a renderer: scripts that look for Renderer find it.
    GameObject& body = engine.createObject("BodyModel");
    body.addComponent<SkinnedMeshRenderer>();
    EXPECT_NE(body.getComponent<Renderer>(), nullptr);
    // A skinned renderer starts out with the capsule mesh when nothing else is set.
    EXPECT_EQ(body.getComponent<Renderer>()->mesh, "Capsule");
}

TEST(LightSelection, MoreThanEightLightsKeepTheSunsAndThoseReachingNearest) {
    std::vector<LightData> lights;
    for (int i = 0; i < 12; ++i) {
        LightData l;
        l.type = LightType::Point;
        // The lamps stand at z = 100, 92, ... down to 12 for i = 11. With range 5 none of them
        // reaches the camera at the origin, so distance has to decide.
        l.position = {0, 0, 100.0f - 8.0f * i};  // later lamps are nearer the camera
        l.range = 5;
        // The intensity doubles as the lamp's index, so the result can show which lamps were kept.
        l.intensity = static_cast<float>(i);
        lights.push_back(l);
    }
    LightData sun;
    sun.type = LightType::Directional;
    sun.intensity = 99;
    // Added last on purpose for the check below: it must come out first, ahead of the lamps.
    lights.push_back(sun);
    std::vector<LightData> chosen = selectLights(lights, {0, 0, 0}, kMaxLights);
    ASSERT_EQ(chosen.size(), 8u);
    EXPECT_EQ(chosen[0].type, LightType::Directional);
    // The sun takes one of the eight places, leaving seven for the nearest lamps, i = 5 to 11.
    // Intensity 5 is therefore the lowest that may appear.
    for (std::size_t i = 1; i < chosen.size(); ++i)
        EXPECT_GE(chosen[i].intensity, 5.0f) << "a far lamp was kept";
    std::vector<LightData> few(lights.begin(), lights.begin() + 3);
    // Below the limit nothing is dropped, even lamps too far away to reach the camera.
    EXPECT_EQ(selectLights(few, {0, 0, 0}, kMaxLights).size(), 3u);
}

TEST_F(RenderSystemTest, LightsTakeTheirPlaceAndAimFromTheTransform) {
    GameObject& o = engine.createObject("Flashlight");
    o.transform().setPosition({1, 2, 3});
    // Angles are in degrees. A quarter turn about Y swings the forward axis from +Z to +X, which
    // the direction check below expects.
    o.transform().setRotation(Quat::euler(0, 90, 0));
    Light& l = o.addComponent<Light>();
    l.type = LightType::Spot;
    l.color = Color{1, 0.5f, 0, 1};
    LightData d = l.data();
    EXPECT_EQ(d.type, LightType::Spot);
    EXPECT_EQ(d.position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(d.direction.x, 1.0f, 1e-5f);
    EXPECT_EQ(d.color, l.color);
    EXPECT_EQ(render->lights().size(), 1u);
    l.setEnabled(false);
    // A disabled light leaves the list at once, without a frame in between.
    EXPECT_TRUE(render->lights().empty());
}

TEST_F(RenderSystemTest, ARendererCanShowARenderTexturesPicture) {
    GameObject& feedObj = engine.createObject("MonitorFeed");
    RenderTexture& feed = feedObj.addComponent<RenderTexture>();
    MeshRenderer& screen = box("MonitorScreen", {0, 0, 5});
    screen.mesh = "Quad";
    screen.renderTexture = Ref<RenderTexture>(&feed);
    // No frame has run yet, so resolving the material has to create the texture's target itself to
    // have a picture to return.
    Material m = render->resolveMaterial(screen);
    EXPECT_NE(m.texture, TextureId{});
    EXPECT_EQ(m.texture, feed.texture());
    // From here on the feed reference is dangling and must not be used; the renderer notices the
    // loss through its Ref and falls back to no texture.
    engine.removeObject(feedObj);
    camera("Main");
    frame();
    EXPECT_EQ(render->resolveMaterial(screen).texture, TextureId{});
}

TEST_F(RenderSystemTest, TexturesLoadFromAssetPathsWithOrWithoutExtension) {
    auto dir = std::filesystem::temp_directory_path() / ("hp_render_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Textures");
    PixelImage img;
    img.width = 4;
    img.height = 2;
    // Four bytes per pixel: 4 · 2 · 4 = 32 bytes, matching the width and height set above.
    img.pixels.assign(4 * 2 * 4, 200);
    ASSERT_TRUE(writePngFile(img, (dir / "Textures" / "Blip.png").string()));
    FrameRendererSettings s;
    s.assetRoot = dir.string();
    FrameRenderer r(std::make_unique<NullRenderDevice>(), s);
    TextureId a = r.texture("Textures/Blip.png");
    ASSERT_NE(a, TextureId{});
    EXPECT_EQ(r.device().textureSize(a), (Vec2{4, 2}));
    EXPECT_EQ(r.texture("Textures/Blip.png"), a);        // cached
    EXPECT_NE(r.texture("Textures/Blip"), TextureId{});  // resource paths may leave ".png" out
    std::filesystem::remove_all(dir);
}

// Texture paths come from scene data: a sprite or material naming a file outside the assets folder is
// refused with a log line, even when that file exists.
TEST_F(RenderSystemTest, TexturePathsOutsideTheAssetsFolderAreRefused) {
    // outside.png sits beside the assets folder, so "../outside.png" names a real file and a
    // refusal cannot be mistaken for a missing one.
    auto base = std::filesystem::temp_directory_path() / ("hp_render_escape_" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "assets" / "Textures");
    PixelImage img;
    img.width = 2;
    img.height = 2;
    img.pixels.assign(2 * 2 * 4, 90);
    ASSERT_TRUE(writePngFile(img, (base / "outside.png").string()));
    ASSERT_TRUE(writePngFile(img, (base / "assets" / "Textures" / "inside.png").string()));
    std::vector<std::string> lines;
    FrameRendererSettings s;
    s.assetRoot = (base / "assets").string();
    // Captures the line list by reference; it is declared before the renderer and so outlives it.
    s.log = [&](const std::string& l) { lines.push_back(l); };
    FrameRenderer r(std::make_unique<NullRenderDevice>(), s);
    const std::string outside = (base / "outside.png").string();
    // Covers climbing out directly, climbing out from within a subfolder, an absolute path, and a
    // backslash used as separator.
    const std::string refused[] = {"../outside.png", "Textures/../../outside.png", outside,
                                   "Textures\\inside.png"};
    for (const std::string& path : refused) {
        // Cleared per path so that the count below belongs to this path alone.
        lines.clear();
        EXPECT_EQ(r.texture(path), TextureId{}) << path;
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].find("\"" + path + "\""), std::string::npos) << lines[0];
    }
    // Still holds the line of the last path tried, the one with the backslash, so reordering the
    // list above breaks this check.
    EXPECT_NE(lines[0].find("backslash"), std::string::npos) << lines[0];
    EXPECT_NE(r.texture("Textures/inside.png"), TextureId{});
    // A "." step stays inside the folder and is accepted, here together with a left-out extension.
    EXPECT_NE(r.texture("Textures/./inside"), TextureId{});
    std::filesystem::remove_all(base);
}

TEST_F(RenderSystemTest, WorldPointsMapToViewportCoordinates) {
    Camera& cam = camera("Main", {0, 0, 0});
    // At 90 degrees and aspect 1, the view reaches 10 · tan(45°) = 10 units to each side at depth
    // 10. The point (10, 10, 10) therefore lands on the corner (1, 1).
    cam.fieldOfView = 90;
    Vec3 ahead = cam.worldToViewportPoint({0, 0, 10}, 1.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    // z is the depth in world units, not a 0..1 value, and its sign tells whether the point is in
    // front of the camera.
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    Vec3 upRight = cam.worldToViewportPoint({10, 10, 10}, 1.0f);  // on the corner of a 90 degree view
    EXPECT_NEAR(upRight.x, 1.0f, 1e-4f);
    EXPECT_NEAR(upRight.y, 1.0f, 1e-4f);
    EXPECT_LT(cam.worldToViewportPoint({0, 0, -5}, 1.0f).z, 0.0f);  // behind
}

// Adding the system last means it has to pick up existing components itself, since they were
// created before it could be told about them. The disabled renderer must stay out of the object
// count.
TEST(RenderSystemLate, ComponentsLiveBeforeTheSystemWasAddedAreFound) {
    Engine engine;
    registerRenderTypes(engine.registry());
    GameObject& cam = engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    engine.createObject("Crate").addComponent<MeshRenderer>().gameObject().transform().setPosition({0, 0, 5});
    engine.createObject("Off").addComponent<MeshRenderer>().setEnabled(false);
    engine.createObject("Lamp").addComponent<Light>();
    RenderSystem& render = engine.addSystem(std::make_unique<RenderSystem>());
    engine.runFrame(kDt);
    const FrameStats& s = render.finishFrame();
    EXPECT_EQ(s.views, 1);
    EXPECT_EQ(s.objects, 1);
    EXPECT_EQ(render.lights().size(), 1u);
    ASSERT_NE(render.mainCamera(), nullptr);
    engine.runFrame(kDt);
    EXPECT_EQ(render.finishFrame().objects, 1);  // found once, not twice
}

TEST(DebugOverlay, ShowsFrameTimeDrawCallsAndObjects) {
    FrameStats s;
    s.drawCalls = 12;
    s.objects = 2000;
    s.instances = 1500;
    s.views = 2;
    std::string text = debugOverlayText(s, 16.666);
    // The time is rounded to two decimals, so 16.666 reads as 16.67.
    EXPECT_NE(text.find("16.67 ms"), std::string::npos);
    EXPECT_NE(text.find("12 draw calls"), std::string::npos);
    EXPECT_NE(text.find("2000 objects (1500 drawn)"), std::string::npos);
    UiDrawList list;
    appendDebugOverlay(list, s, 16.666, 576);
    EXPECT_EQ(list.commands().size(), 2u);
}

}  // namespace
}  // namespace hp
