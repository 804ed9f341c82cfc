/*
 * Checks the two halves of LocalAnalytics: the dependency check, which uses a worker thread but
 * answers on the caller's, and the event log, kept in memory and in a file of JSON lines.
 * AnalyticsHarness supplies the clock, and check answers are delivered inside its updates, so a
 * test has to step before it expects one. Events need no update: once the default instance is
 * started, logEvent stores and writes them at once, stamped with the time of the last update.
 */
#include "platform/services/local_analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace hp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// With 0.1 s a check falls due at frame 6; tests that pass 0.0 expect the answer in the very next
// update, however far the worker has got by then.
AnalyticsSettings testAnalytics(double checkSeconds = 0.1) {
    AnalyticsSettings settings;
    settings.dependencyCheckSeconds = checkSeconds;
    settings.logFile = "analytics.jsonl";
    return settings;
}

struct AnalyticsHarness {
    explicit AnalyticsHarness(const std::filesystem::path& folder,
                              AnalyticsSettings settings = testAnalytics())
        : analytics(folder, std::move(settings),
                    [this](std::string line) { log.push_back(std::move(line)); }) {}

    double now() const { return frame * kFrame; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            analytics.update(now());
        }
    }

    int frame = 0;
    std::vector<std::string> log;
    LocalAnalytics analytics;
};

TEST(LocalAnalytics, DependencyCheckAnswersOnTheMainThreadAtItsDueFrame) {
    test::TempFolder folder;
    AnalyticsHarness h(folder.path());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> answeredAt;
    std::vector<DependencyStatus> statuses;
    bool onMainThread = true;

    h.analytics.checkDependencies([&](DependencyStatus status) {
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        answeredAt.push_back(h.frame);
        statuses.push_back(status);
    });
    EXPECT_TRUE(answeredAt.empty()) << "never answered inside the call";
    EXPECT_TRUE(h.analytics.checkRunning());
    h.step(5);  // 0.083 s
    EXPECT_TRUE(answeredAt.empty()) << "answered before its due time, even if the worker is done";
    // Frame 5 is at 0.083 s and frame 6 at 0.1. Running on to frame 60 leaves room for a repeated
    // answer to show up.
    h.step(55);
    EXPECT_EQ(answeredAt, (std::vector<int>{6})) << "first frame at or after 0.1 s, exactly once";
    EXPECT_EQ(statuses, (std::vector<DependencyStatus>{DependencyStatus::Available}));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(h.analytics.checkRunning());
}

TEST(LocalAnalytics, SeveralChecksEachAnswerOnceInOrder) {
    test::TempFolder folder;
    AnalyticsHarness h(folder.path(), testAnalytics(0.0));
    std::vector<std::string> answers;
    h.analytics.checkDependencies([&](DependencyStatus) { answers.push_back("facade"); });
    h.analytics.checkDependencies([&](DependencyStatus) {
        answers.push_back("front");
        // A handler may start another check; it is answered in a later update.
        h.analytics.checkDependencies([&](DependencyStatus) { answers.push_back("again"); });
    });
    h.step();
    EXPECT_EQ(answers, (std::vector<std::string>{"facade", "front"}));
    // The nested check has no delay either, yet it has to wait for this update; answering it at
    // once would let a handler that keeps starting checks loop forever.
    h.step();
    EXPECT_EQ(answers, (std::vector<std::string>{"facade", "front", "again"}));
    h.step(10);
    EXPECT_EQ(answers.size(), 3u);
}

// Many checks racing their workers against the main thread; run under the asan preset as well.
TEST(LocalAnalytics, ManyChecksHandOverWithoutRaces) {
    test::TempFolder folder;
    // Without a delay each round collects its four answers while their workers may still be
    // running, 50 times 4 in all.
    AnalyticsHarness h(folder.path(), testAnalytics(0.0));
    int answered = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 4; ++i) {
            h.analytics.checkDependencies([&](DependencyStatus status) {
                EXPECT_EQ(status, DependencyStatus::Available);
                ++answered;
            });
        }
        h.step();
    }
    EXPECT_EQ(answered, 200);
}

TEST(LocalAnalytics, DestroyingWithACheckRunningWaitsForIt) {
    test::TempFolder folder;
    bool called = false;
    {
        // Only one frame of the 10 s passes before the block ends, so the service is destroyed
        // with the check unanswered. The flag is declared outside to outlive the handler that
        // refers to it.
        AnalyticsHarness h(folder.path(), testAnalytics(10.0));
        h.analytics.checkDependencies([&](DependencyStatus) { called = true; });
        h.step();
    }
    EXPECT_FALSE(called) << "an unanswered check is dropped with its service";
}

TEST(LocalAnalytics, UnusableDataFolderFailsTheCheck) {
    test::TempFolder folder;
    // A plain file cannot hold a folder, so the data path below cannot be created. The temporary
    // stream closes at the end of this statement.
    std::ofstream(folder / "plain-file") << "x";
    AnalyticsHarness h(folder / "plain-file" / "data", testAnalytics(0.0));
    std::optional<DependencyStatus> answer;
    h.analytics.checkDependencies([&](DependencyStatus status) { answer = status; });
    h.step();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(dependencyStatusName(*answer), "UnavailableMissing");
}

