#include "app/runner_options.h"

#include <gtest/gtest.h>

namespace {
using namespace hp;

TEST(RunnerOptions, EveryFlagIsRead) {
    auto r = parseRunnerOptions({"--headless",  "--scene",  "Level3", "--seconds", "12.5",   "--dt",
                                 "0.02",        "--seed",   "99",     "--script",  "s.json", "--data-dir",
                                 "/tmp/d",      "--report", "-",      "--watch",   "Player", "--watch",
                                 "GameManager", "--assets", "a"});
    auto* o = std::get_if<RunnerOptions>(&r);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->scene, "Level3");
    EXPECT_DOUBLE_EQ(*o->seconds, 12.5);
    EXPECT_DOUBLE_EQ(o->dt, 0.02);
    EXPECT_EQ(o->seed, 99u);
    EXPECT_EQ(*o->report, "-");
    EXPECT_EQ(o->watch, (std::vector<std::string>{"Player", "GameManager"}));
}

struct BadFlags {
    std::vector<std::string> args;
    const char* message;
};

TEST(RunnerOptions, BadFlagsSayWhatIsWrong) {
    const BadFlags cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--seconds", "soon"}, "--seconds takes a number of seconds, not \"soon\""},
        {{"--frames", "-3"}, "--frames takes a whole number of frames, not \"-3\""},
        {{"--dt", "0"}, "--dt takes a frame time in seconds (0 < D <= 1), not \"0\""},
        {{"--seed", "x"}, "--seed takes a whole number, not \"x\""},
        {{"--seconds", "1", "--frames", "2"}, "give --seconds or --frames, not both"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window; drop --headless"},
    };
    for (auto& c : cases) {
        auto r = parseRunnerOptions(c.args);
        auto* err = std::get_if<std::string>(&r);
        ASSERT_NE(err, nullptr) << c.message;
        EXPECT_EQ(*err, c.message);
    }
}

}  // namespace
