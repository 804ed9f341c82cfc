/*
 * Samples keyframe tracks and maps a growing elapsed time onto a clip. timeAt folds elapsed
 * seconds into the clip by its wrap mode, and sample reads a track at such a time through locate.
 * forEachEventPassed works on unfolded time instead, so it can tell passes apart and fire an event
 * in each of them. Keys must be sorted by time, since locate searches them by bisection and
 * lastKeyTime looks only at the last of each list.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace hp {

ChannelProperty channelOf(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
            return ChannelProperty::Position;
        case TrackProperty::Rotation:
        // Euler tracks are sampled into quaternions, so both kinds drive the same channel.
        case TrackProperty::EulerAngles:
            return ChannelProperty::Rotation;
        case TrackProperty::Scale:
            return ChannelProperty::Scale;
        case TrackProperty::Active:
            return ChannelProperty::Active;
    }
    return ChannelProperty::Position;
}

namespace {

// Index of the segment [keys[i], keys[i+1]] holding t, and the fraction along it; -1 before the first
// key, keys.size()-1 at or after the last.
template <class Key>
std::pair<std::size_t, float> locate(const std::vector<Key>& keys, float t, Interpolation interp) {
    // Needs at least one key, which sample checks beforehand. Outside the key range the nearest
    // key's value is held.
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    // t lies strictly between the first and last key here, so both i and i + 1 exist. Keys at 1
    // and 3 with t = 1.5 give f = 0.25, which Smooth turns into 0.15625.
    std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    float f = span > 0 ? (t - keys[i].time) / span : 1.0f;
    switch (interp) {
        case Interpolation::Step:
            f = 0;
            break;
        case Interpolation::Smooth:
            f = f * f * (3.0f - 2.0f * f);
            break;
        case Interpolation::Linear:
            break;
    }
    return {i, f};
}

}  // namespace

ChannelValue AnimationTrack::sample(float t) const {
    switch (property) {
        case TrackProperty::Position:
        case TrackProperty::Scale:
        case TrackProperty::EulerAngles: {
            if (vecKeys.empty()) return {};
            auto [i, f] = locate(vecKeys, t, interpolation);
            Vec3 v =
                i + 1 < vecKeys.size() ? lerp(vecKeys[i].value, vecKeys[i + 1].value, f) : vecKeys[i].value;
            // The angles are interpolated before conversion, so the turn follows the keyed numbers
            // rather than a blend between two end rotations.
            if (property == TrackProperty::EulerAngles) return ChannelValue::ofRotation(Quat::euler(v));
            return ChannelValue::ofVec(v);
        }
        case TrackProperty::Rotation: {
            if (quatKeys.empty()) return {};
            auto [i, f] = locate(quatKeys, t, interpolation);
            Quat q = i + 1 < quatKeys.size() ? slerp(quatKeys[i].value, quatKeys[i + 1].value, f)
                                             : quatKeys[i].value;
            return ChannelValue::ofRotation(q);
        }
        case TrackProperty::Active: {
            if (boolKeys.empty()) return {};
            // A flag has no in-between, so the track's own interpolation is ignored and the
            // earlier key holds until the next.
            auto [i, f] = locate(boolKeys, t, Interpolation::Step);
            (void)f;
            return ChannelValue::ofActive(boolKeys[i].value);
        }
    }
    return {};
}

float AnimationTrack::lastKeyTime() const {
    float t = 0;
    if (!vecKeys.empty()) t = std::max(t, vecKeys.back().time);
    if (!quatKeys.empty()) t = std::max(t, quatKeys.back().time);
    if (!boolKeys.empty()) t = std::max(t, boolKeys.back().time);
    return t;
}

// With a length of 2, 5 seconds become 2 when clamped and 1 in a loop. Ping-pong folds over 4
// seconds, so 3 seconds is on the way back, at 1. A loop at exactly 2 is at 0 again.
float AnimationClip::timeAt(double elapsed) const {
    if (elapsed <= 0 || length <= 0) return 0.0f;
    double len = length;
    switch (wrap) {
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return static_cast<float>(std::min(elapsed, len));
        case WrapMode::Loop:
            return static_cast<float>(std::fmod(elapsed, len));
        case WrapMode::PingPong: {
            double cycle = std::fmod(elapsed, 2 * len);
            return static_cast<float>(cycle <= len ? cycle : 2 * len - cycle);
        }
    }
    return 0.0f;
}

// A ClampForever clip holds its last time but never reports an end.
bool AnimationClip::endsAt(double elapsed) const {
    return wrap == WrapMode::Once && elapsed >= length;
}

void AnimationClip::forEachEventPassed(double from, double to, bool includeFrom,
                                       const std::function<void(const AnimationEvent&)>& fire) const {
    if (events.empty() || to < from) return;
    // The window leaves out from and includes to, so an event on the edge between two back-to-back
    // steps fires once.
    auto inside = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    bool repeats = (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && length > 0;
    if (!repeats) {
        // One pass; events never fire beyond the end even while a clamped clip keeps playing.
        for (const AnimationEvent& e : events) {
            if (inside(e.time)) fire(e);
        }
        return;
    }
    double len = length;
    auto firstCycle = static_cast<long long>(std::floor(from / len));
    auto lastCycle = static_cast<long long>(std::floor(to / len));
    firstCycle = std::max(0LL, firstCycle);
    // A frame never passes more than this many cycles' events (a bad, near-zero clip length).
    constexpr long long kMaxCyclesPerStep = 10000;
    lastCycle = std::min(lastCycle, firstCycle + kMaxCyclesPerStep);
    bool pingPong = wrap == WrapMode::PingPong;
    // Each pass shifts the events by its base. In a loop of 2 seconds an event at 0.5, stepped
    // from 1.8 to 4.6, fires for 2.5 and 4.5.
    for (long long k = firstCycle; k <= lastCycle; ++k) {
        double base = static_cast<double>(k) * len;
        bool backward = pingPong && (k % 2 == 1);
        if (!backward) {
            for (const AnimationEvent& e : events) {
                // At a ping-pong turn the start of this pass is the end of the previous one: pass it once.
                if (pingPong && k > 0 && e.time <= 0) continue;
                if (inside(base + e.time)) fire(e);
            }
        } else {
            // Reversed, because playback now meets later events first. With length 2, an event at
            // 0.5 comes 1.5 seconds into this pass. One at the very end belongs to the forward
            // pass before it and is skipped.
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                if (it->time >= length) continue;
                if (inside(base + (len - it->time))) fire(*it);
            }
        }
    }
}

}  // namespace hp
