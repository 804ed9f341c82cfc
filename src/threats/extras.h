// Background students and other extras: they never catch the player but fill the school and serve as
// targets. Standing extras start in the animator state their scene flags name and can be put into one
// state by name (an egged student's "EggHit"); walkers loop their waypoints; a herding zone pushes
// students along; some characters play a delayed hit.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Animator;
class NavMeshAgent;

class ExtrasScript : public Script {
  public:
    bool walkingStart = false;
    bool runningStart = false;
    bool explainingTalkStart = false;
    bool questionTalkStart = false;
    bool pointTalkStart = false;
    bool sittingStart = false;
    bool hitting1 = false;
    bool hitting2 = false;
    bool gettingHit = false;
    bool scoldingStart = false;
    Ref<Animator> animator;

    // Every parameter off, then the named bool on.
    void SetAnimState(std::string parameter);

    void onStart() override;

    static void reflect(ClassBuilder<ExtrasScript>& c);
};

class ExtraStudentsWalking : public Script {
  public:
    std::vector<Ref<GameObject>> waypoints;
    int currentWaypoint = 0;
    Ref<GameObject> currentTarget;
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<ExtraStudentsWalking>& c);

  private:
    GameObject* waypointAt(int index) const;
};

// A zone that herds students: every physics step, a student inside faces NextWaypoint and moves along
// the world's forward axis at one unit per second.
class ExtraStudentsWalk : public Script {
  public:
    Ref<GameObject> NextWaypoint;

    void onTriggerStay(Collider& other) override;

    static void reflect(ClassBuilder<ExtraStudentsWalk>& c);
};

class GetHitAnimation : public Script {
  public:
    bool getHitLevel = false;

    Sequence WaitThenPlayGetHit();
    void onEnable() override;

    static void reflect(ClassBuilder<GetHitAnimation>& c);
};

}  // namespace hp
