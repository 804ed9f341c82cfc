/*
 * Checks how a runner's command-line arguments become either a set of options or one error text.
 * parseRunnerOptions returns both outcomes in a single variant, so a test picks the alternative it
 * expects with get_if and asserts that the pointer is not null before reading through it. Accepted
 * options can then go to runnerFrameCount, which turns a duration and a frame time, or a plain
 * frame count, into the number of frames to play.
 */
#include "app/runner_options.h"

#include <gtest/gtest.h>

namespace {
using namespace hp;

TEST(RunnerOptions, EveryFlagIsRead) {
    // A lone "-" is taken as the value of --report although it starts with a dash. --watch may be
    // repeated: each use adds a name, and the order given is kept.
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

// The message is compared whole, so a change to the wording, the limits or the number format in
// the parser has to be made here too.
struct BadFlags {
    std::vector<std::string> args;
    const char* message;
};

TEST(RunnerOptions, BadFlagsSayWhatIsWrong) {
    // The length of a run is judged against the final --dt, whichever flag comes first: 0.2 s at
    // 0.5 s a frame is 0.4 of a frame, and both orders give the same message. Those messages print
    // the parsed numbers, so 1e300 reads back as 1e+300, while a rejected value is quoted as
    // typed.
    const BadFlags cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--seconds", "soon"}, "--seconds takes a number of seconds, not \"soon\""},
        {{"--frames", "-3"}, "--frames takes a whole number of frames from 1 to 100000000, not \"-3\""},
        {{"--dt", "0"}, "--dt takes a frame time in seconds from 0.0001 to 1, not \"0\""},
        // Runs that would play no frame, freeze game time or never end.
        {{"--frames", "0"}, "--frames takes a whole number of frames from 1 to 100000000, not \"0\""},
        {{"--frames", "100000001"},
         "--frames takes a whole number of frames from 1 to 100000000, not \"100000001\""},
        {{"--frames", "99999999999999999999"},
         "--frames takes a whole number of frames from 1 to 100000000, not \"99999999999999999999\""},
        {{"--dt", "1e-300"}, "--dt takes a frame time in seconds from 0.0001 to 1, not \"1e-300\""},
        {{"--dt", "1e-50"}, "--dt takes a frame time in seconds from 0.0001 to 1, not \"1e-50\""},
        {{"--dt", "2"}, "--dt takes a frame time in seconds from 0.0001 to 1, not \"2\""},
        {{"--seconds", "1e300"}, "--seconds 1e+300 at --dt 0.0166667 is more than 100000000 frames"},
        {{"--seconds", "0"}, "--seconds 0 is less than one frame of --dt 0.0166667"},
        {{"--dt", "0.5", "--seconds", "0.2"}, "--seconds 0.2 is less than one frame of --dt 0.5"},
        {{"--seconds", "0.2", "--dt", "0.5"}, "--seconds 0.2 is less than one frame of --dt 0.5"},
        {{"--seconds", "1e400"}, "--seconds takes a number of seconds, not \"1e400\""},
        // Decimal only: no hex, no infinity, no sign, no spaces.
        {{"--seconds", "0x10"}, "--seconds takes a number of seconds, not \"0x10\""},
        {{"--seconds", "inf"}, "--seconds takes a number of seconds, not \"inf\""},
        {{"--seconds", " 5"}, "--seconds takes a number of seconds, not \" 5\""},
        {{"--seconds", "-1"}, "--seconds takes a number of seconds, not \"-1\""},
        {{"--dt", "0x0.1p0"}, "--dt takes a frame time in seconds from 0.0001 to 1, not \"0x0.1p0\""},
        {{"--frames", "0x10"}, "--frames takes a whole number of frames from 1 to 100000000, not \"0x10\""},
        {{"--frames", "+5"}, "--frames takes a whole number of frames from 1 to 100000000, not \"+5\""},
        {{"--seed", "0x10"}, "--seed takes a whole number, not \"0x10\""},
        {{"--seed", "x"}, "--seed takes a whole number, not \"x\""},
        {{"--seconds", "1", "--frames", "2"}, "give --seconds or --frames, not both"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window; drop --headless"},
    };
    for (auto& c : cases) {
        auto r = parseRunnerOptions(c.args);
        auto* err = std::get_if<std::string>(&r);
        // Stops the whole test at the first row that is wrongly accepted, since there is no
        // message to read; a wrong wording below lets the remaining rows run.
        ASSERT_NE(err, nullptr) << c.message;
        EXPECT_EQ(*err, c.message);
    }
}

TEST(RunnerOptions, DecimalNumbersAtTheEdgesAreTaken) {
    struct Case {
        std::vector<std::string> args;
        long frames;
    };
    // Frames are seconds divided by dt: 2.5 / 0.1 gives 25, and with the default of 1/60 s, 10 s
    // gives 600. No arguments at all also gives 600. The counts must match exactly, although
    // 0.0001 and 0.1 have no exact binary form.
    const Case cases[] = {
        {{"--dt", "0.0001", "--seconds", "1"}, 10000},
        {{"--dt", "1", "--seconds", "1"}, 1},
        {{"--dt", "1e-1", "--seconds", "2.5E0"}, 25},
        {{"--seconds", "10."}, 600},
        {{"--seconds", ".5"}, 30},
        {{"--frames", "100000000"}, 100000000},
        {{}, 600},
    };
    for (const Case& c : cases) {
        auto r = parseRunnerOptions(c.args);
        auto* o = std::get_if<RunnerOptions>(&r);
        // The error text is fetched only when the assertion fails; on success std::get would
        // throw, as the variant then holds the options.
        ASSERT_NE(o, nullptr) << std::get<std::string>(r);
        // The row without arguments needs the empty check, because back() on an empty vector is
        // undefined.
        EXPECT_EQ(runnerFrameCount(*o), c.frames) << (c.args.empty() ? "" : c.args.back());
    }
}

}  // namespace
