// CPU cost of building and submitting one frame: 2,000 boxes, 4 lights and a HUD, through the frame
// renderer alone and through the render system from scene components, on the null and the GL device.
// The "Textured" cases give every box a repeating surface texture and the directional light shadows (a
// floor under them catches them): the school's look at high quality. "SchoolLamps" adds a level's 36
// ceiling lamps over the boxes, so each box picks its four from many; "Walls" puts the lamps in a grid of
// walled rooms with box colliders, so the render system also watches the walls and each lamp's light
// stops at its room. BM_LampReach_SchoolRooms is the work of finding every lamp's room once (at load,
// or for the lamps near a wall that moved).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/render/gl_render_device.h"
#include "platform/render/lamp_reach.h"
#include "platform/render/null_render_device.h"
#include "platform/render/render_system.h"
#include "platform/window/window.h"

namespace hp {
namespace {

constexpr int kBoxes = 2000;
constexpr int kW = 1024, kH = 576;

Vec3 boxPosition(int i) {
    // A school floor's worth of walls, lockers and desks spread in front of the camera.
    return {static_cast<float>(i % 50) * 1.5f - 37.0f, static_cast<float>(i / 50 % 4) - 1.0f,
            5.0f + static_cast<float>(i / 200) * 6.0f};
}

Color boxColor(int i) {
    return {0.3f + 0.1f * (i % 7), 0.5f, 0.9f - 0.1f * (i % 5), 1};
}

void fillHud(UiDrawList& hud) {
    hud.clear();
    TextStyle label;
    label.size = 22;
    for (int i = 0; i < 12; ++i) hud.quad({20.0f + 60 * i, 500, 50, 50}, Color{1, 1, 1, 0.6f});
    hud.quad({820, 30, 180, 160}, Color{0, 0, 0, 0.5f});
    hud.text({20, 20, 300, 30}, "Objectives 1 / 3", label);
    hud.text({400, 20, 200, 30}, "04:59", label);
    label.align = TextAlign::Center;
    hud.text({262, 250, 500, 80}, "Take the locker key and reach the exit before the bell.", label);
}

// A hidden window with a GL 3.3 core context (Xvfb through DISPLAY, else SDL's offscreen EGL driver).
struct GlWindow {
    std::unique_ptr<Window> window;
    std::string error;
    GlWindow() {
        WindowSettings s;
        s.hidden = true;
        s.vsync = false;
        s.width = kW;
        s.height = kH;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') s.videoDriver = "offscreen";
        window = Window::create(s, &error);
    }
    std::unique_ptr<RenderDevice> device() {
        return window ? createGlRenderDevice(window->glLoader(), &error) : nullptr;
    }
};

void frameRendererFrame(benchmark::State& state, std::unique_ptr<RenderDevice> device) {
    FrameRenderer renderer(std::move(device));
    std::vector<DrawItem> items(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        items[i].model =
            Mat4::trs(boxPosition(i), Quat::euler(0, static_cast<float>(i % 90), 0), {1, 2, 0.5f});
        items[i].material.color = boxColor(i);
    }
    std::vector<LightData> lights(4);
    lights[0].type = LightType::Directional;
    for (int i = 1; i < 4; ++i) {
        lights[i].type = LightType::Point;
        lights[i].position = {static_cast<float>(i) * 10 - 20, 3, 20};
        lights[i].range = 15;
    }
    UiDrawList hud;
    fillHud(hud);
    RenderView view;
    view.view = cameraViewMatrix({0, 1.6f, 0}, Quat::identity());
    view.projection = Mat4::perspective(60, static_cast<float>(kW) / kH, 0.3f, 1000);
    view.scene.fog.enabled = true;
    view.items = items.data();
    view.itemCount = kBoxes;
    view.lights = lights.data();
    view.lightCount = 4;
    FrameStats stats;
    for (auto _ : state) {
        renderer.beginFrame(kW, kH);
        renderer.drawView(view);
        renderer.drawUi(hud);
        stats = renderer.endFrame();
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
}

// The lamps' rooms: 9 m by 14 m, walls 0.5 m thick and 3 m high on one floor, a lamp in each middle.
Vec3 schoolLamp(int i) {
    return {static_cast<float>(i % 9) * 9 - 36, 3, 6 + static_cast<float>(i / 9) * 14};
}
struct WallBox {
    Vec3 centre, size;
    bool walkable = false;
};
std::vector<WallBox> schoolRooms(int lamps) {
    const int rows = (lamps + 8) / 9;
    const float depth = 14.0f * static_cast<float>(rows);
    std::vector<WallBox> walls = {{{0, -1.7f, -1 + depth / 2}, {90, 0.2f, depth + 2}, true}};
    for (int k = 0; k <= 9; ++k)
        walls.push_back({{-40.5f + 9.0f * k, 1.5f, -1 + depth / 2}, {0.5f, 6, depth}});
    for (int j = 0; j <= rows; ++j) walls.push_back({{0, 1.5f, -1 + 14.0f * j}, {81, 6, 0.5f}});
    return walls;
}

void systemFrame(benchmark::State& state, std::unique_ptr<RenderDevice> device, bool textured = false,
                 int schoolLamps = 0, bool walls = false) {
    Engine engine;
    registerRenderTypes(engine.registry());
    if (walls) {
        registerPhysicsTypes(engine.registry());
        engine.addSystem(std::make_unique<PhysicsSystem>());
        for (const WallBox& w : schoolRooms(schoolLamps)) {
            GameObject& o = engine.createObject("Wall");
            o.transform().setPosition(w.centre);
            o.transform().setLocalScale(w.size);
            o.addComponent<BoxCollider>().walkable = w.walkable;
        }
    }
    RenderSystemSettings settings;
    settings.screenWidth = kW;
    settings.screenHeight = kH;
    if (textured) settings.assetRoot = HP_ASSETS_DIR;  // the shared material library and its textures
    RenderSystem& render = engine.addSystem(std::make_unique<RenderSystem>(std::move(device), settings));
    GameObject& cam = engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1.6f, 0});
    cam.addComponent<Camera>();
    for (int i = 0; i < 4; ++i) {
        GameObject& l = engine.createObject("Light" + std::to_string(i));
        l.transform().setPosition({static_cast<float>(i) * 10 - 20, 3, 20});
        Light& light = l.addComponent<Light>();
        light.type = i == 0 ? LightType::Directional : LightType::Point;
        if (i == 0 && textured) {
            light.shadows = true;
            l.transform().setRotation(Quat::euler(60, 20, 0));
        }
    }
    for (int i = 0; i < schoolLamps; ++i) {
        GameObject& l = engine.createObject("Lamp" + std::to_string(i));
        l.transform().setPosition(schoolLamp(i));
        l.addComponent<Light>().range = 9.6f;
    }
    GameObject& level = engine.createObject("Level");
    for (int i = 0; i < kBoxes; ++i) {
        GameObject& o = engine.createObject("Box" + std::to_string(i), &level);
        o.transform().setLocalPosition(boxPosition(i));
        o.transform().setLocalScale({1, 2, 0.5f});
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.color = boxColor(i);
        if (textured) r.materials = {i % 3 == 0 ? "BlockWall" : (i % 3 == 1 ? "Wood" : "LockerDoor")};
    }
    if (textured) {
        GameObject& floor = engine.createObject("Floor", &level);
        floor.transform().setLocalPosition({0, -1.6f, 40});
        floor.transform().setLocalScale({90, 0.2f, 90});
        floor.addComponent<MeshRenderer>().materials = {"FloorTiles"};
    }
    fillHud(render.ui());
    FrameStats stats;
    for (auto _ : state) {
        render.render();
        stats = render.finishFrame();
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
}

void BM_FrameRenderer_Null(benchmark::State& state) {
    frameRendererFrame(state, std::make_unique<NullRenderDevice>());
}
void BM_RenderSystem_Null(benchmark::State& state) {
    systemFrame(state, std::make_unique<NullRenderDevice>());
}

void BM_FrameRenderer_GL(benchmark::State& state) {
    GlWindow gl;
    auto device = gl.device();
    if (!device) return state.SkipWithError(("no GL context: " + gl.error).c_str());
    frameRendererFrame(state, std::move(device));
}

void BM_RenderSystem_GL(benchmark::State& state) {
    GlWindow gl;
    auto device = gl.device();
    if (!device) return state.SkipWithError(("no GL context: " + gl.error).c_str());
    systemFrame(state, std::move(device));
}

void BM_RenderSystem_Null_TexturedShadows(benchmark::State& state) {
    systemFrame(state, std::make_unique<NullRenderDevice>(), true);
}

void BM_RenderSystem_Null_TexturedShadowsSchoolLamps(benchmark::State& state) {
    systemFrame(state, std::make_unique<NullRenderDevice>(), true, 36);
}

void BM_RenderSystem_Null_TexturedShadowsSchoolLampsWalls(benchmark::State& state) {
    systemFrame(state, std::make_unique<NullRenderDevice>(), true, 36, true);
}

void BM_LampReach_SchoolRooms(benchmark::State& state) {
    std::vector<StaticBox> boxes;
    for (const WallBox& w : schoolRooms(36))
        boxes.push_back({w.centre, w.size * 0.5f, Quat::identity(), w.walkable, nullptr});
    for (auto _ : state)
        for (int i = 0; i < 36; ++i) benchmark::DoNotOptimize(lampReach(schoolLamp(i), 9.6f, boxes));
    state.counters["walls"] = static_cast<double>(boxes.size());
}

void BM_RenderSystem_GL_TexturedShadows(benchmark::State& state) {
    GlWindow gl;
    auto device = gl.device();
    if (!device) return state.SkipWithError(("no GL context: " + gl.error).c_str());
    systemFrame(state, std::move(device), true);
}

BENCHMARK(BM_FrameRenderer_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_Null_TexturedShadows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_Null_TexturedShadowsSchoolLamps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_Null_TexturedShadowsSchoolLampsWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LampReach_SchoolRooms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_GL_TexturedShadows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRenderer_GL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSystem_GL)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hp
