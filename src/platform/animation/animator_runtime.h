// The running state of one animator: parameter values and, per layer, the current state, its time and
// the transition blending into it. Pure logic over a controller; the Animator component binds the
// controller's channels to the objects under it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/channels.h"
#include "platform/animation/controller.h"
#include "platform/animation/fired_event.h"

namespace hp {

struct ParameterValue {
    bool b = false;  // Bool and Trigger
    int i = 0;       // Int
    float f = 0;     // Float
};

class AnimatorRuntime {
  public:
    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& sharedController() const { return controller_; }

    // Parameters by index (see AnimatorController::findParameter). Setters take any type's value: a
    // trigger is a bool that transitions consume.
    const ParameterValue& value(int parameter) const { return values_[static_cast<std::size_t>(parameter)]; }
    void setBool(int parameter, bool v) { values_[static_cast<std::size_t>(parameter)].b = v; }
    void setInt(int parameter, int v) { values_[static_cast<std::size_t>(parameter)].i = v; }
    void setFloat(int parameter, float v) { values_[static_cast<std::size_t>(parameter)].f = v; }
    // A Float or Int parameter's value as a number.
    float number(int parameter) const;

    std::size_t layerCount() const { return layers_.size(); }
    int currentState(int layer) const { return layers_[static_cast<std::size_t>(layer)].state; }
    bool inTransition(int layer) const { return layers_[static_cast<std::size_t>(layer)].transitioning; }
    // Time in the current state divided by its length (1.5 = one and a half passes).
    float normalizedTime(int layer) const;
    float layerWeight(int layer) const { return layers_[static_cast<std::size_t>(layer)].weight; }
    void setLayerWeight(int layer, float w);

    // Jumps to a state at once (normalized start time `offset`).
    void play(int layer, int state, float offset = 0);
    // Blends into a state over `seconds`, starting it at normalized time `offset`.
    void crossFade(int layer, int state, float seconds, float offset = 0);

    // Moves every layer on by `dt` seconds, fires at most one transition per layer and appends the
    // events its clip states pass.
    void update(double dt, std::vector<FiredEvent>& events);
    // Final value of every controller channel: `rest` (one value per channel, what the object had
    // before the animator drove it) overridden layer by layer. Remembers each layer's output, which
    // the next transition blends from.
    void evaluate(const std::vector<ChannelValue>& rest, std::vector<ChannelValue>& out);

  private:
    struct Layer {
        int state = 0;
        double time = 0;  // seconds into the state, speed applied
        bool fresh = true;
        float weight = 1;
        bool transitioning = false;
        bool interruptible = false;
        double transitionElapsed = 0;
        double transitionDuration = 0;
        SparsePose from;        // layer output when the transition began
        SparsePose lastOutput;  // layer output of the last evaluation
        bool evaluated = false;
    };

    const AnimatorLayer& layerDef(std::size_t l) const { return controller_->layers[l]; }
    float stateSpeed(const AnimatorState& s) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* findTransition(std::size_t l) const;
    void startTransition(std::size_t l, int destination, double seconds, float offset, bool interruptible);
    void stateOutput(std::size_t l, int state, double time, SparsePose& out) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterValue> values_;
    std::vector<Layer> layers_;
    SparsePose scratch_;
};

}  // namespace hp
