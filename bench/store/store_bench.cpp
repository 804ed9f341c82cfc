// What saving progress costs a frame: a completion's two writes saved at the frame end (and, to
// compare, on the calling thread), a save attempt while another program holds the lock, and opening a
// store of 50 keys. Each also reports the worst
// single call it saw (worst_ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/store/prefs_store.h"
#include "support/temp_folder.h"

namespace {
using namespace hp;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// LevelComplete's two writes in one frame, handed to the worker at the frame end: what the frame pays.
// The save itself (and its full sync) is waited for outside the timing.
void BM_CompletionSavedAtFrameEnd(benchmark::State& state) {
    test::TempFolder folder;
    auto prefs = PrefsStore::open(folder.path());
    prefs->saveAtFrameEnd(true);
    double worst = 0;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        prefs->setInt("LevelsUnlocked", ++round % 10 + 1);
        prefs->setInt("Level" + std::to_string(round % 10) + "Stars", round % 3 + 1);
        prefs->frameEnded();
        worst = std::max(worst, millisecondsSince(start));
        state.PauseTiming();
        prefs->waitForSaving();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    if (prefs->hasUnsavedWrites()) state.SkipWithError("the save failed");
}
BENCHMARK(BM_CompletionSavedAtFrameEnd)->Unit(benchmark::kMicrosecond);

// The same two writes saved on the calling thread, full sync included: what the worker spares the frame.
void BM_CompletionSavedOnTheCallingThread(benchmark::State& state) {
    test::TempFolder folder;
    auto prefs = PrefsStore::open(folder.path());
    double worst = 0;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            auto together = prefs->batch();
            prefs->setInt("LevelsUnlocked", ++round % 10 + 1);
            prefs->setInt("Level" + std::to_string(round % 10) + "Stars", round % 3 + 1);
        }
        worst = std::max(worst, millisecondsSince(start));
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CompletionSavedOnTheCallingThread)->Unit(benchmark::kMicrosecond);

// A store with one saved key whose write lock another program holds (a second connection inside a write
// transaction) for as long as this lives; the store saves at frame ends.
struct LockedStore {
    test::TempFolder folder;
    std::unique_ptr<PrefsStore> prefs = PrefsStore::open(folder.path());
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder{nullptr, &sqlite3_close};

    LockedStore() {
        prefs->setInt("LevelsUnlocked", 1);
        sqlite3* raw = nullptr;
        sqlite3_open((folder / "prefs.sqlite").c_str(), &raw);
        holder.reset(raw);
        sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        prefs->saveAtFrameEnd(true);
    }
    ~LockedStore() { sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr); }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;
};

// Another program holds the write lock: each attempt gives up quickly and leaves the write for later.
void BM_SaveAttemptOnALockedStore(benchmark::State& state) {
    LockedStore locked;
    PrefsStore* prefs = locked.prefs.get();
    double worst = 0;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        prefs->setInt("LevelsUnlocked", ++round);
        prefs->flush();  // an attempt every time, without the frame-end back-off
        worst = std::max(worst, millisecondsSince(start));
    }
    state.counters["worst_ms"] = worst;
    if (!prefs->hasUnsavedWrites()) state.SkipWithError("the lock did not hold");
}
BENCHMARK(BM_SaveAttemptOnALockedStore)->Unit(benchmark::kMicrosecond);

// A locked store at frame end, as the game meets it: most frames skip, some try.
void BM_FrameEndOnALockedStore(benchmark::State& state) {
    LockedStore locked;
    PrefsStore* prefs = locked.prefs.get();
    prefs->setInt("LevelsUnlocked", 2);
    double worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        prefs->frameEnded();
        worst = std::max(worst, millisecondsSince(start));
        state.PauseTiming();
        prefs->waitForSaving();  // the attempt's outcome, taken as a later frame end would
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FrameEndOnALockedStore)->Unit(benchmark::kMicrosecond);

void BM_OpenFiftyKeys(benchmark::State& state) {
    test::TempFolder folder;
    {
        auto prefs = PrefsStore::open(folder.path());
        auto batch = prefs->batch();
        for (int i = 0; i < 50; ++i) prefs->setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::open(folder.path()));
}
BENCHMARK(BM_OpenFiftyKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
