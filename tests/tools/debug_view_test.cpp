// The debug view says what each threat is doing over its head and draws nothing while it is off.
#include "app/debug_view.h"

#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

// Keeps the strings of Text commands in the order they were drawn and drops every other kind, so
// labels can be compared apart from the lines and shapes around them.
std::vector<std::string> textsOf(const UiDrawList& list) {
    std::vector<std::string> out;
    for (auto& c : list.commands())
        if (c.kind == UiCommand::Kind::Text) out.push_back(c.text);
    return out;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(DebugView, NamesEachThreatsStateOverItsHead) {
    struct Case {
        const char* scene;
        const char* threat;
        const char*
            state;  // at 3 s, before the player does anything (a watcher's line goes on with its time)
    };
    // Each state is only the start of the expected text: "asleep " ends in a space because a time
    // that depends on the run follows it.
    const Case cases[] = {
        {"Level1", "Threats/T_CorridorTeacher", "patrol -> TeacherRouteWest"},
        {"Level2", "Threats/T_DetentionTeacher", "asleep "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameFixture f(1);
        f.loadScene(c.scene);
        f.seconds(3);
        DebugView view(f.engine());
        // Read while the view is still off, and no frame runs before the drawing below, so the
        // label must repeat this very text.
        auto states = view.threatStates();
        auto it = std::find_if(states.begin(), states.end(), [&](auto& s) { return s.first == c.threat; });
        ASSERT_NE(it, states.end());
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" check.
        EXPECT_EQ(it->second.rfind(c.state, 0), 0u) << it->second;

        RenderSystem& render = f.game().render();
        UiDrawList off;
        view.draw(off, render, 1024, 576);
        EXPECT_TRUE(off.empty()) << "off in normal play";
        view.setMode(DebugView::Mode::Overlay);
        UiDrawList on;
        view.draw(on, render, 1024, 576);
        // Cuts the path down to its last part: in "Threats/T_CorridorTeacher" the slash is at 7,
        // so the name starts at 8 and the label begins "T_CorridorTeacher: ".
        const std::string name = std::string(c.threat).substr(std::string(c.threat).rfind('/') + 1);
        EXPECT_TRUE(has(textsOf(on), name + ": " + it->second));
        EXPECT_GT(on.commands().size(), 200u) << "volumes, navmesh and routes drawn as dotted lines";
    }
}

TEST(DebugView, TheFlyCameraStartsAtThePlayersViewAndLeavesThePlayerBehind) {
    GameFixture f(1);
    f.loadScene("Level1");
    f.frames(10);
    RenderSystem& render = f.game().render();
    ASSERT_NE(render.mainCamera(), nullptr);
    // Both positions are copied before the fly mode starts, so later frames cannot change what the
    // end is measured against.
    const Vec3 eye = render.mainCamera()->transform().position();
    const Vec3 player = f.object("Player").transform().position();
    DebugView view(f.engine());
    view.setMode(DebugView::Mode::Fly);
    InputEvent w;
    w.type = InputEvent::Type::KeyDown;
    w.name = "W";
    EXPECT_TRUE(view.handle(w)) << "the fly camera takes the movement keys";
    // No KeyUp is ever sent, so W stays held for 60 steps of 1/60 s, one second of flight.
    for (int i = 0; i < 60; ++i) {
        view.update(1.0f / 60);
        f.frames(1);
    }
    GameObject& fly = f.object("DebugFlyCamera");
    EXPECT_GT((fly.transform().position() - eye).length(), 3.0f) << "a second at fly speed";
    EXPECT_LT((f.object("Player").transform().position() - player).length(), 0.05f);
    view.setMode(DebugView::Mode::Off);
    // The same key event that was taken in fly mode must now be refused.
    EXPECT_FALSE(view.handle(w)) << "off, the keys are the player's again";
}

}  // namespace
}  // namespace hp::test
