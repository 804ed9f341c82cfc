// Analytics: the facade's dependency check brings the service up; the scene front logs only once its own
// check succeeded; the level-start call; a failed check writes the error line and leaves ads alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/engine.h"
#include "services/analytics_custom_callings.h"
#include "services/analytics_front.h"
#include "services_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

json frontObject() {
    return {{"name", "AnalyticsFront"}, {"components", {{{"type", "AnalyticsFront"}}}}};
}
json callingsObject() {
    return {{"name", "Calls"}, {"components", {{{"type", "AnalyticsCustomCallings"}}}}};
}

// The store says that the consent question was answered, so no dialog holds back the ad service.
// start() loads the scene but runs no frames, which lets a test look at the state before the
// dependency checks have answered. Calling it again loads the same objects once more in the same
// run.
class Analytics : public ::testing::Test {
  protected:
    void SetUp() override { game.prefs().setInt("showConsent", 1); }
    void start(json extra = json::array()) {
        json objects = json::array({facadeObject(), frontObject()});
        for (auto& o : extra) objects.push_back(o);
        game.load(objects);
    }
    AnalyticsFront& front() { return game.fx().component<AnalyticsFront>("AnalyticsFront"); }

    ServicesGame game;
};

TEST_F(Analytics, FacadeCheckBringsTheServiceUp) {
    start();
    // The check does not finish within the load itself, so the service is still down here and
    // comes up during the next 0.2 s.
    EXPECT_FALSE(game.analytics().started());
    game.fx().seconds(0.2f);
    EXPECT_TRUE(game.analytics().started());
    EXPECT_TRUE(front().analyticsReady);
    EXPECT_EQ(front().dependencyStatus, DependencyStatus::Available);
}

TEST_F(Analytics, FrontDropsEventsUntilItsCheckHasSucceeded) {
    start();
    // An early event is dropped, not queued. The single event found later is OnTime; a queue would
    // have delivered TooEarly as well and made it two.
    front().LogEvent("TooEarly");
    EXPECT_FALSE(front().analyticsReady);
    game.fx().seconds(0.2f);
    front().LogEvent("OnTime");
    ASSERT_EQ(game.analytics().events().size(), 1u);
    EXPECT_EQ(game.analytics().events()[0].name, "OnTime");
    EXPECT_FALSE(game.analytics().events()[0].parameter.has_value());
    // By name, as scene wiring calls it.
    game.engine().registry().call(front(), "LogEvent", Arg{std::string("Wired")});
    EXPECT_EQ(game.analytics().events().back().name, "Wired");
}

TEST_F(Analytics, OneFrontForTheRun) {
    start();
    game.fx().frames(1);
    AnalyticsFront* first = AnalyticsFront::Instance(game.engine());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().keptAcrossSceneLoads());
    // Brings in a second front while the first is kept across the load. One frame later the copy
    // must be gone and the first must still be the instance.
    start();
    game.fx().frames(1);
    auto fronts = game.engine().findComponents<AnalyticsFront>(true);
    ASSERT_EQ(fronts.size(), 1u);
    EXPECT_EQ(fronts[0], first);
    EXPECT_EQ(AnalyticsFront::Instance(game.engine()), first);
}

TEST_F(Analytics, LevelStartCallLogsTheBareEvent) {
    start(json::array({callingsObject()}));
    game.fx().seconds(0.2f);
    game.engine().registry().call(game.fx().component<AnalyticsCustomCallings>("Calls"), "LevelStartCall",
                                  Arg{});
    ASSERT_EQ(game.analytics().events().size(), 1u);
    EXPECT_EQ(game.analytics().events()[0].name, "Tavik");
    EXPECT_FALSE(game.analytics().events()[0].parameter.has_value());
    const auto& lines = game.engine().log().lines();
    // The two log lines must stand next to each other. The iterator is checked before it is
    // advanced, and the next position again before it is read, since the line might be missing or
    // the last one.
    auto tavikLine = std::find(lines.begin(), lines.end(), "Level start call");
    ASSERT_NE(tavikLine, lines.end());
    ASSERT_NE(tavikLine + 1, lines.end());
    EXPECT_EQ(*(tavikLine + 1), "Level start call logged");
}

TEST_F(Analytics, FailedCheckWritesTheErrorAndLeavesAnalyticsOffButAdsOn) {
    // The event log cannot be opened: the check answers that permission is missing.
    std::filesystem::create_directories(game.fx().dataDir() / "analytics.jsonl");
    start();
    game.fx().seconds(0.2f);
    EXPECT_FALSE(game.analytics().started());
    EXPECT_FALSE(front().analyticsReady);
    EXPECT_EQ(front().dependencyStatus, DependencyStatus::UnavailablePermission);
    // The facade and the front each run their own check, so one cause gives the same line twice.
    EXPECT_EQ(game.engine().log().count(
                  "error: Could not resolve all analytics dependencies: UnavailablePermission"),
              2);  // the facade's and the front's
    // The ad service does not depend on the analytics check: it is up although analytics stayed
    // off.
    EXPECT_TRUE(game.ads().initialised());
    front().LogEvent("Dropped");
    EXPECT_TRUE(game.analytics().events().empty());
}

}  // namespace
}  // namespace hp::test
