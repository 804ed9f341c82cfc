// The detention teacher dozes and wakes in turns of 4 to 7 seconds. A HUD countdown shows what is left
// of the phase and, by its colour, which phase comes next; while she sleeps her sight volume is off, the
// zzz images show and she snores. Her sight volume (PlayerDetectedDetention) looks on every physics step
// while the player stands in it, so waking up around the player, or the player stopping hiding inside
// it, is a catch.
#pragma once

#include <string>

#include "platform/core/event_list.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "threats/phase_timer.h"

namespace hp {

class Animator;
class AudioSource;
class GameManager;

class DetentionTeacherCustomScript : public Script {
  public:
    Ref<GameObject> sleepTimerObject;
    Ref<GameObject> zzzImageUI;
    Ref<GameObject> zzzImageWorld;
    float currentTimeValue = 0;
    Ref<GameObject> sightCollider;
    Ref<GameObject> sightColliderVisible;
    float minimumSleepTime = 4;
    float maximumSleepTime = 7;
    std::string snoring;
    Ref<AudioSource> audioSource;
    bool isAsleep = false;
    Ref<Animator> anim;
    Ref<GameManager> gm;

    std::string getFormattedTime() const;
    Sequence SleepAgain();
    Sequence WakeUp();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<DetentionTeacherCustomScript>& c);

  private:
    PhaseClock clock_;
};

class PlayerDetectedDetention : public Script {
  public:
    using TriggerEvents = EventList;
    TriggerEvents detectedEvents;
    bool detected = false;
    Ref<Animator> anim;

    void ChangeCam(GameObject* player);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

    static void reflect(ClassBuilder<PlayerDetectedDetention>& c);

  private:
    void look(Collider& other);
    GameObject& threatRoot() const;
};

}  // namespace hp
