/*
 * Feeds script text to parseRunnerScript and checks both outcomes of the variant it returns: a
 * vector of ScriptAction when the text is accepted, or one string describing the fault. Accepted
 * scripts are checked for order, defaults and the mapping of JSON keys to fields. Refused ones are
 * checked by the start of the message, which gives the script's name, the JSON path of the fault
 * and its reason. The optional second argument supplies that name, and its folder is where played
 * routes are looked up, so the tests with "play" first write their routes to a temporary folder.
 */
#include "app/runner_script.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {
using namespace hp;

// The input is deliberately out of order: the click at 0.5 is second and the press at 1 is last,
// yet they must come out at indexes 0 and 1, ahead of the hold at 2. The index checks below
// therefore test the sort and the field mapping together.
TEST(RunnerScript, ActionsAreReadAndSortedByTime) {
    auto r = parseRunnerScript(R"([
      {"at": 2, "hold": "Vertical", "value": 1, "for": 1.5},
      {"at": 0.5, "click": "MyUI/Intro/Play"},
      {"at": 3, "call": "GameManager.AnotherObjectiveDone"},
      {"at": 3, "call": "Player", "op": "Damage", "arg": 10},
      {"at": 4, "teleport": "Player", "position": [1, 0, 2], "yaw": 90},
      {"at": 5, "walkto": [3, 0, 4]},
      {"at": 6, "lookat": "Key"},
      {"at": 7, "look": [5, -2]},
      {"at": 8, "pause": true}, {"at": 9, "resume": true}, {"at": 1, "press": "Fire1"}])");
    auto* list = std::get_if<std::vector<ScriptAction>>(&r);
    // The message is evaluated only when the assertion fails. The variant then holds the string,
    // so std::get cannot throw here.
    ASSERT_NE(list, nullptr) << std::get<std::string>(r);
    ASSERT_EQ(list->size(), 11u);
    EXPECT_EQ((*list)[0].kind, ScriptAction::Kind::Click);
    EXPECT_EQ((*list)[1].kind, ScriptAction::Kind::Press);
    EXPECT_EQ((*list)[2].kind, ScriptAction::Kind::Hold);
    EXPECT_DOUBLE_EQ((*list)[2].duration, 1.5);
    // Two calls share the time 3. The one with "op" was written second and must stay second, at
    // index 4, so equal times keep the order of the script.
    EXPECT_EQ((*list)[4].op, "Damage");
    EXPECT_EQ((*list)[4].arg, 10);
    EXPECT_EQ(*(*list)[5].yaw, 90);
    // "walkto" and "lookat" accept either a point or an object's name, and hasPoint tells which
    // was given. Index 6 was given [3, 0, 4], index 7 the name "Key", which lands in target.
    EXPECT_TRUE((*list)[6].hasPoint);
    EXPECT_FALSE((*list)[7].hasPoint);
    EXPECT_EQ((*list)[7].target, "Key");
}

// Covers both forms of "touch": a point on the screen, and the path of a UI element with an
// offset. The fourth action touches [1024, 576], the far corner, which must be accepted because
// the screen's limits are inclusive; x = 1025 is refused in BadActionsAreNamed.
TEST(RunnerScript, TouchesNameTheirFingerAndWhatItDoes) {
    auto r = parseRunnerScript(R"([
      {"at": 1, "touch": [131, 131], "phase": "down"},
      {"at": 1.1, "touch": [131, 200.5]},
      {"at": 1.2, "touch": [700, 300], "finger": 2, "phase": "down"},
      {"at": 2, "touch": [1024, 576], "finger": 2, "phase": "up"},
      {"at": 3, "touch": "MyUI/Controls/MovementPad", "offset": [0, 70]}])");
    auto* list = std::get_if<std::vector<ScriptAction>>(&r);
    ASSERT_NE(list, nullptr) << std::get<std::string>(r);
    ASSERT_EQ(list->size(), 5u);
    using P = Touch::Phase;
    // What the first four actions must become. "down", "move" and "up" in the script correspond to
    // Began, Moved and Ended.
    const struct {
        Vec2 screen;
        int finger;
        P phase;
    } expected[] = {{{131, 131}, 0, P::Began},
                    {{131, 200.5f}, 0, P::Moved},  // a move by default, finger 0 by default
                    {{700, 300}, 2, P::Began},
                    {{1024, 576}, 2, P::Ended}};
    // Stops at 4 because the fifth action names an element instead of giving a point, so it has no
    // screen position to compare and is checked on its own afterwards.
    for (size_t i = 0; i < 4; ++i) {
        const ScriptAction& a = (*list)[i];
        EXPECT_EQ(a.kind, ScriptAction::Kind::Touch) << i;
        EXPECT_EQ(a.screen, expected[i].screen) << i;
        EXPECT_EQ(a.finger, expected[i].finger) << i;
        EXPECT_EQ(a.touchPhase, expected[i].phase) << i;
    }
    // Or at a UI element's middle, moved by an offset.
    EXPECT_EQ((*list)[4].target, "MyUI/Controls/MovementPad");
    EXPECT_EQ((*list)[4].offset, (Vec2{0, 70}));
}

