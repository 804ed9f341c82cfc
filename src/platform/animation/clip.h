// Animation clips: key-framed local transforms and active flags of an object and its children, plus
// events that call an operation by name on the animated object at key times.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/animation/channels.h"
#include "platform/core/math.h"

namespace hp {

enum class WrapMode {
    Once,         // plays to the end, leaves the last frame applied and stops
    Loop,         // starts over at the end
    PingPong,     // runs forward, then backward, and so on
    ClampForever  // holds the last frame and keeps playing until stopped
};

enum class TrackProperty {
    Position,     // local position keys
    Rotation,     // local rotation keys (Euler degrees or quaternions), slerped along the shortest way
    EulerAngles,  // local Euler angle keys interpolated per angle, so full turns are possible
    Scale,        // local scale keys
    Active        // active flag keys, stepped
};

enum class Interpolation { Linear, Step, Smooth };

ChannelProperty channelOf(TrackProperty p);

struct Vec3Key {
    float time = 0;
    Vec3 value;
};
struct QuatKey {
    float time = 0;
    Quat value;
};
struct BoolKey {
    float time = 0;
    bool value = true;
};

struct AnimationTrack {
    std::string path;  // relative to the animated object; "" is the object itself
    TrackProperty property = TrackProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Vec3Key> vecKeys;   // Position, EulerAngles, Scale
    std::vector<QuatKey> quatKeys;  // Rotation
    std::vector<BoolKey> boolKeys;  // Active

    // Value at clip time `t` (before the first key: the first key's value; after the last: the last's).
    ChannelValue sample(float t) const;
    float lastKeyTime() const;
};

// The constant argument an event passes to its operation; monostate = none.
using EventArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct AnimationEvent {
    float time = 0;
    std::string op;
    EventArgument argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    WrapMode wrap = WrapMode::Once;
    float speed = 1;  // default playback speed
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Clip time for `elapsed` seconds of playback since the start (wrapping applied).
    float timeAt(double elapsed) const;
    // True once `elapsed` has reached the end of a clip that stops there (Once).
    bool endsAt(double elapsed) const;

    // Calls `fire` for each event whose key time playback passes going from `from` to `to` seconds of
    // playback (to >= from), in the order they are passed: times in (from, to], or [from, to] when
    // `includeFrom` (the first step after the clip starts). Looping clips pass their events every cycle.
    void forEachEventPassed(double from, double to, bool includeFrom,
                            const std::function<void(const AnimationEvent&)>& fire) const;
};

}  // namespace hp
