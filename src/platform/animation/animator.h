// Parameter animator: a controller's states, chosen by transitions on parameter conditions, show
// poses and clips on the object and its children (a dozing teacher's head drops, a chasing one leans
// in with raised arms, a door swings open while its bool is true).
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_fields.h"
#include "platform/animation/animator_runtime.h"
#include "platform/animation/channel_binding.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

struct AnimatorParameterInfo {
    std::string name;
    ParameterType type = ParameterType::Bool;
};

class Animator : public Component {
  public:
    // --- fields a scene sets ---
    AnimatorControllerSource controller;  // "Door" (assets/animators/Door.json) or an inline object
    float speed = 1;                      // multiplies every layer's time
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

    static void reflect(ClassBuilder<Animator>& c);

    // Replaces the controller; parameters and states start over.
    void setController(std::shared_ptr<const AnimatorController> c);
    // The controller in use (resolved by name through the animation system on first use); may be null.
    const AnimatorController* runtimeController() const;

    // --- parameters: unknown names and wrong types are logged once each and change nothing ---
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires (which clears it) or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    std::vector<AnimatorParameterInfo> parameters() const;
    bool hasParameter(std::string_view name) const;
    std::size_t parameterCount() const;

    // --- states ---
    // Jumps to the state at once. layer -1: the first layer that has a state of that name.
    bool play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Blends into the state over `normalizedDuration` times the state's length.
    bool crossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedOffset = 0);
    bool crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedOffset = 0);
    // The state the layer is in, or is blending into ("" without a controller).
    std::string_view currentStateName(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    float normalizedTime(int layer = 0) const;  // time in the current state over its length
    int layerCount() const;
    int layerIndex(std::string_view name) const;  // -1 if absent
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // Moves the layers on by `dt` seconds (times `speed`), shows the result and sends the events of
    // clip states. The animation system calls this in frame slot 5 with the time of `updateMode`.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    AnimatorRuntime* runtime() const;
    int parameterOf(std::string_view name, ParameterType wanted, bool triggerCountsAsBool) const;
    int stateLayer(std::string_view state, int layer, int& stateIndex) const;
    void warnOnce(const std::string& key, const std::string& line) const;
    std::string who() const;

    mutable std::unique_ptr<AnimatorRuntime> runtime_;
    mutable bool resolved_ = false;
    ChannelBinding binding_;
    std::vector<ChannelValue> rest_;
    std::vector<ChannelValue> values_;
    std::vector<FiredEvent> events_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace hp