// A time counted from a scene load cannot be compared with one counted from the start of the run,
// so a single scene-timed action is enough to switch sorting off for the list.
TEST(RunnerScript, ActionsMayBeTimedFromASceneLoad) {
    auto r = parseRunnerScript(R"([
      {"at": 2, "press": "Fire1"},
      {"scene": "Level2", "after": 6.5, "click": "MyUI/IntroPanel/Window/StartButton"},
      {"scene": "Level3", "after": 0, "press": "Jump"}])");
    auto* list = std::get_if<std::vector<ScriptAction>>(&r);
    ASSERT_NE(list, nullptr) << std::get<std::string>(r);
    ASSERT_EQ(list->size(), 3u);
    // With scene-timed actions the given order stands: each waits for the ones before it.
    EXPECT_TRUE((*list)[0].scene.empty());
    EXPECT_DOUBLE_EQ((*list)[0].at, 2);
    EXPECT_EQ((*list)[1].scene, "Level2");
    EXPECT_DOUBLE_EQ((*list)[1].after, 6.5);
    // This action has "after": 0, which is the lowest value accepted; the negative one in
    // BadActionsAreNamed is refused.
    EXPECT_EQ((*list)[2].scene, "Level3");
}

// Each text is refused with one message. The path in it counts actions from 0, so "/1/call" is the
// "call" key of the second action, and a fault in an action as a whole, such as two kinds at once,
// stops at "/0". A path of "/" is the whole document.
TEST(RunnerScript, BadActionsAreNamed) {
    struct Case {
        const char* text;
        // Only the start of the message is compared, so a case may cut it short where the rest is
        // covered elsewhere, as with "give exactly one of".
        const char* message;
    };
    const Case cases[] = {
        {"{", "script: /: invalid JSON at line 1, column 2"},
        {R"({"at": 1})", "script: /: script must be a list of actions"},
        {R"({"actions": {"at": 1}})", "script: /actions: script must be a list of actions"},
        {R"([{"click": "A"}])", "script: /0/at: \"at\" must be a time in seconds (0 or more)"},
        {R"([{"at": 1}])",
         "script: /0: give exactly one of click, press, hold, look, call, teleport, walkto, lookat, pause, "
         "resume, touch"},
        {R"([{"at": 1, "press": "Fire1", "click": "B"}])", "script: /0: give exactly one of"},
        {R"([{"at": 1, "hold": "Vertical"}])",
         "script: /0/for: \"hold\" needs \"for\": seconds (more than 0)"},
        {R"([{"at": 1, "press": "Fire1"}, {"at": 2, "call": "NoDot"}])",
         "script: /1/call: \"call\" takes \"Type.Operation\", or an object name with \"op\""},
        {R"([{"at": 1, "teleport": "Player"}])",
         "script: /0/position: \"teleport\" needs \"position\": [x, y, z]"},
        {R"([{"at": 1, "look": 3}])", "script: /0/look: \"look\" takes [dx, dy]"},
        {R"([{"at": 1, "press": "Fire1", "speed": 2}])", "script: /0/speed: unknown key \"speed\""},
        // A key of another kind of action would be ignored: a press with "for" is not a hold.
        {R"([{"at": 1, "press": "Fire1", "for": 2}])",
         "script: /0/for: \"for\" does not go with \"press\" (it belongs to \"hold\")"},
        {R"([{"at": 1, "walkto": [1, 0, 2], "yaw": 90}])",
         "script: /0/yaw: \"yaw\" does not go with \"walkto\" (it belongs to \"teleport\")"},
        {R"([{"at": 1, "click": "MyUI/InteractButton", "phase": "down"}])",
         "script: /0/phase: \"phase\" does not go with \"click\" (it belongs to \"touch\")"},
        {R"([{"at": 1, "touch": [1, 2], "value": 1}])",
         "script: /0/value: \"value\" does not go with \"touch\" (it belongs to \"hold\")"},
        {R"([{"at": 1, "scene": "Level2", "after": 1, "press": "Fire1"}])",
         "script: /0: give either \"at\" or \"scene\" with \"after\", not both"},
        {R"([{"scene": "Level2", "press": "Fire1"}])",
         "script: /0/after: \"after\" must be seconds since the scene loaded (0 or more)"},
        {R"([{"scene": "Level2", "after": -1, "press": "Fire1"}])",
         "script: /0/after: \"after\" must be seconds since the scene loaded (0 or more)"},
        {R"([{"after": 2, "press": "Fire1"}])",
         "script: /0/scene: \"scene\" must name the scene that \"after\" is timed from"},
        {R"([{"at": 1, "touch": true}])",
         "script: /0/touch: \"touch\" takes [x, y] on the screen, or a UI element's path"},
        {R"([{"at": 1, "touch": "MyUI/Controls/MovementPad", "offset": 70}])",
         "script: /0/offset: \"offset\" takes [dx, dy] from the element's middle"},
        {R"([{"at": 1, "touch": [10, 10], "offset": [0, 70]}])",
         "script: /0/offset: \"offset\" goes with a UI element's path, not with [x, y]"},
        {R"([{"at": 1, "touch": [1025, 10]}])",
         "script: /0/touch: [x, y] must lie on the screen: x from 0 to 1024, y from 0 to 576 (from the "
         "bottom "
         "left)"},
        {R"([{"at": 1, "touch": [10, -1]}])", "script: /0/touch: [x, y] must lie on the screen"},
        {R"([{"at": 1, "touch": [10, 10], "finger": 10}])",
         "script: /0/finger: \"finger\" must be a whole number from 0 to 9"},
        {R"([{"at": 1, "touch": [10, 10], "finger": 1.5}])", "script: /0/finger: \"finger\" must be a whole"},
        {R"([{"at": 1, "touch": [10, 10], "phase": "tap"}])",
         "script: /0/phase: \"phase\" must be \"down\", \"move\" or \"up\""},
        // A number too large for a double, and nesting past the limit: faults, not a crash.
        {R"([{"at": 1e400, "press": "Fire1"}])", "script: /0/at: number overflow parsing '1e400'"},
        {R"([{"at": 1, "call": "A.B", "arg": 1e400}])", "script: /0/arg: number overflow"},
    };
    for (auto& c : cases) {
        // No name is passed, which is why every expected message begins with the default "script".
        auto r = parseRunnerScript(c.text);
        auto* err = std::get_if<std::string>(&r);
        // A text that is wrongly accepted leaves err null. The assertion then ends the whole test,
        // since the next line would dereference it, and prints the text that got through.
        ASSERT_NE(err, nullptr) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(err->rfind(c.message, 0), 0u) << *err;
    }
}

