// Cost of the UI per frame on a HUD-sized canvas: 20 panels of 15 elements (image and text each), ten
// buttons, three pads; half the panels hidden, as in a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"

namespace {
using namespace hp;

// Sets up one canvas on a 2340 by 1080 screen and runs a first frame, so each benchmark starts
// from the same state with two touches already down. The engine owns the UiSystem; ui only points
// to it and must not outlive this struct.
struct Hud {
    Engine engine;
    UiSystem* ui;
    Hud() {
        registerUiTypes(engine.registry());
        ui = &engine.addSystem(std::make_unique<UiSystem>());
        ui->setScreenSize({2340, 1080});
        GameObject& canvas = engine.createObject("MyUI");
        canvas.addComponent<Canvas>();
        for (int p = 0; p < 20; ++p) {
            GameObject& panel = engine.createObject("Panel" + std::to_string(p), &canvas);
            panel.addComponent<RectTransform>().stretch();
            panel.addComponent<CanvasGroup>();
            panel.addComponent<UiToggleTween>().unscaledTime = true;
            for (int e = 0; e < 15; ++e) {
                // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string
                // temporary (GCC bug 105651).
                std::string name = "E";
                name += std::to_string(e);
                GameObject& el = engine.createObject(name, &panel);
                // e runs from 0 to 14, so the anchors go from 0 to 0.7 in steps of 0.05, at the
                // same spots in each panel.
                el.addComponent<RectTransform>().place({0.05f * static_cast<float>(e), 0.5f}, {60, 30});
                el.addComponent<UiImage>().color = {0.2f, 0.2f, 0.2f, 0.8f};
                el.addComponent<UiText>().text = "Label " + std::to_string(e);
            }
            // Odd p hides 10 of the 20 panels once their children exist, which leaves 150 of the
            // 300 elements in active panels.
            if (p % 2) panel.setActive(false);
        }
        for (int b = 0; b < 10; ++b) {
            GameObject& btn = engine.createObject("Button" + std::to_string(b), &canvas);
            btn.addComponent<RectTransform>().place({0.9f, 0.1f * static_cast<float>(b)}, {80, 40});
            btn.addComponent<UiImage>();
            btn.addComponent<UiButton>().virtualButton = "Fire1";
        }
        for (int k = 0; k < 3; ++k) {
            GameObject& pad = engine.createObject(k == 0   ? "MovementPad"
                                                  : k == 1 ? "LookPad"
                                                           : "AimPad",
                                                  &canvas);
            auto& rt = pad.addComponent<RectTransform>();
            // k 0 takes the left half at full height; k 1 and 2 both take the right half.
            rt.anchorMin = {k == 0 ? 0.0f : 0.5f, 0};
            rt.anchorMax = {k == 0 ? 0.5f : 1.0f, 1};
            rt.sizeDelta = {0, 0};
            // The loop index becomes the kind, so the names chosen above must follow the numbering
            // of TouchPadKind.
            pad.addComponent<TouchPad>().kind = static_cast<TouchPadKind>(k);
        }
        // One finger steering, one on the look area.
        engine.input().setTouches(
            {Touch{1, {100, 100}, {}, Touch::Phase::Began}, Touch{2, {700, 300}, {}, Touch::Phase::Began}});
        // This frame takes in the Began phase; later touches with ids 1 and 2 can then continue as
        // Moved or Stationary.
        engine.runFrame(1.0f / 60);
    }
};

void BM_UiFrame(benchmark::State& state) {
    Hud hud;
    float x = 100;
    for (auto _ : state) {
        // Keeps the finger moving so that no two frames in a row get the same position: 101, 102
        // and so on up to 201, then back to 100.
        x = x > 200 ? 100 : x + 1;
        hud.engine.input().setTouches({Touch{1, {x, 100}, {1, 0}, Touch::Phase::Moved},
                                       Touch{2, {700, 300}, {}, Touch::Phase::Stationary}});
        hud.engine.runFrame(1.0f / 60);
    }
}
BENCHMARK(BM_UiFrame);

void BM_UiBuildDrawList(benchmark::State& state) {
    Hud hud;
    UiDrawList list;
    for (auto _ : state) {
        // The list is shared by all iterations, so it is emptied first and the commands counter
        // shows one build, not a sum.
        list.clear();
        hud.ui->buildDrawList(list);
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_UiBuildDrawList);

void BM_UiVisibleTexts(benchmark::State& state) {
    Hud hud;
    // No frame runs inside the loop, so this times the query alone, on the state the constructor's
    // frame left.
    for (auto _ : state) benchmark::DoNotOptimize(hud.ui->visibleTexts());
}
BENCHMARK(BM_UiVisibleTexts);

void BM_UiHitTest(benchmark::State& state) {
    Hud hud;
    // x 1000 is well away from the buttons, which are anchored at 0.9 of the width (2106 of 2340).
    for (auto _ : state) benchmark::DoNotOptimize(hud.ui->buttonAt({1000, 300}));
}
BENCHMARK(BM_UiHitTest);

}  // namespace