TEST(LocalAnalytics, SimulatedStatusIsWhatTheCheckAnswers) {
    test::TempFolder folder;
    AnalyticsSettings settings = testAnalytics(0.0);
    settings.simulatedStatus = DependencyStatus::UnavailableUpdateRequired;
    AnalyticsHarness h(folder.path(), settings);
    std::optional<DependencyStatus> answer;
    h.analytics.checkDependencies([&](DependencyStatus status) { answer = status; });
    h.step();
    // An optional without an answer compares unequal, so this also proves that one came.
    EXPECT_EQ(answer, DependencyStatus::UnavailableUpdateRequired);
}

TEST(LocalAnalytics, EventsBeforeTheServiceStartsAreDropped) {
    test::TempFolder folder;
    AnalyticsHarness h(folder.path());
    // The default instance was not started, so the event is neither queued nor written; only the
    // log callback hears of it.
    h.analytics.logEvent("Tavik");
    EXPECT_TRUE(h.analytics.events().empty());
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_NE(h.log[0].find("dropped event \"Tavik\""), std::string::npos) << h.log[0];
    EXPECT_FALSE(std::filesystem::exists(h.analytics.logFilePath()));
}

TEST(LocalAnalytics, EventsAreKeptWithTheirTimeAndAppendedAsJsonLines) {
    test::TempFolder folder;
    {
        AnalyticsHarness h(folder.path());
        h.analytics.startDefaultInstance();
        EXPECT_TRUE(h.analytics.started());
        h.step(30);
        h.analytics.logEvent("LevelProgression", "Started", "Level3");
        h.step(30);
        h.analytics.logEvent("Tavik");
        h.analytics.logEvent("Score", "points", 12.5);

        const std::vector<AnalyticsEvent>& events = h.analytics.events();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].name, "LevelProgression");
        EXPECT_EQ(events[0].parameter, "Started");
        EXPECT_EQ(events[0].textValue, "Level3");
        EXPECT_FALSE(events[0].numberValue.has_value());
        EXPECT_DOUBLE_EQ(events[0].at, 0.5);
        EXPECT_FALSE(events[1].parameter.has_value());
        EXPECT_DOUBLE_EQ(events[1].at, 1.0);
        EXPECT_EQ(events[2].numberValue, 12.5);
        // The streamed front() is evaluated only on failure, when the vector has an entry; on an
        // empty one it would be undefined.
        EXPECT_TRUE(h.log.empty()) << h.log.front();
    }
    {
        // A later run appends to the same log.
        AnalyticsHarness h(folder.path());
        h.analytics.startDefaultInstance();
        // Time belongs to a run and not to the file: no update has happened here, so this entry
        // has at 0.0 after entries at 1.0.
        h.analytics.logEvent("LevelProgression", "Failed", "Level3");
    }

    const std::vector<std::string> lines = test::readLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    using nlohmann::json;
    // Comparing parsed values leaves key order and spacing free. An event without a parameter has
    // no param or value key at all, as the next check shows.
    EXPECT_EQ(json::parse(lines[0]),
              json::parse(R"({"event":"LevelProgression","param":"Started","value":"Level3","at":0.5})"));
    EXPECT_EQ(json::parse(lines[1]), json::parse(R"({"event":"Tavik","at":1.0})"));
    EXPECT_EQ(json::parse(lines[2]),
              json::parse(R"({"event":"Score","param":"points","value":12.5,"at":1.0})"));
    EXPECT_EQ(json::parse(lines[3]),
              json::parse(R"({"event":"LevelProgression","param":"Failed","value":"Level3","at":0.0})"));
}

TEST(LocalAnalytics, TextWithQuotesAndNewlinesStaysOnOneLine) {
    test::TempFolder folder;
    AnalyticsHarness h(folder.path());
    h.analytics.startDefaultInstance();
    h.analytics.logEvent("odd \"name\"\nsecond line", "p", "tab\there");
    // The file is read while the service is still alive, so a line has to reach it during
    // logEvent. A raw newline in the name would split the entry in two.
    const std::vector<std::string> lines = test::readLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    const auto parsed = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(parsed["event"], "odd \"name\"\nsecond line");
    EXPECT_EQ(parsed["value"], "tab\there");
}

TEST(LocalAnalytics, UnwritableLogKeepsEventsInMemory) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "analytics.jsonl");  // a folder where the file should be
    AnalyticsHarness h(folder.path());
    h.analytics.startDefaultInstance();
    // Opening the log fails, but the event is still kept and the trouble is reported through the
    // callback.
    h.analytics.logEvent("LevelProgression", "Next", "Level1");
    EXPECT_EQ(h.analytics.events().size(), 1u);
    ASSERT_FALSE(h.log.empty());
    EXPECT_NE(h.log[0].find("kept in memory"), std::string::npos) << h.log[0];
}

}  // namespace
}  // namespace hp
