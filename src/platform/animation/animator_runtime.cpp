/*
 * Steps a controller's layers through time and turns them into one value per channel. update
 * advances each layer's clock, collects clip events, then looks for a transition; evaluate samples
 * the resulting states, blends a running transition and stacks the layers over the rest values.
 * The two meet in Layer: evaluate leaves its result in lastOutput, and startTransition takes that
 * as the pose to blend from. Layer, state and parameter indices are used unchecked, so callers
 * must pass valid ones.
 */
#include "platform/animation/animator_runtime.h"

#include <algorithm>

namespace hp {

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    for (const AnimatorParameter& p : controller_->parameters) {
        ParameterValue v;
        // Only a Bool takes its default here; a Trigger starts cleared even if defaultBool is set.
        v.b = p.type == ParameterType::Bool && p.defaultBool;
        v.i = p.defaultInt;
        v.f = p.defaultFloat;
        values_.push_back(v);
    }
    for (const AnimatorLayer& def : controller_->layers) {
        Layer l;
        l.state = def.defaultState;
        l.weight = def.weight;
        layers_.push_back(std::move(l));
    }
}

// Bool and Trigger read as 1 or 0, so numeric conditions work on them too.
float AnimatorRuntime::number(int parameter) const {
    const AnimatorParameter& p = controller_->parameters[static_cast<std::size_t>(parameter)];
    const ParameterValue& v = value(parameter);
    if (p.type == ParameterType::Int) return static_cast<float>(v.i);
    if (p.type == ParameterType::Float) return v.f;
    return v.b ? 1.0f : 0.0f;
}

float AnimatorRuntime::normalizedTime(int layer) const {
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    float length = controller_->stateLength(
        layerDef(static_cast<std::size_t>(layer)).states[static_cast<std::size_t>(l.state)]);
    return length > 0 ? static_cast<float>(l.time / length) : 1.0f;
}

void AnimatorRuntime::setLayerWeight(int layer, float w) {
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

// The floor at 0 keeps time from running backward; forEachEventPassed ignores a step that ends
// before it starts.
float AnimatorRuntime::stateSpeed(const AnimatorState& s) const {
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= number(s.speedParameter);
    return std::max(0.0f, speed);
}

// Conditions are joined by AND, and an empty list holds, so a transition may depend on its exit
// time alone.
bool AnimatorRuntime::conditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        const ParameterValue& v = value(c.parameter);
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::IsTrue:
            case ConditionMode::TriggerSet:
                holds = v.b;
                break;
            case ConditionMode::IsFalse:
                holds = !v.b;
                break;
            case ConditionMode::Greater:
                holds = number(c.parameter) > c.threshold;
                break;
            case ConditionMode::Less:
                holds = number(c.parameter) < c.threshold;
                break;
            case ConditionMode::Equals:
                holds = number(c.parameter) == c.threshold;
                break;
            case ConditionMode::NotEquals:
                holds = number(c.parameter) != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Returns the first ready transition, so list order is priority, and any-state transitions go
// before the state's own. Normalized time isn't wrapped: in a looping state of 2 seconds an exit
// time of 0.75 is met from 1.5 seconds on and stays met in later passes. A state without length
// counts as fully played.
const AnimatorTransition* AnimatorRuntime::findTransition(std::size_t l) const {
    const Layer& layer = layers_[l];
    const AnimatorLayer& def = layerDef(l);
    const AnimatorState& current = def.states[static_cast<std::size_t>(layer.state)];
    float length = controller_->stateLength(current);
    float normalized = length > 0 ? static_cast<float>(layer.time / length) : 1.0f;
    auto ready = [&](const AnimatorTransition& t) {
        if (t.exitTime && normalized < *t.exitTime) return false;
        return conditionsHold(t);
    };
    for (const AnimatorTransition& t : def.anyState) {
        if (t.destination == layer.state && !t.canTransitionToSelf) continue;
        if (ready(t)) return &t;
    }
    for (const AnimatorTransition& t : current.transitions) {
        if (ready(t)) return &t;
    }
    return nullptr;
}

// Resets out first, so channels the state doesn't drive stay unset. The pose is laid down before
// the clip, so a clip track wins where both drive one channel.
void AnimatorRuntime::stateOutput(std::size_t l, int state, double time, SparsePose& out) const {
    out.assign(controller_->channels.size(), std::nullopt);
    const AnimatorState& s = layerDef(l).states[static_cast<std::size_t>(state)];
    for (const PoseValue& p : s.pose) out[static_cast<std::size_t>(p.channel)] = p.value;
    if (s.clip < 0) return;
    const AnimationClip& clip = controller_->clips[static_cast<std::size_t>(s.clip)];
    const std::vector<int>& map = controller_->clipTrackChannels[static_cast<std::size_t>(s.clip)];
    float clipTime = clip.timeAt(time);
    for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
        if (map[t] >= 0) out[static_cast<std::size_t>(map[t])] = clip.tracks[t].sample(clipTime);
    }
}

