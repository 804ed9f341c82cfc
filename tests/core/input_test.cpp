/*
 * Feeds an Input with button, axis and finger reports, then reads back what a frame sees of them.
 * Reports collect between frames, and beginFrame turns them into the state that the getters
 * return. The tests therefore alternate feeding, beginFrame and checks, and the order matters: a
 * report fed after beginFrame shows up one frame later.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using hp::Input;

// A single tap with no release plays out over three frames: down and held, then up, then nothing.
// Down and up never show in the same frame.
TEST(InputTest, APressIsDownForExactlyOneFrameThenUp) {
    Input in;
    in.tapButton("Fire1");
    in.beginFrame();
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButton("Fire1"));
    EXPECT_FALSE(in.getButtonUp("Fire1"));
    in.beginFrame();
    EXPECT_FALSE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButtonUp("Fire1"));
    in.beginFrame();
    EXPECT_FALSE(in.getButtonUp("Fire1"));
    EXPECT_FALSE(in.getButton("Fire1"));
}

TEST(InputTest, HeldButtonsAndAxes) {
    Input in;
    in.pressButton("Jump");
    in.setAxis("Horizontal", 0.5f);
    in.addAxisDelta("Mouse X", 2);
    // Deltas fed before one frame add up, 2 + 1 = 3, while setAxis holds its value until it is
    // changed or released.
    in.addAxisDelta("Mouse X", 1);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 3);
    in.beginFrame();
    EXPECT_TRUE(in.getButton("Jump"));
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);  // deltas last one frame
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
    // The release shows at the next beginFrame, where the held button reports its up edge and the
    // held axis falls back to 0.
    in.releaseAll();
    in.beginFrame();
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
}

// Fingers are fed one report at a time (down, move, lift) and read a frame at a time: each row feeds a
// few reports between frames and says what the frames after show for that finger.
TEST(InputTest, FingersKeepEveryTouchDownAndLift) {
    using P = hp::Touch::Phase;
    struct Report {
        int frame;  // fed before this frame
        int id;
        hp::Vec2 at;
        P phase;
    };
    // When present is false the other fields are not compared. A row that gives no delta expects
    // none.
    struct Seen {
        bool present;
        P phase = P::Began;
        hp::Vec2 at = {};
        hp::Vec2 delta = {};
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::vector<Seen> frames;  // frame 0, 1, ...
    };
    // A delta is measured from the position shown in the previous frame: from 10,10 through 13,10
    // to 15,11 gives one move of 5,1. A lift in the same frame as its touch-down is held for the
    // next frame, and so is a new touch after a lift, so a finger shows one phase per frame and
    // neither event is lost.
    const Case cases[] = {
        {"a touch-down that slides before the frame still begins, where it slid to",
         {{0, 1, {10, 10}, P::Began}, {0, 1, {14, 10}, P::Moved}},
         {{true, P::Began, {14, 10}}, {true, P::Stationary, {14, 10}}}},
        {"a tap shorter than a frame: down in one frame, lifted in the next",
         {{0, 1, {10, 10}, P::Began}, {0, 1, {10, 12}, P::Ended}},
         {{true, P::Began, {10, 10}}, {true, P::Ended, {10, 12}, {0, 2}}, {false}}},
        {"moves between two frames add up to one move",
         {{0, 1, {10, 10}, P::Began}, {1, 1, {13, 10}, P::Moved}, {1, 1, {15, 11}, P::Moved}},
         {{true, P::Began, {10, 10}}, {true, P::Moved, {15, 11}, {5, 1}}, {true, P::Stationary, {15, 11}}}},
        {"a move of a finger that is not down touches down",
         {{0, 1, {20, 20}, P::Moved}},
         {{true, P::Began, {20, 20}}}},
        {"a lift of a finger that is not down is nothing", {{0, 1, {20, 20}, P::Ended}}, {{false}}},
        {"lifted and down again before a frame: the lift, then the new touch",
         {{0, 1, {10, 10}, P::Began}, {1, 1, {10, 10}, P::Ended}, {1, 1, {50, 50}, P::Began}},
         {{true, P::Began, {10, 10}}, {true, P::Ended, {10, 10}}, {true, P::Began, {50, 50}}}},
    };
    for (const Case& c : cases) {
        Input in;
        // Another feeder's finger stays down throughout, untouched by this one's reports.
        in.touch(99, {500, 500}, P::Began);
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            // A frame may have no reports at all; a finger that is down must then show as
            // stationary at its last position.
            for (const Report& r : c.reports)
                if (r.frame == static_cast<int>(frame)) in.touch(r.id, r.at, r.phase);
            in.beginFrame();
            const hp::Touch* other = nullptr;
            const hp::Touch* mine = nullptr;
            // Sorts the touches by id: 99 is the bystander, and the one other id in use is the
            // finger under test.
            for (const hp::Touch& t : in.touches()) (t.id == 99 ? other : mine) = &t;
            ASSERT_NE(other, nullptr) << c.what << ", frame " << frame;
            const Seen& want = c.frames[frame];
            ASSERT_EQ(mine != nullptr, want.present) << c.what << ", frame " << frame;
            // An expected absence ends the checks here, before the null pointer could be read.
            if (!mine) continue;
            EXPECT_EQ(mine->phase, want.phase) << c.what << ", frame " << frame;
            EXPECT_EQ(mine->position, want.at) << c.what << ", frame " << frame;
            EXPECT_EQ(mine->delta, want.delta) << c.what << ", frame " << frame;
        }
    }
}

// Motion fed while a frame runs must not change what that frame already reads. The next frame
// shows 0.5 alone, not 2.5, since the earlier 2 has been used up. An axis that was never fed has 0
// pending.
TEST(InputTest, MotionFedDuringAFrameIsPendingUntilTheNext) {
    Input in;
    in.addAxisDelta("Mouse X", 2);
    in.beginFrame();
    in.addAxisDelta("Mouse X", 0.5f);  // a look area's finger, while the frame runs
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(in.pendingAxisDelta("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(in.pendingAxisDelta("Mouse Y"), 0);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(in.pendingAxisDelta("Mouse X"), 0);
}

}  // namespace
