/*
 * Checks how a controller described in JSON becomes an AnimatorController, and how bad input is
 * reported. The first two tests parse valid documents, one in the full form with a layers array
 * and one in the short form with a single layer at the top, then check that names have been
 * resolved to indices and defaults filled in. The parameterized test runs a table of documents,
 * each broken in one way, and looks for a fault with the expected JSON Pointer and message text.
 * Faults are collected in a JsonFaults list, and a failed parse must leave the output controller
 * as it was.
 */
#include "platform/animation/controller_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hp {
namespace {

using nlohmann::json;

// One document exercises the whole format: four parameter types, a shared clip, poses, two layers,
// state and any-state transitions. Values are mostly chosen to differ from what a field would hold
// if it were skipped, so a dropped field shows up below.
TEST(ControllerJson, ReadsParametersLayersStatesAndTransitions) {
    json j = json::parse(R"({
        "name": "Teacher",
        "parameters": [{"name": "isChasing", "type": "bool", "default": true},
                       {"name": "AttackType", "type": "float", "default": 1.5},
                       {"name": "Hits", "type": "int", "default": 2},
                       {"name": "StoneHit", "type": "trigger"}],
        "clips": [{"name": "Wave", "length": 1, "wrap": "loop",
                   "tracks": [{"path": "ArmR", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 60]]]}]}],
        "layers": [{
            "name": "Body", "defaultState": "Idle",
            "states": [
                {"name": "Idle", "pose": {"Head": {"rotation": [0, 0, 0]}}, "length": 2,
                 "transitions": [{"to": "Chase", "conditions": [{"param": "isChasing"}], "normalizedDuration": 0.5}]},
                {"name": "Chase", "pose": {"Body": {"rotation": [20, 0, 0], "position": [0, 0.9, 0.1]},
                                           "Smoke": {"active": true}}, "clip": "Wave", "speed": 1.5,
                 "transitions": [{"to": "Idle", "conditions": [{"param": "isChasing", "equals": false},
                                                                {"param": "AttackType", "less": 0.5}],
                                  "duration": 0.1, "interruptible": true},
                                 {"to": "Idle", "exitTime": 0.9, "offset": 0.25}]}
            ],
            "anyState": [{"to": "Idle", "conditions": [{"param": "StoneHit"}, {"param": "Hits", "greater": 1}],
                          "canTransitionToSelf": true}]
        }, {"name": "Arms", "weight": 0.5, "states": [{"name": "Down", "pose": {"ArmL": {"scale": [1, 2, 1]}}}]}]
    })");
    JsonFaults faults;
    AnimatorController c;
    // A fatal assertion, because the checks below index into the vectors the parser fills. The
    // list of faults is printed when parsing fails.
    ASSERT_TRUE(parseAnimatorController(j, c, faults)) << describeFaults(faults);
    EXPECT_EQ(c.name, "Teacher");
    ASSERT_EQ(c.parameters.size(), 4u);
    EXPECT_TRUE(c.parameters[0].defaultBool);
    EXPECT_FLOAT_EQ(c.parameters[1].defaultFloat, 1.5f);
    EXPECT_EQ(c.parameters[2].defaultInt, 2);
    EXPECT_EQ(c.parameters[3].type, ParameterType::Trigger);

    ASSERT_EQ(c.layers.size(), 2u);
    const AnimatorLayer& body = c.layers[0];
    EXPECT_EQ(body.name, "Body");
    // States are referred to by index within their own layer: "Idle" is written first, so the
    // default state is 0 and the transition to "Chase" further down has destination 1.
    EXPECT_EQ(body.defaultState, 0);
    ASSERT_EQ(body.states.size(), 2u);
    const AnimatorState& chase = body.states[1];
    // The state names its clip "Wave", and the parser turns that into an index into the
    // controller's clips, here the first one.
    EXPECT_EQ(chase.clip, 0);
    EXPECT_FLOAT_EQ(chase.speed, 1.5f);
    // Pose entries are counted per property, not per object: Body gives a rotation and a position,
    // Smoke gives its active flag, so two objects make three entries.
    EXPECT_EQ(chase.pose.size(), 3u);
    // Idle has no clip, so its own "length" of 2 is used. Chase takes 1 from its clip, and its
    // speed of 1.5 does not shorten that figure to 0.67.
    EXPECT_FLOAT_EQ(c.stateLength(body.states[0]), 2);
    EXPECT_FLOAT_EQ(c.stateLength(chase), 1);  // the clip's length

    const AnimatorTransition& toChase = body.states[0].transitions[0];
    EXPECT_EQ(toChase.destination, 1);
    // normalizedDuration clears fixedDuration, so 0.5 is a fraction and not seconds. The
    // transition back to Idle uses "duration" instead, which sets the flag. Both forms share the
    // one duration field, so the number means nothing without the flag.
    EXPECT_FALSE(toChase.fixedDuration);
    EXPECT_FLOAT_EQ(toChase.duration, 0.5f);
    ASSERT_EQ(toChase.conditions.size(), 1u);
    // The condition names only the parameter. For a bool that is shorthand for "is true", while
    // the same short form on a trigger gives TriggerSet, as the any-state transition shows. The
    // mode therefore depends on the declared type of the parameter.
    EXPECT_EQ(toChase.conditions[0].mode, ConditionMode::IsTrue);

    const AnimatorTransition& back = chase.transitions[0];
    // "equals": false on a bool is folded into the mode IsFalse, so no threshold is needed to tell
    // it from IsTrue.
    EXPECT_EQ(back.conditions[0].mode, ConditionMode::IsFalse);
    EXPECT_EQ(back.conditions[1].mode, ConditionMode::Less);
    EXPECT_FLOAT_EQ(back.conditions[1].threshold, 0.5f);
    EXPECT_TRUE(back.fixedDuration);
    EXPECT_TRUE(back.interruptible);
    // No exit time is an empty optional, which keeps it distinct from an exit time of 0. This
    // transition is driven by its conditions alone, the next one by time alone.
    EXPECT_FALSE(back.exitTime.has_value());
    const AnimatorTransition& timed = chase.transitions[1];
    ASSERT_TRUE(timed.exitTime.has_value());
    EXPECT_FLOAT_EQ(*timed.exitTime, 0.9f);
    EXPECT_FLOAT_EQ(timed.offset, 0.25f);
    EXPECT_FLOAT_EQ(timed.duration, 0.25f);  // the default blend

    ASSERT_EQ(body.anyState.size(), 1u);
    // Conditions keep their written order: the trigger StoneHit first, then Hits greater than 1.
    EXPECT_EQ(body.anyState[0].conditions[0].mode, ConditionMode::TriggerSet);
    EXPECT_EQ(body.anyState[0].conditions[1].mode, ConditionMode::Greater);
    EXPECT_TRUE(body.anyState[0].canTransitionToSelf);
    EXPECT_FLOAT_EQ(c.layers[1].weight, 0.5f);

    // Head, Body (rotation, position), Smoke, ArmL and the clip's ArmR.
    EXPECT_EQ(c.channels.size(), 6u);
    // Channels are found by path and property together, and an index of 0 or more counts as found.
    // ArmR appears in no pose, so its channel can only come from the clip's track.
    EXPECT_GE(c.channels.indexOf("ArmR", ChannelProperty::Rotation), 0);
    EXPECT_GE(c.channels.indexOf("Smoke", ChannelProperty::Active), 0);
}

