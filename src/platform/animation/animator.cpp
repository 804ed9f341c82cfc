/*
 * Runs an animator controller on one object. Callers set parameters or start states by name;
 * advance() then updates the AnimatorRuntime, writes the resulting values to the object and sends
 * the events passed. runtime() builds that runtime on first use, from the controller held here or
 * from one read by name through the AnimationSystem. Setters, getters and state changes find their
 * names through parameterOf() and stateLayer(), which log a bad name once and return -1. A result
 * of 0 or more also means that runtime_ is set, so their callers use it unchecked.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/event_dispatch.h"
#include "platform/core/engine.h"

namespace hp {

void Animator::reflect(ClassBuilder<Animator>& c) {
    c.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .opFn("SetTrigger", ArgKind::String,
              [](Animator& a, const Arg& arg) {
                  if (auto* s = std::get_if<std::string>(&arg)) a.setTrigger(*s);
              })
        .opFn("ResetTrigger", ArgKind::String,
              [](Animator& a, const Arg& arg) {
                  if (auto* s = std::get_if<std::string>(&arg)) a.resetTrigger(*s);
              })
        .opFn("Play", ArgKind::String, [](Animator& a, const Arg& arg) {
            if (auto* s = std::get_if<std::string>(&arg)) a.play(*s);
        });
    // Shown to the runner's watch and reports, never set by a scene.
    addShownField(c.info(), "currentState", [](const Component& comp) -> Json {
        return std::string(static_cast<const Animator&>(comp).currentStateName(0));
    });
    addShownField(c.info(), "parameterValues", [](const Component& comp) -> Json {
        const auto& a = static_cast<const Animator&>(comp);
        Json values = Json::object();
        for (const AnimatorParameterInfo& p : a.parameters()) {
            switch (p.type) {
                case ParameterType::Bool:
                case ParameterType::Trigger:
                    // A trigger is stored as a bool, which setTrigger() makes true, and getBool()
                    // accepts both types.
                    values[p.name] = a.getBool(p.name);
                    break;
                case ParameterType::Int:
                    values[p.name] = a.getInteger(p.name);
                    break;
                case ParameterType::Float:
                    values[p.name] = a.getFloat(p.name);
                    break;
            }
        }
        return values;
    });
}

std::string Animator::who() const {
    return attached() ? "Animator on '" + gameObject().name() + "'" : std::string("Animator");
}

// The key, not the line, decides what counts as a repeat. Its prefix keeps kinds apart, so a
// parameter and a state of the same name each get their own line. While unattached, no key is used
// up and the warning can still come later.
void Animator::warnOnce(const std::string& key, const std::string& line) const {
    if (!attached() || !warned_.insert(key).second) return;
    engine().log().warn(who() + ": " + line);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller.controller = std::move(c);
    // A null controller empties the name too; otherwise runtime() would read the old one again by
    // its name.
    controller.name = controller.controller ? controller.controller->name : std::string();
    resolved_ = false;
    runtime_.reset();
    // The next advance() binds to the new channels and reads the rest pose afresh, so rest then
    // means what the object shows at that moment, not what it showed before the earlier
    // controller.
    binding_.unbind();
}

AnimatorRuntime* Animator::runtime() const {
    if (resolved_) return runtime_.get();
    // Set before the attempt, so a failure also counts as the answer: a missing controller is not
    // looked for again on every call, only after setController().
    resolved_ = true;
    std::shared_ptr<const AnimatorController> c = controller.controller;
    // A controller already held wins; the name is used only when the scene decoder left the
    // reading for later.
    if (!c && !controller.name.empty() && attached()) {
        std::vector<std::string> faults;
        if (auto* system = engine().system<AnimationSystem>()) {
            c = system->controllers().get(controller.name, faults);
        } else {
            faults.push_back("no animation system to read controller '" + controller.name + "'");
        }
        for (const std::string& f : faults) warnOnce("controller:" + f, f);
    }
    if (!c) {
        warnOnce("no controller", "no controller");
        return nullptr;
    }
    // The controller is const and may be shared by several animators; what changes during play is
    // kept in this animator's own runtime.
    runtime_ = std::make_unique<AnimatorRuntime>(std::move(c));
    return runtime_.get();
}

const AnimatorController* Animator::runtimeController() const {
    AnimatorRuntime* r = runtime();
    return r ? &r->controller() : nullptr;
}

// Returns the parameter's index, or -1 with one log line when the name is unknown or the type does
// not fit. The flag works one way only: getBool() on a trigger is accepted, while setTrigger() on
// a bool is refused. Int and Float are not converted into each other.
int Animator::parameterOf(std::string_view name, ParameterType wanted, bool triggerCountsAsBool) const {
    AnimatorRuntime* r = runtime();
    if (!r) return -1;
    int i = r->controller().findParameter(name);
    if (i < 0) {
        warnOnce("param:" + std::string(name), "no parameter '" + std::string(name) + "'");
        return -1;
    }
    ParameterType actual = r->controller().parameters[static_cast<std::size_t>(i)].type;
    bool fits = actual == wanted ||
                (triggerCountsAsBool && wanted == ParameterType::Bool && actual == ParameterType::Trigger);
    if (!fits) {
        // The wanted type is part of the key, so using one parameter wrongly as an int and as a
        // float gives two lines.
        warnOnce("type:" + std::string(name) + ":" + std::string(parameterTypeName(wanted)),
                 "parameter '" + std::string(name) + "' is a " + std::string(parameterTypeName(actual)) +
                     ", not a " + std::string(parameterTypeName(wanted)));
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    int i = parameterOf(name, ParameterType::Bool, true);
    if (i >= 0) runtime_->setBool(i, value);
}

bool Animator::getBool(std::string_view name) const {
    int i = parameterOf(name, ParameterType::Bool, true);
    return i >= 0 && runtime_->value(i).b;
}

void Animator::setInteger(std::string_view name, int value) {
    int i = parameterOf(name, ParameterType::Int, false);
    if (i >= 0) runtime_->setInt(i, value);
}

int Animator::getInteger(std::string_view name) const {
    int i = parameterOf(name, ParameterType::Int, false);
    return i >= 0 ? runtime_->value(i).i : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = parameterOf(name, ParameterType::Float, false);
    // NaN and infinities are dropped without a log line, and the parameter keeps its value.
    if (i >= 0 && std::isfinite(value)) runtime_->setFloat(i, value);
}

float Animator::getFloat(std::string_view name) const {
    int i = parameterOf(name, ParameterType::Float, false);
    return i >= 0 ? runtime_->value(i).f : 0.0f;
}

void Animator::setTrigger(std::string_view name) {
    int i = parameterOf(name, ParameterType::Trigger, false);
    if (i >= 0) runtime_->setBool(i, true);
}

void Animator::resetTrigger(std::string_view name) {
    int i = parameterOf(name, ParameterType::Trigger, false);
    if (i >= 0) runtime_->setBool(i, false);
}

std::vector<AnimatorParameterInfo> Animator::parameters() const {
    std::vector<AnimatorParameterInfo> out;
    if (AnimatorRuntime* r = runtime()) {
        for (const AnimatorParameter& p : r->controller().parameters) out.push_back({p.name, p.type});
    }
    return out;
}

bool Animator::hasParameter(std::string_view name) const {
    AnimatorRuntime* r = runtime();
    return r && r->controller().findParameter(name) >= 0;
}

std::size_t Animator::parameterCount() const {
    AnimatorRuntime* r = runtime();
    return r ? r->controller().parameters.size() : 0;
}

// Finds a state by name and returns its layer, with the state's index in stateIndex. A negative
// layer searches all of them and the lowest match wins: if layers 0 and 1 both have "Idle", layer
// -1 gives 0 and layer 1 gives 1. With only those two, layer 2 is logged as missing and gives -1.
int Animator::stateLayer(std::string_view state, int layer, int& stateIndex) const {
    AnimatorRuntime* r = runtime();
    stateIndex = -1;
    if (!r) return -1;
    const auto& layers = r->controller().layers;
    if (layer >= static_cast<int>(layers.size())) {
        warnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return -1;
    }
    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        stateIndex = layers[l].findState(state);
        if (stateIndex >= 0) return static_cast<int>(l);
    }
    warnOnce("state:" + std::string(state), "no state '" + std::string(state) + "'" +
                                                (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
    return -1;
}

bool Animator::play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    int l = stateLayer(state, layer, s);
    if (l < 0) return false;
    // The start time is a fraction held to 0 through 1, so 1.4 becomes 1 and -0.2 becomes 0.
    runtime_->play(l, s, std::clamp(normalizedTime, 0.0f, 1.0f));
    return true;
}

bool Animator::crossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedOffset) {
    int s = -1;
    int l = stateLayer(state, layer, s);
    if (l < 0) return false;
    const AnimatorController& c = runtime_->controller();
    // The runtime wants the fade in seconds, so the fraction is multiplied by the length of the
    // state being entered, not of the one being left: 0.25 of a 2 second state is 0.5 seconds. A
    // negative fraction gives 0.
    float length = c.stateLength(c.layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(s)]);
    runtime_->crossFade(l, s, std::max(0.0f, normalizedDuration) * length,
                        std::clamp(normalizedOffset, 0.0f, 1.0f));
    return true;
}

bool Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedOffset) {
    int s = -1;
    int l = stateLayer(state, layer, s);
    if (l < 0) return false;
    runtime_->crossFade(l, s, std::max(0.0f, seconds), std::clamp(normalizedOffset, 0.0f, 1.0f));
    return true;
}

std::string_view Animator::currentStateName(int layer) const {
    AnimatorRuntime* r = runtime();
    if (!r || layer < 0 || layer >= static_cast<int>(r->layerCount())) return {};
    const AnimatorLayer& def = r->controller().layers[static_cast<std::size_t>(layer)];
    // The view points into the controller's own data, so copy it if it must outlast a
    // setController() call.
    return def.states[static_cast<std::size_t>(r->currentState(layer))].name;
}

bool Animator::isInTransition(int layer) const {
    AnimatorRuntime* r = runtime();
    return r && layer >= 0 && layer < static_cast<int>(r->layerCount()) && r->inTransition(layer);
}

float Animator::normalizedTime(int layer) const {
    AnimatorRuntime* r = runtime();
    if (!r || layer < 0 || layer >= static_cast<int>(r->layerCount())) return 0.0f;
    return r->normalizedTime(layer);
}

int Animator::layerCount() const {
    AnimatorRuntime* r = runtime();
    return r ? static_cast<int>(r->layerCount()) : 0;
}

int Animator::layerIndex(std::string_view name) const {
    AnimatorRuntime* r = runtime();
    if (!r) return -1;
    const auto& layers = r->controller().layers;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        // With duplicate names the first layer wins. Unlike an unknown state, an unknown layer
        // name is not logged.
        if (layers[l].name == name) return static_cast<int>(l);
    }
    return -1;
}

float Animator::layerWeight(int layer) const {
    AnimatorRuntime* r = runtime();
    if (!r || layer < 0 || layer >= static_cast<int>(r->layerCount())) return 0.0f;
    return r->layerWeight(layer);
}

void Animator::setLayerWeight(int layer, float weight) {
    AnimatorRuntime* r = runtime();
    // Layer 0 is left out on purpose of the test: its weight cannot be changed here, and a call
    // for it, or for a layer that does not exist, does nothing.
    if (r && layer > 0 && layer < static_cast<int>(r->layerCount())) r->setLayerWeight(layer, weight);
}

void Animator::advance(float dt) {
    AnimatorRuntime* r = runtime();
    if (!r) return;
    const ChannelSet& channels = r->controller().channels;
    if (!binding_.bound()) {
        // What the objects show before the animator first drives them is what states that leave a
        // channel alone return it to.
        binding_.bind(gameObject(), channels, engine().log(), who());
        // Read only when binding, ahead of the first write below; reading on later frames would
        // take the animator's own output for the rest pose.
        binding_.read(channels, rest_);
    }
    events_.clear();
    // A negative speed counts as 0: with dt 0.02, speed 1.5 moves on by 0.03 and speed -1 by
    // nothing, though the pose is still written.
    r->update(static_cast<double>(dt) * std::max(0.0f, speed), events_);
    r->evaluate(rest_, values_);
    // Written before the events go out, so a handler sees the pose of the frame's end.
    // Animation::advance() differs: it poses the object for each event's own time.
    binding_.write(channels, values_);
    for (const FiredEvent& e : events_) {
        // An event may switch the object off or set another controller, and the events left over
        // are then dropped. After such a change r points to a freed runtime, so it is only
        // compared here, not used.
        if (!isActiveAndEnabled() || runtime_.get() != r) break;
        sendAnimationEvent(gameObject(), e, who(), warned_);
    }
}

void Animator::onEnable() {
    if (auto* system = engine().system<AnimationSystem>()) system->add(*this);
}

// The runtime stays as it is, so states and parameters go on from the same point when the animator
// is enabled again.
void Animator::onDisable() {
    if (auto* system = engine().system<AnimationSystem>()) system->remove(*this);
}

}  // namespace hp
