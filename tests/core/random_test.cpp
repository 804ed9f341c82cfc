// The run's random generator and the scripts' own generators derived from it.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

struct Drawer : Script {};

// What a script's own generator draws depends on the seed, the object's path and the script type only:
// draws made elsewhere first (a footstep sound restarted a frame earlier or later) do not shift it.
TEST(OwnRandom, DrawsDoNotDependOnOtherDraws) {
    auto firstDraws = [](int drawsBefore, std::uint64_t seed, const char* name) {
        Engine e;
        e.random().seed(seed);
        auto& d = e.createObject(name).addComponent<Drawer>();
        for (int i = 0; i < drawsBefore; ++i) e.random().value();
        std::vector<float> out;
        for (int i = 0; i < 3; ++i) out.push_back(d.ownRandom().range(0.0f, 10.0f));
        return out;
    };
    EXPECT_EQ(firstDraws(0, 7, "Teacher"), firstDraws(25, 7, "Teacher"));
    EXPECT_NE(firstDraws(0, 7, "Teacher"), firstDraws(0, 8, "Teacher"));   // another seed
    EXPECT_NE(firstDraws(0, 7, "Teacher"), firstDraws(0, 7, "Teacher2"));  // another object
}

TEST(OwnRandom, KeepsTheRangesOfTheSharedGenerator) {
    Engine e;
    auto& d = e.createObject("A").addComponent<Drawer>();
    for (int i = 0; i < 200; ++i) {
        const float f = d.ownRandom().range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
        const int n = d.ownRandom().range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
    }
}

}  // namespace