TEST(RunnerScript, DeepNestingIsAFaultNotACrash) {
    // An "arg" nested 200,000 deep used to overflow the stack while it was copied.
    std::string deep =
        R"([{"at": 1, "call": "A.B", "arg": )" + std::string(200000, '[') + std::string(200000, ']') + "}]";
    // The second argument replaces "script" as the name at the head of the message.
    auto r = parseRunnerScript(deep, "deep.json");
    auto* err = std::get_if<std::string>(&r);
    ASSERT_NE(err, nullptr);
    // Every array level adds another "/0" to the path, so the path to a fault some 256 levels down
    // is over 500 characters long. Only its start is compared, and failures print just the first
    // 200 characters.
    EXPECT_EQ(err->rfind("deep.json: /0/arg/0/0/", 0), 0u) << err->substr(0, 200);
    EXPECT_NE(err->find("nested deeper than 256 levels"), std::string::npos) << err->substr(0, 200);
}

// Routes strung together: a "play" puts the actions of a route from the script's own folder in its place,
// and a played route may play another.
TEST(RunnerScript, PlayedRoutesTakeTheirPlaceInTheScript) {
    hp::test::TempFolder dir;
    // This route is an object with "actions" while twice.json is a bare list, so both accepted
    // shapes are also tested for played files.
    hp::test::writeBytes(dir / "level.json", R"({"comment": "a route", "actions": [
      {"scene": "Level1", "after": 1, "press": "Fire1"}, {"scene": "Level1", "after": 2, "press": "Jump"}]})");
    // Playing the same route twice in a row is allowed. Only a route that is still being played is
    // refused, as the loops in BadPlaysAreNamed show.
    hp::test::writeBytes(dir / "twice.json", R"([{"play": "level.json"}, {"play": "level.json"}])");
    // The text is passed directly under the name game.json, which is never written: the path
    // serves to find twice.json beside it.
    auto r = parseRunnerScript(R"([
      {"scene": "Menu", "after": 0.5, "click": "Start"},
      {"play": "twice.json", "comment": "the level twice"},
      {"scene": "Menu", "after": 3, "click": "Back"}])",
                               (dir / "game.json").string());
    auto* list = std::get_if<std::vector<ScriptAction>>(&r);
    ASSERT_NE(list, nullptr) << std::get<std::string>(r);
    std::vector<std::string> order;
    // A click's path and a press's input name both end up in target, so scene and target together
    // identify each action.
    for (auto& a : *list) order.push_back(a.scene + " " + a.target);
    // One Menu action, then two plays of two actions each, then the last Menu action: 1 + 2 * 2 +
    // 1 = 6. The plays themselves leave no entry.
    const std::vector<std::string> expected = {"Menu Start",   "Level1 Fire1", "Level1 Jump",
                                               "Level1 Fire1", "Level1 Jump",  "Menu Back"};
    EXPECT_EQ(order, expected);
}

