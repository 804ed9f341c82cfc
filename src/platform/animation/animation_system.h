// The engine module that moves clip animations and animators on, in frame slot 5, each with the frame
// time of its update mode (scaled game time, or unscaled time for panels shown while paused).
#pragma once

#include <string>
#include <vector>

#include "platform/animation/controller_library.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace hp {

class Animation;
class Animator;
class Registry;

class AnimationSystem : public System {
  public:
    // `assetsDir` is where assets/animators/ is looked up for controllers named by scenes.
    explicit AnimationSystem(std::string assetsDir = {}) : controllers_(std::move(assetsDir)) {}

    // After navigation (agents move first), before audio.
    int advanceOrder() const override { return 20; }
    void advance(float dt) override;
    // Picks up components that were enabled before this system joined the engine.
    void afterSceneLoad() override;

    AnimatorControllerLibrary& controllers() { return controllers_; }

    // Components register themselves while enabled.
    void add(Animation& a);
    void remove(Animation& a);
    void add(Animator& a);
    void remove(Animator& a);
    std::size_t animationCount() const;
    std::size_t animatorCount() const;

  private:
    template <class T>
    static void addTo(std::vector<Ref<T>>& list, T& c);
    template <class T>
    static void removeFrom(std::vector<Ref<T>>& list, T& c);

    AnimatorControllerLibrary controllers_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<Animator>> animators_;
};

// Registers Animation and Animator for scenes and calls by name.
void registerAnimationTypes(Registry& registry);

}  // namespace hp
