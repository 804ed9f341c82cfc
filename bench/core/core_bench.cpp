// Frame cost of many script hooks and waiting sequences, and the load time of a large scene file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/scene/scene_loader.h"

namespace {
using namespace hp;

struct Ticker : Script {
    int ticks = 0;
    float speed = 1;
    void onUpdate() override { ++ticks; }
    static void reflect(ClassBuilder<Ticker>& c) { c.field("speed", &Ticker::speed); }
};

struct Sleeper : Script {
    Sequence nap() {
        for (;;) co_await waitSeconds(1000.0f);
    }
};

// 10,000 scripts with a per-frame hook: the cost of one frame (goal: under 0.2 ms).
void BM_TenThousandPerFrameHooks(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string
        // temporary (GCC bug 105651).
        std::string name = "T";
        name += std::to_string(i);
        engine.createObject(name).addComponent<Ticker>();
    }
    engine.runFrame(1.0f / 60);
    for (auto _ : state) engine.runFrame(1.0f / 60);
}
BENCHMARK(BM_TenThousandPerFrameHooks)->Unit(benchmark::kMicrosecond);

// 10,000 sequences waiting on scaled time: the cost of one frame (goal: under 1 ms).
void BM_TenThousandWaitingSequences(benchmark::State& state) {
    Engine engine;
    auto& s = engine.createObject("S").addComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) s.nap();
    engine.runFrame(1.0f / 60);
    for (auto _ : state) engine.runFrame(1.0f / 60);
}
BENCHMARK(BM_TenThousandWaitingSequences)->Unit(benchmark::kMicrosecond);

// A scene file of 5,000 objects: parse, check and build (goal: under 100 ms).
void BM_LoadSceneOfFiveThousandObjects(benchmark::State& state) {
    std::string text = R"({"settings": {}, "objects": [)";
    for (int i = 0; i < 5000; ++i) {
        if (i) text += ",";
        text += R"({"name": "Wall)" + std::to_string(i) + R"(", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [{"type": "Ticker", "speed": 2}], "children": [{"name": "Trim"}]})";
    }
    text += "]}";
    Engine engine;
    engine.registry().add<Ticker>("Ticker");
    SceneLoader loader("/nonexistent");
    for (auto _ : state) {
        std::vector<std::string> faults;
        auto scene = loader.loadFromText(engine, "scenes/Big.json", text, faults);
        if (!scene || scene->roots.size() != 5000) state.SkipWithError("scene did not build");
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_LoadSceneOfFiveThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