// The short form has no "layers": defaultState and states stand at the top and are gathered into a
// single layer. The clip is written inside the state and not in a "clips" list. "Open" is both a
// parameter and a state here, which is allowed because the two kinds of name are looked up
// separately.
TEST(ControllerJson, OneLayerMayBeWrittenAtTheTopWithInlineClips) {
    JsonFaults faults;
    AnimatorController c;
    ASSERT_TRUE(parseAnimatorController(json::parse(R"({
        "parameters": [{"name": "Open", "type": "bool"}],
        "defaultState": "Closed",
        "states": [{"name": "Open", "clip": {"length": 1, "tracks": [{"path": "Pivot", "property": "rotation",
                                                      "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}},
                   {"name": "Closed", "pose": {"Pivot": {"rotation": [0, 0, 0]}},
                    "transitions": [{"to": "Open", "conditions": [{"param": "Open", "equals": true}]}]}]
    })"),
                                        c, faults))
        << describeFaults(faults);
    ASSERT_EQ(c.layers.size(), 1u);
    EXPECT_EQ(c.layers[0].name, "Base Layer");
    // Closed is the second state, so the index 1 shows that defaultState was read. Falling back to
    // the first state would give 0.
    EXPECT_EQ(c.layers[0].defaultState, 1);
    ASSERT_EQ(c.clips.size(), 1u);
    EXPECT_EQ(c.clips[0].name, "Open");  // an inline clip takes its state's name
    // The inline clip is appended to the controller's clips and the state refers to it by index,
    // just as it would to a named clip.
    EXPECT_EQ(c.layers[0].states[0].clip, 0);
    EXPECT_EQ(c.channels.size(), 1u);  // the pose and the clip drive the same channel
}

// One row of the fault table: a document with a single mistake, and the place and text of the
// fault it must produce.
struct FaultCase {
    const char* name;
    const char* json;
    // Where the fault must be reported, as a JSON Pointer. A slash inside a key is escaped as ~1,
    // so the pose entry "Arm/Hand" appears as Arm~1Hand.
    const char* pointer;
    // Part of the expected message. It is matched as a substring, so a row may give just the
    // telling words.
    const char* message;
};

// Holds no state of its own; it ties the FaultCase rows to the test body, which runs once for each
// row.
class ControllerJsonFaults : public ::testing::TestWithParam<FaultCase> {};

// Parsing must fail, must leave the output alone and must report the expected fault. The row's
// text has to be well-formed JSON, since json::parse would throw before the controller parser is
// reached.
TEST_P(ControllerJsonFaults, NamePlaceAndProblem) {
    const FaultCase& c = GetParam();
    JsonFaults faults;
    AnimatorController out;
    // A marker value: if the parser wrote its partial result into the output before failing, this
    // name would be lost.
    out.name = "untouched";
    EXPECT_FALSE(parseAnimatorController(json::parse(c.json), out, faults));
    EXPECT_EQ(out.name, "untouched");
    // The expected fault may stand anywhere in the list and others may accompany it, so a row does
    // not depend on the number or order of faults. Place and message must match in the same fault.
    bool found = false;
    for (const JsonFault& f : faults) {
        found = found || (f.place() == c.pointer && f.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.pointer << ": " << c.message << "\ngot:\n"
                       << describeFaults(faults);
}

// A small valid frame the cases break one piece of.
#define PARAMS                                                                         \
    R"("parameters": [{"name": "b", "type": "bool"}, {"name": "f", "type": "float"},)" \
    R"( {"name": "i", "type": "int"}, {"name": "t", "type": "trigger"}])"

// Rows that need parameters join three literals: an opening brace, PARAMS without braces of its
// own, and a raw string that starts with a comma and ends with the closing brace. The pointers
// follow a pattern to keep in new rows. A missing field, or fields that conflict, is reported at
// the object that holds them, such as /states/0 for a state without a name. A wrong or unknown
// field is reported at the field itself, such as /states/0/transitions/0/offset for an offset of
// 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerJsonFaults,
    ::testing::Values(
        FaultCase{"no layers", R"({"parameters": []})", "", "missing field 'layers'"},
        FaultCase{"both shapes", R"({"layers": [], "states": []})", "", "give either 'layers'"},
        FaultCase{"empty layer list", R"({"layers": []})", "/layers",
                  "a controller needs at least one layer"},
        FaultCase{"empty layer", R"({"states": []})", "/states", "a layer needs at least one state"},
        FaultCase{"unknown top field", R"({"states": [{"name": "A"}], "paramters": []})", "/paramters",
                  "unknown field 'paramters'"},
        FaultCase{"parameter type",
                  R"({"parameters": [{"name": "x", "type": "string"}], "states": [{"name": "A"}]})",
                  "/parameters/0/type",
                  "unknown parameter type 'string' (expected bool, int, float or trigger)"},
        FaultCase{"parameter default type", R"({"parameters": [{"name": "x", "type": "int", "default": 1.5}],
                  "states": [{"name": "A"}]})",
                  "/parameters/0/default", "expected a whole number"},
        FaultCase{"trigger default", R"({"parameters": [{"name": "x", "type": "trigger", "default": true}],
                  "states": [{"name": "A"}]})",
                  "/parameters/0/default", "a trigger has no default"},
        FaultCase{"duplicate parameter",
                  R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "int"}],
                  "states": [{"name": "A"}]})",
                  "/parameters/1/name", "duplicate parameter name 'x'"},
        FaultCase{"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name",
                  "duplicate state name 'A'"},
        FaultCase{"state without name", R"({"states": [{"pose": {}}]})", "/states/0", "missing field 'name'"},
        FaultCase{"unknown default state", R"({"defaultState": "B", "states": [{"name": "A"}]})",
                  "/defaultState", "no state named 'B' in this layer"},
        FaultCase{"unknown destination", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "Z", "conditions": [{"param": "b"}]}]}]})",
                  "/states/0/transitions/0/to", "no state named 'Z' in this layer"},
        FaultCase{"unknown parameter", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "isChasing"}]}]}]})",
                  "/states/0/transitions/0/conditions/0/param", "no parameter 'isChasing'"},
        FaultCase{"no conditions and no exit time", "{" PARAMS R"(, "states": [{"name": "A"},
                  {"name": "B", "transitions": [{"to": "A"}]}]})",
                  "/states/1/transitions/0", "a transition needs conditions or an exit time"},
        FaultCase{"two comparisons", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "f", "greater": 1, "less": 2}]}]}]})",
                  "/states/0/transitions/0/conditions/0", "a condition has one comparison"},
        FaultCase{"trigger compared", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "t", "equals": true}]}]}]})",
                  "/states/0/transitions/0/conditions/0/equals",
                  "'t' is a trigger: its condition has no comparison"},
        FaultCase{"bool greater", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "b", "greater": 0}]}]}]})",
                  "/states/0/transitions/0/conditions/0/greater",
                  "'b' is a bool: compare it with equals or notEquals"},
        FaultCase{"float without comparison", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "f"}]}]}]})",
                  "/states/0/transitions/0/conditions/0",
                  "'f' is a float: give equals, notEquals, greater or less"},
        FaultCase{"int compared with a fraction", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "conditions": [{"param": "i", "equals": 0.5}]}]}]})",
                  "/states/0/transitions/0/conditions/0/equals", "expected a whole number"},
        FaultCase{"both durations", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "exitTime": 1, "duration": 1, "normalizedDuration": 0.5}]}]})",
                  "/states/0/transitions/0",
                  "give either 'duration' (seconds) or 'normalizedDuration', not both"},
        FaultCase{"negative duration", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "exitTime": 1, "duration": -1}]}]})",
                  "/states/0/transitions/0/duration", "a duration must not be negative"},
        FaultCase{"offset out of range", "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "exitTime": 1, "offset": 2}]}]})",
                  "/states/0/transitions/0/offset", "an offset is a normalized time between 0 and 1"},
        FaultCase{"self transition flag outside any state",
                  "{" PARAMS R"(, "states": [{"name": "A", "transitions": [
                  {"to": "A", "exitTime": 1, "canTransitionToSelf": true}]}]})",
                  "/states/0/transitions/0/canTransitionToSelf", "only any-state transitions have this"},
        FaultCase{"unknown clip", R"({"states": [{"name": "A", "clip": "Run"}]})", "/states/0/clip",
                  "no clip named 'Run' in this controller's clips"},
        FaultCase{"inline clip fault", R"({"states": [{"name": "A", "clip": {"wrap": "twice"}}]})",
                  "/states/0/clip/wrap", "unknown wrap mode 'twice'"},
        FaultCase{"pose field", R"({"states": [{"name": "A", "pose": {"Arm/Hand": {"rotate": [0, 0, 0]}}}]})",
                  "/states/0/pose/Arm~1Hand/rotate",
                  "unknown field 'rotate' (expected position, rotation, scale or active)"},
        FaultCase{"pose value", R"({"states": [{"name": "A", "pose": {"Head": {"position": [0, 1]}}}]})",
                  "/states/0/pose/Head/position", "expected 3 numbers"},
        FaultCase{"pose entry", R"({"states": [{"name": "A", "pose": {"Head": [0, 1, 0]}}]})",
                  "/states/0/pose/Head", "expected an object of position, rotation, scale and active"},
        FaultCase{"speed parameter type", "{" PARAMS R"(, "states": [{"name": "A", "speedParameter": "b"}]})",
                  "/states/0/speedParameter", "a speed parameter is a float or an int, 'b' is a bool"},
        FaultCase{"layer weight", R"({"layers": [{"states": [{"name": "A"}], "weight": 2}]})",
                  "/layers/0/weight", "a layer's weight lies between 0 and 1"},
        FaultCase{"any-state destination",
                  R"({"states": [{"name": "A"}], "anyState": [{"to": "B", "exitTime": 1}]})",
                  "/anyState/0/to", "no state named 'B' in this layer"}));

#undef PARAMS

}  // namespace
}  // namespace hp
