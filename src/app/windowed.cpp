#include "app/windowed.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/assets_location.h"
#include "app/debug_view.h"
#include "app/device_input.h"
#include "app/faults_panel.h"
#include "app/game_host.h"
#include "app/live_reload.h"
#include "app/play_recorder.h"
#include "app/runner.h"
#include "app/script_player.h"
#include "common/player_settings.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/host/services_system.h"
#include "platform/render/gl_render_device.h"
#include "platform/render/render_system.h"
#include "platform/store/prefs_store.h"
#include "platform/window/window.h"

namespace hp {

int runWindowed(const RunnerOptions& options, const char* argv0) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::cerr << "hallpass: no display found. Start the game from a desktop session, or run it without a "
                     "window: hallpass --headless --scene Level1 --seconds 10 --report -\n";
        return 1;
    }
    std::string error;
    WindowSettings ws;
    std::string contextProblem;
    ws.gles = glesAskedByEnvironment(&contextProblem);
    if (!contextProblem.empty()) std::cerr << "hallpass: " << contextProblem << "\n";
    auto window = Window::create(ws, &error);
    if (!window && !ws.gles) {
        // A driver with only GLES 3 (as on small ARM boards) still runs the game.
        std::string coreError = error;
        ws.gles = true;
        window = Window::create(ws, &error);
        if (!window) error = coreError + "; GLES 3.0: " + error;
    }
    if (!window) {
        std::cerr << "hallpass: cannot open the game window: " << error
                  << "\nRun it without a window with --headless.\n";
        return 1;
    }
    auto device = createGlRenderDevice(window->glLoader(), &error);
    if (!device) {
        std::cerr << "hallpass: the graphics driver is missing what the game needs: " << error << "\n";
        return 1;
    }
    std::string dataDir = defaultDataDir(options);
    std::filesystem::create_directories(dataDir);

    GameConfig cfg;
    cfg.assetsDir = findAssetsDir(options.assets, argv0);
    cfg.dataDir = dataDir;
    cfg.seed = options.seed;
    cfg.renderDevice = std::move(device);
    cfg.audioDevice = openAudioDevice([](const std::string& line) { std::cerr << line << "\n"; });
    Vec2 size = window->drawableSize();
    cfg.screenWidth = static_cast<int>(size.x);
    cfg.screenHeight = static_cast<int>(size.y);
    GameHost game(std::move(cfg));
    game.setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    Engine& engine = game.engine();
    engine.log().setEcho(true);
    game.services().app().webPages().setOpener([](const std::string& url) { return openUrl(url); });
    std::vector<std::string> startFaults;
    const bool started = game.start(options.scene, startFaults);
    if (!started) {
        for (auto& f : startFaults) std::cerr << f << "\n";
        // Without a build list there is nothing to wait for; a scene with faults is watched until a
        // save fixes it, its faults on screen meanwhile.
        if (engine.buildList().empty()) return 1;
    }
    std::unique_ptr<LiveReload> live;
    if (options.live || !started) live = std::make_unique<LiveReload>(game, options.scene);
    // The level maker's debug view: on in a live run, F2 cycling it; never in normal play.
    DebugView debugView(engine);
    if (live && options.live) debugView.setMode(DebugView::Mode::Overlay);
    std::unique_ptr<PlayRecorder> recorder;
    if (options.record)
        recorder = std::make_unique<PlayRecorder>(game, options.scene.value_or(""), options.dt, options.seed);
    // A script drives a windowed run too (handy for screenshots of a situation).
    std::vector<ScriptAction> actions;
    if (options.script) {
        std::string problem;
        if (!readRunnerScript(*options.script, actions, problem)) {
            std::cerr << "hallpass: " << problem << "\n";
            return 2;
        }
    }
    const bool fixedStep = recorder || options.script;
    ScriptPlayer scripted(game, std::move(actions));
    PrefsStore& prefs = game.services().prefs();
    PlayerSettings settings = PlayerSettings::read(prefs);
    window->setFullscreen(settings.fullScreen);
    DeviceInput devices(engine.input(), settings);
    devices.setWindowSize(size.x, size.y);

    // What went wrong with the run's own outputs (the recording, the screenshot): exit code 2.
    bool failed = false;
    bool reachedLastFrame = false;
    const auto screenshotAfter = std::filesystem::file_time_type::clock::now();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const double endAfter =
        options.seconds ? *options.seconds : (options.frames ? *options.frames * options.dt : -1);
    std::vector<InputEvent> events;
    bool focused = true;
    // Frames drawn after the first second (scene load and first uploads left out), for the closing line.
    int timedFrames = 0;
    Clock::time_point timedFrom{};
    while (!engine.quitRequested() && !game.services().app().control().quitRequested()) {
        events.clear();
        window->pollEvents(events);
        for (auto& e : events) {
            if (e.type == InputEvent::Type::Quit) engine.quit();
            if (e.type == InputEvent::Type::FocusLost && focused) {
                focused = false;
                engine.setAppPaused(true);
                if (recorder) recorder->paused(true);
            }
            if (e.type == InputEvent::Type::FocusGained && !focused) {
                focused = true;
                engine.setAppPaused(false);
                if (recorder) recorder->paused(false);
            }
            if (e.type == InputEvent::Type::Resized)
                game.setScreenSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
            // F3 and F11 change the player's settings, so the choice is kept for the next start.
            if (e.type == InputEvent::Type::KeyDown && e.name == "F3" && !e.repeat)
                prefs.setInt(settings_keys::kFrameStats, settings.frameStats ? 0 : 1);
            if (e.type == InputEvent::Type::KeyDown && e.name == "F11" && !e.repeat)
                prefs.setInt(settings_keys::kFullScreen, window->fullscreen() ? 1 : 0);
            if (live && e.type == InputEvent::Type::KeyDown && e.name == "F2" && !e.repeat) {
                debugView.cycle();
                continue;
            }
            if (debugView.handle(e)) continue;
            devices.handle(e);
        }
        settings = PlayerSettings::read(prefs);
        devices.setSettings(settings);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::clamp(dt, 1.0f / 240, 0.1f);
        // A recorded play steps by the fixed --dt (kept to the clock below), so that its replay steps
        // by the same frames; so does a scripted run, so that it plays as it does headless at that rate.
        if (fixedStep) dt = static_cast<float>(options.dt);
        devices.update(dt);
        if (window->fullscreen() != settings.fullScreen) window->setFullscreen(settings.fullScreen);
        // The menu asks for the phone's full-screen landscape; on a desktop the window's size and mode are
        // the player's (F11, the settings screen, dragging the border), so the request is taken and left.
        (void)game.services().app().control().takeWindowSizeRequest();
        window->setRelativeMouseMode((engine.input().pointerLocked() || debugView.flying()) && focused);
        window->setCursorVisible(engine.input().pointerVisible());

        if (live) live->beforeFrame();
        debugView.update(dt);
        scripted.beforeFrame(engine.time().unscaledTime);
        game.steerBeforeFrame();
        if (recorder) recorder->beforeFrame(engine.time().unscaledTime);
        engine.runFrame(dt);
        if (recorder) recorder->afterFrame();
        if (live) live->afterFrame();
        bool lastFrame = endAfter >= 0 && engine.time().unscaledTime >= endAfter;
        if (lastFrame && options.screenshot) game.render().requestScreenshot(*options.screenshot);
        reachedLastFrame = reachedLastFrame || lastFrame;
        game.drawUi();
        debugView.draw(game.render().immediate(), game.render(),
                       static_cast<float>(game.render().screenWidth()),
                       static_cast<float>(game.render().screenHeight()));
        {
            // Faults of the latest load (a live reload's, the level tool's, or the start's) until fixed.
            const std::vector<std::string>* shown = &engine.lastLoadFaults();
            if (live && !live->faults().empty())
                shown = &live->faults();
            else if (shown->empty() && engine.activeSceneName().empty())
                shown = &startFaults;
            drawFaultsPanel(game.render().immediate(), *shown, !engine.activeSceneName().empty(),
                            static_cast<float>(game.render().screenWidth()),
                            static_cast<float>(game.render().screenHeight()));
        }
        game.render().finishFrame();
        window->swapBuffers();
        if (engine.time().unscaledTime >= 1.0f) {
            if (timedFrames++ == 0) timedFrom = Clock::now();
        }
        if (lastFrame) break;
        if (fixedStep) std::this_thread::sleep_until(last + std::chrono::duration<double>(options.dt));
    }
    if (recorder) {
        std::string problem;
        if (!recorder->write(*options.record, problem)) {
            std::cerr << "hallpass: " << problem << "\n";
            failed = true;
        }
    }
    if (timedFrames > 1) {
        const double seconds = std::chrono::duration<double>(Clock::now() - timedFrom).count();
        engine.log().info("windowed: " + std::to_string(timedFrames - 1) + " frames in " +
                          std::to_string(seconds) + " s after the first second, " +
                          std::to_string(static_cast<int>((timedFrames - 1) / seconds + 0.5)) + " fps");
    }
    engine.quit();
    if (options.screenshot) {
        // The render system logs why a shot failed; the run must not look like a success meanwhile.
        std::error_code ec;
        const auto shotTime = std::filesystem::last_write_time(*options.screenshot, ec);
        if (ec || shotTime < screenshotAfter) {
            std::cerr << "hallpass: no screenshot was written to " << *options.screenshot
                      << (reachedLastFrame ? " (the log above says why)"
                                           : ": the window closed before the run's last frame")
                      << "\n";
            failed = true;
        }
    }
    const int written = writeReport(game, options);
    const int played = reportScriptProblems(scripted, options);
    // A start scene with faults that no save fixed is still a scene that failed to load.
    if (engine.activeSceneName().empty()) return 1;
    if (written) return written;
    return failed ? 2 : played;
}

}  // namespace hp
