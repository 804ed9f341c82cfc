// In a real window: once the level runs with nothing open, the pointer is locked (relative mouse mode)
// and a mouse motion from SDL's event queue turns the player; under the pause panel the pointer is free
// and the same motion turns nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/device_input.h"
#include "app/game_host.h"
#include "common/player_settings.h"
#include "platform/core/transform.h"
#include "platform/host/services_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "render/gl_test_context.h"
#include "support/game_fixture.h"

namespace hp {
namespace {

class WindowedMouseLook : public ::testing::Test {
  protected:
    void SetUp() override {
        window = gl.window();
        ASSERT_NE(window, nullptr) << gl.error();
        std::string why;
        auto device = gl.device(&why);
        ASSERT_NE(device, nullptr) << why;
        GameConfig cfg;
        cfg.assetsDir = test::shippedAssets();
        cfg.dataDir = data.path();
        cfg.renderDevice = std::move(device);
        cfg.screenWidth = 160;
        cfg.screenHeight = 90;
        game = std::make_unique<GameHost>(std::move(cfg));
        std::vector<std::string> faults;
        ASSERT_TRUE(game->start(std::string("Level1"), faults)) << (faults.empty() ? "" : faults[0]);
        devices = std::make_unique<DeviceInput>(game->engine().input(),
                                                PlayerSettings::read(game->services().prefs()));
    }
    void TearDown() override {
        if (window) window->setRelativeMouseMode(false);
    }
    // One frame of the windowed loop: events from the window, the device layer, the frame, the pointer.
    void frame() {
        std::vector<InputEvent> events;
        window->pollEvents(events);
        for (auto& e : events) devices->handle(e);
        devices->update(1.0f / 60);
        game->engine().runFrame(1.0f / 60);
        game->drawUi();
        game->render().finishFrame();
        window->setRelativeMouseMode(game->engine().input().pointerLocked());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void moveMouse(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 80;
        e.motion.y = 45;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    float yaw() { return game->engine().find("Player")->transform().rotation().eulerAngles().y; }

    test::GlContext gl;  // first: it outlives the device and the game
    test::TempDir data;
    Window* window = nullptr;
    std::unique_ptr<GameHost> game;
    std::unique_ptr<DeviceInput> devices;
};

TEST_F(WindowedMouseLook, AMouseMotionTurnsTheViewWhileThePointerIsLocked) {
    frames(312);  // the title card, then the intro panel
    EXPECT_FALSE(game->engine().input().pointerLocked());
    ASSERT_TRUE(game->ui()->clickButton(*game->engine().find("MyUI/IntroPanel/Window/StartButton")));
    frames(40);
    ASSERT_TRUE(game->engine().input().pointerLocked());
    EXPECT_TRUE(window->relativeMouseMode());

    const float before = yaw();
    moveMouse(60, 0);
    frames(2);
    EXPECT_NEAR(yaw() - before, 60 * 0.1f * 2, 0.05f);  // 0.1 look units a pixel, twice in degrees

    // Paused: the pointer is free again and the mouse turns nothing.
    game->ui()->clickButton(*game->engine().find("MyUI/PauseButton"));
    frames(2);
    EXPECT_FALSE(game->engine().input().pointerLocked());
    EXPECT_FALSE(window->relativeMouseMode());
    const float paused = yaw();
    moveMouse(60, 0);
    frames(2);
    EXPECT_NEAR(yaw(), paused, 1e-3);
}

}  // namespace
}  // namespace hp
