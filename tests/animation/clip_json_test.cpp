/*
 * Checks how animation clips are read from JSON: what a good document turns into, which faults a
 * bad one yields, and how a fault names its place. A test parses text with nlohmann::json, hands
 * the value to parseAnimationClip or parseAnimationClips together with an output and a JsonFaults
 * list, then inspects both. The returned bool says whether the output was filled; on failure the
 * faults carry a JSON pointer and a message. A table of small broken documents drives one
 * parameterised test, so a new rule of the format usually needs only a new row.
 */
#include "platform/animation/clip_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hp {
namespace {

using nlohmann::json;

TEST(ClipJson, ReadsTracksKeysAndEvents) {
    // The events are written out of time order and their arguments differ in type, so that sorting
    // and argument types are both put to the test. The second track has an empty path and no
    // interpolation, which the parser must accept.
    json j = json::parse(R"({
        "name": "Open", "length": 1.5, "wrap": "pingPong", "speed": 2,
        "tracks": [
            {"path": "DoorPivot", "property": "rotation", "interpolation": "smooth",
             "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]], [1.5, [0, 0, 0.7071068, 0.7071068]]]},
            {"path": "", "property": "position", "keys": [[0, [1, 2, 3]]]},
            {"path": "Smoke", "property": "active", "keys": [[0, false], [0.5, true]]}
        ],
        "events": [{"time": 1, "op": "Late", "arg": "text"}, {"time": 0.5, "op": "Release"},
                   {"time": 0.75, "op": "Count", "arg": 3}, {"time": 0.8, "op": "Speed", "arg": 0.5},
                   {"time": 0.9, "op": "Flag", "arg": true}]
    })");
    JsonFaults faults;
    AnimationClip clip;
    // A fatal check, because the rest of the test indexes into vectors that stay empty when
    // parsing fails. The streamed fault list shows the cause in the test output.
    ASSERT_TRUE(parseAnimationClip(j, clip, faults)) << describeFaults(faults);
    EXPECT_EQ(clip.name, "Open");
    EXPECT_FLOAT_EQ(clip.length, 1.5f);
    EXPECT_EQ(clip.wrap, WrapMode::PingPong);
    EXPECT_FLOAT_EQ(clip.speed, 2);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_EQ(clip.tracks[0].path, "DoorPivot");
    EXPECT_EQ(clip.tracks[0].interpolation, Interpolation::Smooth);
    ASSERT_EQ(clip.tracks[0].quatKeys.size(), 3u);
    // Euler keys become quaternions; quaternion keys are taken as they are (normalised).
    EXPECT_NEAR(clip.tracks[0].quatKeys[1].value.eulerAngles().y, 90, 1e-3);
    // The third key has four numbers, so it is read as x, y, z, w. Its length is already 1 (0.5 +
    // 0.5 under the root), so normalising leaves z at 0.7071068 within the tolerance.
    EXPECT_NEAR(clip.tracks[0].quatKeys[2].value.z, 0.7071068f, 1e-6);
    EXPECT_EQ(clip.tracks[1].path, "");
    EXPECT_EQ(clip.tracks[1].vecKeys[0].value, Vec3(1, 2, 3));
    EXPECT_EQ(clip.tracks[2].property, TrackProperty::Active);
    EXPECT_FALSE(clip.tracks[2].boolKeys[0].value);

    // Events come sorted by time, each with its argument.
    ASSERT_EQ(clip.events.size(), 5u);
    // By time the order is Release (0.5), Count (0.75), Speed (0.8), Flag (0.9), Late (1),
    // although Late comes first in the JSON. The indices below follow that order.
    EXPECT_EQ(clip.events[0].op, "Release");
    // Release has no "arg", which is stored as std::monostate and so stays distinct from false, 0
    // or an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip.events[0].argument));
    // std::get throws when the variant holds another type, so these lines check the type as well
    // as the value: 3 must arrive as an int, 0.5 as a float.
    EXPECT_EQ(std::get<int>(clip.events[1].argument), 3);
    EXPECT_FLOAT_EQ(std::get<float>(clip.events[2].argument), 0.5f);
    EXPECT_TRUE(std::get<bool>(clip.events[3].argument));
    EXPECT_EQ(std::get<std::string>(clip.events[4].argument), "text");
}

// Without a "length" field the clip lasts until the latest time found in either list. Here the
// last key is at 0.75 and the event at 1.25, so the length is 1.25.
TEST(ClipJson, LengthDefaultsToTheLastKeyOrEvent) {
    JsonFaults faults;
    AnimationClip clip;
    ASSERT_TRUE(parseAnimationClip(json::parse(R"({"name": "A", "tracks": [{"property": "scale",
        "keys": [[0, [1, 1, 1]], [0.75, [2, 2, 2]]]}], "events": [{"time": 1.25, "op": "Done"}]})"),
                                   clip, faults));
    EXPECT_FLOAT_EQ(clip.length, 1.25f);
    // A clip that names no wrap mode plays once.
    EXPECT_EQ(clip.wrap, WrapMode::Once);
    AnimationClip onlyKeys;
    ASSERT_TRUE(parseAnimationClip(
        json::parse(R"({"name": "B", "tracks": [{"property": "active", "keys": [[0.4, true]]}]})"), onlyKeys,
        faults));
    // With no events, the last key alone decides: 0.4.
    EXPECT_FLOAT_EQ(onlyKeys.length, 0.4f);
}

