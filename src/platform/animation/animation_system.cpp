/*
 * Keeps one list of Animation and one of Animator components and moves the enabled ones on each
 * frame, animations before animators. Components enter and leave through their onEnable() and
 * onDisable(), and a scene load gathers those enabled earlier. Leaving only empties the slot;
 * advance() sweeps empty slots out once both walks are over.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"

namespace hp {

template <class T>
void AnimationSystem::addTo(std::vector<Ref<T>>& list, T& c) {
    // A component may arrive twice, from onEnable() and from afterSceneLoad(); a second slot would
    // advance it twice per frame.
    for (const Ref<T>& r : list) {
        if (r.get() == &c) return;
    }
    list.push_back(Ref<T>(&c));
}

template <class T>
void AnimationSystem::removeFrom(std::vector<Ref<T>>& list, T& c) {
    // Only cleared here: the list may be walked right now (an event switched an object off).
    for (Ref<T>& r : list) {
        if (r.get() == &c) r.reset();
    }
}

void AnimationSystem::add(Animation& a) {
    addTo(animations_, a);
}
void AnimationSystem::remove(Animation& a) {
    removeFrom(animations_, a);
}
void AnimationSystem::add(Animator& a) {
    addTo(animators_, a);
}
void AnimationSystem::remove(Animator& a) {
    removeFrom(animators_, a);
}

// Emptied slots stay in the list until the next sweep, so its size would count too many.
std::size_t AnimationSystem::animationCount() const {
    return static_cast<std::size_t>(std::count_if(
        animations_.begin(), animations_.end(), [](const Ref<Animation>& r) { return r.get() != nullptr; }));
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Ref<Animator>& r) { return r.get() != nullptr; }));
}

void AnimationSystem::advance(float dt) {
    const float unscaled = engine().time().unscaledDeltaTime;
    // With dt 0 and an unscaled frame time of 0.016, a Normal component gets 0 and an UnscaledTime
    // one 0.016.
    auto frameTime = [&](AnimationUpdateMode mode) {
        return mode == AnimationUpdateMode::UnscaledTime ? unscaled : dt;
    };

    // Components enabled during the walk join next frame; ones switched off are skipped.
    const std::size_t animationEnd = animations_.size();
    // Walks by index because an event may enable a component, and the push_back can move the
    // list's storage.
    for (std::size_t i = 0; i < animationEnd; ++i) {
        Animation* a = animations_[i].get();
        if (a && a->isActiveAndEnabled()) a->advance(frameTime(a->updateMode));
    }
    const std::size_t animatorEnd = animators_.size();
    for (std::size_t i = 0; i < animatorEnd; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled()) a->advance(frameTime(a->updateMode));
    }
    std::erase_if(animations_, [](const Ref<Animation>& r) { return r.get() == nullptr; });
    std::erase_if(animators_, [](const Ref<Animator>& r) { return r.get() == nullptr; });
}

void AnimationSystem::afterSceneLoad() {
    engine().visitObjects(
        [this](GameObject& o) {
            for (Animation* a : o.getComponents<Animation>()) {
                if (a->isActiveAndEnabled()) add(*a);
            }
            for (Animator* a : o.getComponents<Animator>()) {
                if (a->isActiveAndEnabled()) add(*a);
            }
        },
        false);
}

void registerAnimationTypes(Registry& registry) {
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
}

}  // namespace hp
