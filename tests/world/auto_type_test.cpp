// Typed text: one character per 0.03 s of real time, also while the game is paused; "Next" is usable and
// "OK" shown only once the whole text is out.
#include "world/auto_type.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

// Builds a panel that the tests address by path, such as "Panel/PointText". The text starts as
// "placeholder", which lets a test tell text that typing has not touched from text that typing has
// emptied. With `active` false the panel loads switched off.
json typingPanel(const std::string& story, bool active = true) {
    return {{"name", "Panel"},
            {"active", active},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"name", "PointText"},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "UiText"}, {"text", "placeholder"}},
                 {{"type", "AutoType"}, {"story", story}}}}},
              {{"name", "Next"},
               {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}, {{"type", "UiButton"}}}}},
              {{"name", "OK"}, {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}}}}}}};
}

// Loads the scene in its constructor and reads the state afresh on each call, so a test sees the
// values as of the last frame.
struct TypingFixture : WorldFixture {
    explicit TypingFixture(const std::string& story, bool active = true) {
        load({{"objects", {typingPanel(story, active)}}});
    }
    std::string text() { return object("Panel/PointText").getComponent<UiText>()->text; }
    // "Usable" is the button's interactable flag, while okShown() looks at whether the image
    // component is enabled; the two controls are switched in different ways.
    bool nextUsable() { return object("Panel/Next").getComponent<UiButton>()->interactable; }
    bool okShown() { return object("Panel/OK").getComponent<UiImage>()->enabled(); }
    // Real time keeps running at timeScale 0, when game time stands still, so it is the clock to
    // measure typing against.
    double realTime() { return engine().time().realtimeSinceStartup; }
};

// What the panel looked like at the end of one frame.
struct Sample {
    double at;
    std::string text;
    bool next;
    bool ok;
};

TEST(AutoType, AThreeCharacterStoryTypesAtRealTimeStepsWhileThePauseHoldsGameTime) {
    TypingFixture f("abc");
    f.engine().time().timeScale = 0;
    // A sixth of the 0.03 s typing step, so each state lasts about six frames and its start can be
    // placed to within one frame.
    const float dt = 0.005f;
    std::vector<Sample> samples;
    // 40 frames make 0.2 s, well past the 0.09 s from the first character to the controls.
    for (int i = 0; i < 40; ++i) {
        f.frames(1, dt);
        samples.push_back({f.realTime(), f.text(), f.nextUsable(), f.okShown()});
    }
    // Game time has not moved, so whatever was typed was driven by real time.
    EXPECT_EQ(f.engine().time().time, 0.0);
    // When each state first appears.
    auto firstAt = [&](auto pred) {
        // Samples are in time order, so the first match is the earliest. A state that was not seen
        // gives -1, which the ASSERT_GE lines below turn into a failure.
        for (auto& s : samples)
            if (pred(s)) return s.at;
        return -1.0;
    };
    const double one = firstAt([](const Sample& s) { return s.text == "a"; });
    const double two = firstAt([](const Sample& s) { return s.text == "ab"; });
    const double three = firstAt([](const Sample& s) { return s.text == "abc"; });
    const double usable = firstAt([](const Sample& s) { return s.next; });
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    ASSERT_GE(three, 0);
    ASSERT_GE(usable, 0);
    // A change is noticed at the end of a frame, so a gap can be off by one frame; 1e-6 allows for
    // rounding.
    EXPECT_NEAR(two - one, 0.03, dt + 1e-6);
    EXPECT_NEAR(three - two, 0.03, dt + 1e-6);
    // The controls wait one more step after the last character: with "a" at t, "ab" comes at t +
    // 0.03, "abc" at t + 0.06 and the controls at t + 0.09.
    EXPECT_NEAR(usable - three, 0.03, dt + 1e-6);
    // The text only grows, a character at a time, and the controls wait for the last step.
    for (auto& s : samples) {
        // Also rejects "placeholder", so the old text must be gone by the end of the first frame.
        EXPECT_TRUE(std::string("abc").starts_with(s.text)) << s.text;
        // Both controls must change in the same frame.
        EXPECT_EQ(s.next, s.ok);
        if (s.at < usable) {
            EXPECT_FALSE(s.next) << s.at;
        }
        if (s.next) {
            EXPECT_EQ(s.text, "abc");
        }
    }
    // The controls must still be on at the end, not just for a moment.
    EXPECT_TRUE(samples.back().next);
}

TEST(AutoType, AnEmptyStoryLeavesTheTextEmptyAndTheControlsUsableAtOnce) {
    TypingFixture f("");
    f.engine().time().timeScale = 0;
    // One frame of 5 ms is shorter than a typing step, so an empty story may not wait even one
    // step.
    f.frames(1, 0.005f);
    EXPECT_EQ(f.text(), "");
    EXPECT_TRUE(f.nextUsable());
    EXPECT_TRUE(f.okShown());
}

TEST(AutoType, MultiByteCharactersAppearWhole) {
    // In UTF-8 this is five bytes but three characters, since the accented letter takes two bytes.
    TypingFixture f("\xC3\xA9t\xC3\xA9");  // "été"
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        f.frames(1, 0.01f);
        // Records the text only when it differs from the last entry, so half a character shown for
        // a single frame would appear as an extra entry and fail the comparison.
        if (seen.empty() || seen.back() != f.text()) seen.push_back(f.text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9"}));
}

TEST(AutoType, TypesOnceWhenFirstShownAndNotAgainOnReactivation) {
    TypingFixture f("hi", false);
    f.frames(10, 0.01f);
    EXPECT_EQ(f.text(), "placeholder");  // an inactive panel has not started
    f.object("Panel").setActive(true);
    f.frames(10, 0.01f);
    EXPECT_EQ(f.text(), "hi");
    // Marks the text after typing is done; typing again would overwrite it with "h" or "hi".
    f.object("Panel/PointText").getComponent<UiText>()->text = "changed";
    f.object("Panel").setActive(false);
    f.object("Panel").setActive(true);
    f.frames(10, 0.01f);
    EXPECT_EQ(f.text(), "changed");
}

TEST(AutoType, TypingAgainStopsTheRunningTextAndStartsOver) {
    TypingFixture f("abcdefghij");
    // 0.03 s is far too short for ten characters, so the first text is still being typed when
    // Type() is called.
    f.frames(3, 0.01f);
    auto& typer = f.component<AutoType>("Panel/PointText");
    typer.Type("xy");
    // No frame has run since Type(), so the call itself must put up the first character and lock
    // the controls again.
    EXPECT_EQ(f.text(), "x");
    EXPECT_FALSE(f.nextUsable());
    f.frames(20, 0.01f);
    EXPECT_EQ(f.text(), "xy");
    EXPECT_TRUE(f.nextUsable());
    // Zero means that the replaced sequence is gone too, and not just the new one finished.
    EXPECT_EQ(typer.runningSequenceCount(), 0);
}

}  // namespace
}  // namespace hp::test