void AnimatorRuntime::startTransition(std::size_t l, int destination, double seconds, float offset,
                                      bool interruptible) {
    Layer& layer = layers_[l];
    // The outgoing pose must be captured before state and time are overwritten. Using the last
    // evaluated output lets an interrupted blend continue from its half-way look instead of
    // jumping; a layer not yet evaluated samples its state directly.
    if (layer.evaluated) {
        layer.from = layer.lastOutput;
    } else {
        stateOutput(l, layer.state, layer.time, layer.from);
    }
    const AnimatorState& dest = layerDef(l).states[static_cast<std::size_t>(destination)];
    layer.state = destination;
    // offset is a fraction of the destination's length: 0.5 in a 4 second state starts at 2
    // seconds.
    layer.time = static_cast<double>(offset) * controller_->stateLength(dest);
    layer.fresh = true;
    layer.transitionElapsed = 0;
    layer.transitionDuration = seconds;
    // Zero seconds means a cut, which is how play works: the next evaluate shows the new state in
    // full.
    layer.transitioning = seconds > 0;
    layer.interruptible = interruptible;
}

void AnimatorRuntime::play(int layer, int state, float offset) {
    std::size_t l = static_cast<std::size_t>(layer);
    startTransition(l, state, 0, offset, false);
}

void AnimatorRuntime::crossFade(int layer, int state, float seconds, float offset) {
    startTransition(static_cast<std::size_t>(layer), state, std::max(0.0f, seconds), offset, false);
}

void AnimatorRuntime::update(double dt, std::vector<FiredEvent>& events) {
    if (dt < 0) dt = 0;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        Layer& layer = layers_[l];
        const AnimatorState& s = layerDef(l).states[static_cast<std::size_t>(layer.state)];
        double from = layer.time;
        layer.time += dt * stateSpeed(s);
        if (s.clip >= 0) {
            const AnimationClip& clip = controller_->clips[static_cast<std::size_t>(s.clip)];
            // fresh includes the start time itself, so an event exactly at the entry time fires on
            // the first step.
            clip.forEachEventPassed(from, layer.time, layer.fresh, [&](const AnimationEvent& e) {
                events.push_back({e.op, e.argument, clip.name});
            });
        }
        layer.fresh = false;
        if (layer.transitioning) {
            layer.transitionElapsed += dt;
            if (layer.transitionElapsed >= layer.transitionDuration) {
                layer.transitioning = false;
                layer.from.clear();
            }
        }
        // Tested after the blend is advanced, so the update that finishes a blend can already
        // start the next one.
        if (layer.transitioning && !layer.interruptible) continue;
        const AnimatorTransition* t = findTransition(l);
        if (t == nullptr) continue;
        // Triggers are consumed at once, so layers later in this loop no longer see them set.
        for (const TransitionCondition& c : t->conditions) {
            if (c.mode == ConditionMode::TriggerSet) setBool(c.parameter, false);
        }
        double seconds = t->duration;
        // A relative duration is measured against the state being left: 0.25 of a 2 second state
        // gives 0.5 seconds.
        if (!t->fixedDuration) seconds *= controller_->stateLength(s);
        startTransition(l, t->destination, seconds, t->offset, t->interruptible);
    }
}

// Each layer builds a sparse result, then blends it over what the layers below left in out.
// Channels that no layer drives keep their rest value.
void AnimatorRuntime::evaluate(const std::vector<ChannelValue>& rest, std::vector<ChannelValue>& out) {
    const ChannelSet& channels = controller_->channels;
    out = rest;
    out.resize(channels.size());
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        Layer& layer = layers_[l];
        stateOutput(l, layer.state, layer.time, scratch_);
        SparsePose& result = layer.lastOutput;
        result.assign(channels.size(), std::nullopt);
        float w = layer.transitioning && layer.transitionDuration > 0
                      ? static_cast<float>(layer.transitionElapsed / layer.transitionDuration)
                      : 1.0f;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            ChannelProperty p = channels[c].property;
            bool fromSet = layer.transitioning && c < layer.from.size() && layer.from[c].has_value();
            if (!scratch_[c] && !fromSet) continue;
            if (!layer.transitioning || w >= 1.0f) {
                result[c] = scratch_[c];
                continue;
            }
            // A side that doesn't drive the channel is replaced by the value from below, so the
            // channel fades in or out. After 0.5 of 2 seconds w is 0.25, a quarter of the way to
            // the new state.
            const ChannelValue& a = fromSet ? *layer.from[c] : out[c];
            const ChannelValue& b = scratch_[c] ? *scratch_[c] : out[c];
            result[c] = blendChannel(p, a, b, w);
        }
        layer.evaluated = true;
        // The first layer applies fully whatever its weight; the others blend by theirs.
        float weight = l == 0 ? 1.0f : layer.weight;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (result[c]) out[c] = blendChannel(channels[c].property, out[c], *result[c], weight);
        }
    }
}

}  // namespace hp