// One broken document with the fault it must produce. The pointer has to match the fault's place
// exactly, and an empty one means the document root; the message only has to occur somewhere in
// the fault's message.
struct FaultCase {
    const char* json;
    const char* pointer;
    const char* message;
};

class ClipJsonFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ClipJsonFaults, NamePlaceAndProblem) {
    const FaultCase& c = GetParam();
    JsonFaults faults;
    AnimationClip clip;
    // A marker that no row uses as a clip name. If the parser wrote into the output before it had
    // found all faults, the name would change and the next check but one would fail.
    clip.name = "untouched";
    // The text of a row must itself be well-formed JSON, since json::parse throws on a syntax
    // error before the clip parser is reached.
    EXPECT_FALSE(parseAnimationClip(json::parse(c.json), clip, faults));
    EXPECT_EQ(clip.name, "untouched") << "a faulty clip leaves the output alone";
    ASSERT_FALSE(faults.empty());
    bool found = false;
    for (const JsonFault& f : faults) {
        // Looks through the whole list, so a row still passes when its document yields further
        // faults or yields them in another order.
        found = found || (f.place() == c.pointer && f.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.pointer << ": " << c.message << "\ngot:\n"
                       << describeFaults(faults);
}

// Pointers count from zero, and a key is the pair [time, value]: /tracks/0/keys/1/0 is the time of
// the second key, /tracks/0/keys/0/1 the value of the first. A missing field is reported at the
// object that lacks it, as there is no value to point at, while an unknown field is reported at
// its own name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipJsonFaults,
    ::testing::Values(
        FaultCase{R"([1, 2])", "", "expected an object, found an array"},
        FaultCase{R"({"length": 1})", "", "missing field 'name'"},
        FaultCase{R"({"name": ""})", "/name", "a clip needs a name"},
        FaultCase{R"({"name": "A", "trakcs": []})", "/trakcs", "unknown field 'trakcs'"},
        FaultCase{R"({"name": "A", "wrap": "sometimes"})", "/wrap",
                  "unknown wrap mode 'sometimes' (expected once, loop, pingPong or clampForever)"},
        FaultCase{R"({"name": "A", "length": -1})", "/length", "length must not be negative"},
        FaultCase{R"({"name": "A", "length": "long"})", "/length", "expected a number, found a string"},
        FaultCase{R"({"name": "A", "speed": -2})", "/speed", "speed must not be negative"},
        FaultCase{R"({"name": "A", "tracks": {}})", "/tracks", "expected an array, found an object"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "rotaton", "keys": [[0, [0, 0, 0]]]}]})",
                  "/tracks/0/property", "unknown property 'rotaton'"},
        FaultCase{R"({"name": "A", "tracks": [{"keys": [[0, [0, 0, 0]]]}]})", "/tracks/0",
                  "missing field 'property'"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position"}]})", "/tracks/0",
                  "missing field 'keys'"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position", "keys": []}]})", "/tracks/0/keys",
                  "a track needs at least one key"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], 5]}]})",
                  "/tracks/0/keys/1", "expected a key [time, value], found a number"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position", "keys": [[0, [0, 0]]]}]})",
                  "/tracks/0/keys/0/1", "expected 3 numbers [x, y, z]"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "scale", "keys": [[0, [1, "x", 1]]]}]})",
                  "/tracks/0/keys/0/1/1", "expected a number, found a string"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "rotation", "keys": [[0, [0, 90]]]}]})",
                  "/tracks/0/keys/0/1",
                  "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "rotation", "keys": [[0, [0, 0, 0, 0]]]}]})",
                  "/tracks/0/keys/0/1", "a quaternion of length zero is no rotation"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position",
                       "keys": [[1, [0, 0, 0]], [0.5, [1, 0, 0]]]}]})",
                  "/tracks/0/keys/1/0", "key times must not go down (0.5 after 1)"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position", "keys": [[-1, [0, 0, 0]]]}]})",
                  "/tracks/0/keys/0/0", "key time must not be negative"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "active", "keys": [[0, 1]]}]})",
                  "/tracks/0/keys/0/1", "expected true or false, found a number"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "active", "interpolation": "linear",
                       "keys": [[0, true]]}]})",
                  "/tracks/0/interpolation", "active flags only step"},
        FaultCase{R"({"name": "A", "tracks": [{"property": "position", "interpolation": "cubic",
                       "keys": [[0, [0, 0, 0]]]}]})",
                  "/tracks/0/interpolation",
                  "unknown interpolation 'cubic' (expected linear, step or smooth)"},
        FaultCase{R"({"name": "A", "length": 1, "tracks": [{"property": "position",
                       "keys": [[0, [0, 0, 0]], [2, [1, 0, 0]]]}]})",
                  "/tracks/0", "a key lies past the clip's length 1"},
        FaultCase{R"({"name": "A", "events": [{"time": 0.5}]})", "/events/0", "missing field 'op'"},
        FaultCase{R"({"name": "A", "events": [{"op": "Release"}]})", "/events/0", "missing field 'time'"},
        FaultCase{R"({"name": "A", "events": [{"time": 0, "op": ""}]})", "/events/0/op",
                  "an event needs an operation name"},
        FaultCase{R"({"name": "A", "length": 1, "events": [{"time": 1.5, "op": "Late"}]})", "/events/0/time",
                  "event time lies past the clip's length 1"},
        FaultCase{R"({"name": "A", "events": [{"time": 0, "op": "X", "arg": [1]}]})", "/events/0/arg",
                  "an event argument is a boolean, a number or a string, found an array"},
        FaultCase{R"({"name": "A", "events": [{"time": 0, "op": "X", "when": 1}]})", "/events/0/when",
                  "unknown field 'when'"}));

