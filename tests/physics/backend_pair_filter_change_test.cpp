// Changes of which layers collide and of who listens while things overlap, with real Bullet: only the
// pairs the change is about start or end; every other overlap goes on with its stays. And the records the
// pairs read stay as large as the bodies alive need, however often bodies are re-filed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backend_test_support.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

constexpr int kProbeLayer = 3;
constexpr int kPartnerLayer = 9;
constexpr int kSentryLayer = 4;

enum class Partner { Wall, Zone, SleepingCrate };

struct LayerCase {
    const char* name;
    bool probeTrigger;  // a sight volume; else a character's solid collider
    Partner partner;
    bool probeMoves;  // the probe shuffles a centimetre each step; else it stands still
};
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

// Along x: a watcher zone (layer 0) just behind the probe, the probe, the partner overlapping its front
// by 5 cm, and a sentry (layer 4) overlapping the partner's far side. All float above the floor.
struct LayerScene {
    World w;
    BodyId probe, watcher, partner, sentry;
    bool probeMoves = false;
    int steps = 0;

    explicit LayerScene(const LayerCase& c) : probeMoves(c.probeMoves) {
        addFloor(w, 10);
        BodyDesc p;
        p.shape = Shape::box({0.4f, 0.4f, 0.4f});
        p.layer = kPartnerLayer;
        p.position = {0.85f, 0.6f, 0};
        if (c.partner == Partner::SleepingCrate) {
            p.motion = Motion::Dynamic;
            p.position.y = 0.4f;
        }
        p.trigger = c.partner == Partner::Zone;
        partner = w.createBody(p);
        if (c.partner == Partner::SleepingCrate) {
            for (int i = 0; i < 300 && !w.sleeping(partner); ++i) w.step(kStep);
            EXPECT_TRUE(w.sleeping(partner));
        }
        BodyDesc z;
        z.shape = Shape::box({0.4f, 0.5f, 0.5f});
        z.trigger = true;
        z.position = {-0.905f, 0.6f, 0};  // 5 mm behind the probe once it stands at x = 0
        watcher = w.createBody(z);
        z.motion = Motion::Kinematic;
        z.layer = kSentryLayer;
        z.position = {1.6f, 0.6f, 0};
        sentry = w.createBody(z);
        BodyDesc d;
        d.motion = Motion::Kinematic;
        d.trigger = c.probeTrigger;
        d.shape = Shape::box({0.5f, 0.5f, 0.5f});
        d.layer = kProbeLayer;
        d.position = {-0.01f, 0.6f, 0};  // touching the watcher at first
        probe = w.createBody(d);
        w.step(kStep);
        // Backs off to within a hair of the watcher: it keeps overlapping, and the pair's boxes only
        // meet through the margins Bullet gives boxes that moved.
        w.moveKinematic(probe, {0, 0.6f, 0}, {});
        w.step(kStep);
    }

    void step() {
        if (probeMoves) w.moveKinematic(probe, {0, 0.6f, (steps % 2 == 0) ? 0.01f : 0.0f}, {});
        ++steps;
        w.step(kStep);
    }

    std::vector<TriggerPhase> phases(BodyId a, BodyId b) const {
        std::vector<TriggerPhase> out;
        for (const TriggerEvent& e : w.triggerEvents())
            if (samePair(e, a, b)) out.push_back(e.phase);
        return out;
    }
};

std::string describe(const std::vector<TriggerPhase>& phases) {
    std::string s;
    for (TriggerPhase p : phases)
        s += p == TriggerPhase::Enter ? "enter " : p == TriggerPhase::Stay ? "stay " : "leave ";
    return s.empty() ? "nothing" : s;
}

class PhysicsLayerChange : public ::testing::TestWithParam<LayerCase> {};