// Faults met while following a "play". Those in the given text are reported under game.json, those
// inside a played route under that route's own path.
TEST(RunnerScript, BadPlaysAreNamed) {
    hp::test::TempFolder dir;
    // Lacks the "for" that a hold needs, so it can be found but not accepted.
    hp::test::writeBytes(dir / "broken.json", R"([{"scene": "Level1", "after": 1, "hold": "Vertical"}])");
    hp::test::writeBytes(dir / "loop.json", R"([{"play": "loop.json"}])");
    // The two files play each other. Starting from ping.json, pong.json is read next, and its
    // request for ping.json closes the loop, so the fault is reported in pong.json.
    hp::test::writeBytes(dir / "ping.json", R"([{"play": "pong.json"}])");
    hp::test::writeBytes(dir / "pong.json", R"([{"play": "ping.json"}])");
    // Messages carry the full path as given, so the expected texts are built from the temporary
    // folder at run time. This is also why Case holds std::string here instead of const char*.
    const std::string game = (dir / "game.json").string();
    struct Case {
        std::string text;
        std::string message;  // the start of the fault
    };
    const Case cases[] = {
        // A played route keeps its own times: "at" or "after" beside "play" is a mistake.
        {R"([{"at": 1, "play": "broken.json"}])",
         game + ": /0/at: a \"play\" action takes only a route's file name"},
        // Only a file beside the script: no folders, no way out of the folder.
        {R"([{"play": "../game.json"}])", game + ": /0/play: \"play\" takes the file name of a route"},
        {R"([{"play": "sub/level.json"}])", game + ": /0/play: \"play\" takes the file name of a route"},
        {R"([{"play": ""}])", game + ": /0/play: \"play\" takes the file name of a route"},
        {R"([{"play": 3}])", game + ": /0/play: \"play\" takes the file name of a route"},
        {R"([{"play": "missing.json"}])", game + ": /0/play: " + (dir / "missing.json").string()},
        // A fault inside the played route names that route and its place there.
        {R"([{"play": "broken.json"}])", (dir / "broken.json").string() + ": /0/for: \"hold\" needs \"for\""},
        // A route that plays itself, directly or round a loop, is refused instead of running away.
        {R"([{"play": "loop.json"}])", (dir / "loop.json").string() + ": /0/play: \"loop.json\" is already"},
        {R"([{"play": "ping.json"}])", (dir / "pong.json").string() + ": /0/play: \"ping.json\" is already"},
    };
    for (auto& c : cases) {
        auto r = parseRunnerScript(c.text, game);
        auto* err = std::get_if<std::string>(&r);
        ASSERT_NE(err, nullptr) << c.text;
        EXPECT_EQ(err->rfind(c.message, 0), 0u) << c.text << "\n" << *err;
    }
}

}  // namespace