TEST(ClipJson, EveryFaultIsReportedNotJustTheFirst) {
    JsonFaults faults;
    AnimationClip clip;
    EXPECT_FALSE(parseAnimationClip(json::parse(R"({"name": "A", "wrap": 3,
        "tracks": [{"property": "spin", "keys": []}], "events": [{"time": "soon", "op": "X"}]})"),
                                    clip, faults));
    // One fault each for the wrap mode, the track and the event, in document order. The track's
    // empty key list adds no fourth one, since its unknown property is already reported.
    ASSERT_EQ(faults.size(), 3u) << describeFaults(faults);
    EXPECT_EQ(faults[0].text(), "/wrap: expected a string, found a number");
    EXPECT_EQ(faults[1].place(), "/tracks/0/property");
    EXPECT_EQ(faults[2].text(), "/events/0/time: expected a number, found a string");
    // The optional second argument is put in front of the fault, here a file name. Exactly 48
    // characters are compared, which ends inside the word "number", so the test does not fix how
    // the lines after the first look.
    EXPECT_EQ(describeFaults(faults, "door.json").substr(0, 48),
              "door.json: /wrap: expected a string, found a num");
}

TEST(ClipJson, ClipListsNeedDistinctNamesAndKeepTheCallersPointer) {
    JsonFaults faults;
    std::vector<AnimationClip> clips;
    // The last argument says where the list sits in a larger document. The parser appends its own
    // tokens, here 1 and name, so the fault can be found from the root of that document.
    EXPECT_FALSE(parseAnimationClips(json::parse(R"([{"name": "Open"}, {"name": "Open"}])"), clips, faults,
                                     JsonPointer{"objects", "2", "components", "0", "clips"}));
    ASSERT_EQ(faults.size(), 1u);
    // The second of the two clips is blamed, the one that repeats a name already taken.
    EXPECT_EQ(faults[0].text(), "/objects/2/components/0/clips/1/name: duplicate clip name 'Open'");
    // One bad clip withholds the whole list, including the valid first one.
    EXPECT_TRUE(clips.empty());

    // Empties the list so that the duplicate reported above does not carry over into the second
    // parse.
    faults.clear();
    ASSERT_TRUE(parseAnimationClips(json::parse(R"([{"name": "Open"}, {"name": "Close"}])"), clips, faults));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].name, "Close");
}

TEST(ClipJson, PointerTokensAreEscaped) {
    // In a JSON pointer a slash separates tokens, so one inside a name is written ~1. Left as it
    // is, "/pose/Arm/Hand" would mean a member Hand within Arm.
    EXPECT_EQ(jsonPointer(jsonPointerChild(JsonPointer{"pose"}, "Arm/Hand")), "/pose/Arm~1Hand");
    // The tilde starts an escape and therefore needs one itself, ~0.
    EXPECT_EQ(jsonPointer(jsonPointerChild(JsonPointer{}, "a~b")), "/a~0b");
    EXPECT_EQ(jsonPointer(jsonPointerChild(JsonPointer{"tracks"}, std::size_t{3})), "/tracks/3");
    // The fault holds the plain token "Arm/Hand"; escaping happens when the text is made, so
    // callers must not escape names beforehand.
    JsonFault fault{JsonPointer{"pose", "Arm/Hand"}, "unknown channel"};
    EXPECT_EQ(fault.text(), "/pose/Arm~1Hand: unknown channel");
}

}  // namespace
}  // namespace hp