TEST_P(PhysicsLayerChange, OnlyTheSwitchedLayersStartOrEnd) {
    LayerScene s(GetParam());
    using P = std::vector<TriggerPhase>;
    const P stay{TriggerPhase::Stay};
    ASSERT_EQ(s.phases(s.probe, s.partner), stay) << "overlapping before any switch";
    ASSERT_EQ(s.phases(s.probe, s.watcher), stay) << "within a hair of the watcher";
    ASSERT_EQ(s.phases(s.sentry, s.partner), stay);

    int round = 0;
    for (bool collide : {false, true, false, true}) {
        s.w.setLayersCollide(kProbeLayer, kPartnerLayer, collide);
        EXPECT_EQ(s.w.layersCollide(kPartnerLayer, kProbeLayer), collide);
        for (int i = 0; i < 4; ++i) {
            s.step();
            const std::string at = "round " + std::to_string(round) + " (" + (collide ? "on" : "off") +
                                   "), step " + std::to_string(i);
            P expected;
            if (i == 0)
                expected = {collide ? TriggerPhase::Enter : TriggerPhase::Leave};
            else if (collide)
                expected = stay;
            EXPECT_EQ(s.phases(s.probe, s.partner), expected)
                << at << ": probe and partner got " << describe(s.phases(s.probe, s.partner));
            EXPECT_EQ(s.phases(s.probe, s.watcher), stay)
                << at << ": probe and watcher got " << describe(s.phases(s.probe, s.watcher));
            EXPECT_EQ(s.phases(s.sentry, s.partner), stay)
                << at << ": sentry and partner got " << describe(s.phases(s.sentry, s.partner));
            EXPECT_EQ(s.w.triggerEvents().size(), expected.size() + 2) << at << ": no other pair";
        }
        ++round;
    }
    if (GetParam().partner == Partner::SleepingCrate) {
        EXPECT_TRUE(s.w.sleeping(s.partner)) << "a change of layers wakes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLayerChange,
    ::testing::Values(LayerCase{"StillProbeAtWall", true, Partner::Wall, false},
                      LayerCase{"MovingProbeAtWall", true, Partner::Wall, true},
                      LayerCase{"StillProbeInZone", true, Partner::Zone, false},
                      LayerCase{"MovingProbeInZone", true, Partner::Zone, true},
                      LayerCase{"StillProbeOverSleepingCrate", true, Partner::SleepingCrate, false},
                      LayerCase{"MovingProbeOverSleepingCrate", true, Partner::SleepingCrate, true},
                      LayerCase{"StillWalkerInZone", false, Partner::Zone, false},
                      LayerCase{"MovingWalkerInZone", false, Partner::Zone, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two layers switched apart and together again between two steps: nothing changed for anyone.
TEST(PhysicsLayerChange, OffAndOnAgainBeforeAStepKeepsEveryStay) {
    LayerScene s(LayerCase{"", true, Partner::Wall, false});
    s.w.setLayersCollide(kProbeLayer, kPartnerLayer, false);
    s.w.setLayersCollide(kProbeLayer, kPartnerLayer, true);
    for (int i = 0; i < 3; ++i) {
        s.step();
        EXPECT_EQ(s.phases(s.probe, s.partner), std::vector<TriggerPhase>{TriggerPhase::Stay}) << i;
        EXPECT_EQ(s.phases(s.probe, s.watcher), std::vector<TriggerPhase>{TriggerPhase::Stay}) << i;
        EXPECT_EQ(s.w.triggerEvents().size(), 3u) << i;
    }
}

struct ListenCase {
    const char* name;
    int deaf;  // 0 the probe, 1 the watcher, 2 the partner goes deaf and listens again
    bool probeMoves;
};
void PrintTo(const ListenCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsListenerChange : public ::testing::TestWithParam<ListenCase> {};

// A script taken off one side and put back while the other side still listens: the overlaps go on.
TEST_P(PhysicsListenerChange, OneSideGoingDeafKeepsEveryStay) {
    LayerScene s(LayerCase{"", true, Partner::Wall, GetParam().probeMoves});
    const BodyId who = std::vector<BodyId>{s.probe, s.watcher, s.partner}[GetParam().deaf];
    const std::vector<TriggerPhase> stay{TriggerPhase::Stay};
    for (int round = 0; round < 4; ++round) {
        s.w.setListens(who, round % 2 == 1);
        for (int i = 0; i < 2; ++i) {
            s.step();
            const std::string at = "round " + std::to_string(round) + ", step " + std::to_string(i);
            EXPECT_EQ(s.phases(s.probe, s.partner), stay) << at << ": probe and partner";
            EXPECT_EQ(s.phases(s.probe, s.watcher), stay) << at << ": probe and watcher";
            EXPECT_EQ(s.phases(s.sentry, s.partner), stay) << at << ": sentry and partner";
            EXPECT_EQ(s.w.triggerEvents().size(), 3u) << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsListenerChange,
                         ::testing::Values(ListenCase{"StillProbe", 0, false},
                                           ListenCase{"MovingProbe", 0, true},
                                           ListenCase{"WatcherByAStillProbe", 1, false},
                                           ListenCase{"WatcherByAMovingProbe", 1, true},
                                           ListenCase{"WallByAStillProbe", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long session: scripts come and go, colliders are switched, reshaped and moved between layers tens of
// thousands of times. What the pairs read of the bodies does not grow, and the overlaps still come right.
TEST(PhysicsPairRecords, DoNotGrowWithTheBodiesHistory) {
    LayerScene s(LayerCase{"", true, Partner::Wall, false});
    const std::size_t bytes = s.w.pairRecordBytes();
    for (int i = 0; i < 40000; ++i) {
        s.w.setListens(s.watcher, i % 2 == 1);
        if (i % 3 == 0) s.w.setShape(s.sentry, Shape::box({0.4f, i % 2 ? 0.5f : 0.45f, 0.5f}));
        if (i % 5 == 0) s.w.setLayer(s.sentry, i % 2 ? kSentryLayer : 5);
        if (i % 7 == 0) s.w.setEnabled(s.partner, i % 2 == 1);
        if (i % 100 == 99) s.step();
    }
    EXPECT_EQ(s.w.pairRecordBytes(), bytes);
    s.w.setListens(s.watcher, true);
    s.w.setEnabled(s.partner, true);
    s.w.setShape(s.sentry, Shape::box({0.4f, 0.5f, 0.5f}));
    s.w.setLayer(s.sentry, kSentryLayer);
    s.step();
    s.step();
    const std::vector<TriggerPhase> stay{TriggerPhase::Stay};
    EXPECT_EQ(s.phases(s.probe, s.watcher), stay);
    EXPECT_EQ(s.phases(s.probe, s.partner), stay);
    EXPECT_EQ(s.phases(s.sentry, s.partner), stay);
    EXPECT_EQ(s.w.triggerEvents().size(), 3u);
}

}  // namespace
}  // namespace hp::physics
