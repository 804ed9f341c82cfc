#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace {
using hp::Input;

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
    in.addAxisDelta("Mouse X", 1);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 3);
    in.beginFrame();
    EXPECT_TRUE(in.getButton("Jump"));
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);  // deltas last one frame
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
    in.releaseAll();
    in.beginFrame();
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
}

}  // namespace
