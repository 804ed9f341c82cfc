// A patrolling teacher or guard: walks its loop of waypoints on the navmesh with footsteps and music,
// and, once a catch has happened (the sight volume calls PlayerDetected every frame), chases the frozen
// player, faces them and plays attack animations and sounds while the failure panel comes up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Animator;
class Camera;
class AudioSource;
class NavMeshAgent;
class Grim_Hiding;

class Grim_Enemy : public Script {
  public:
    Ref<NavMeshAgent> nav;
    Ref<GameObject> player;
    Ref<Animator> controller;
    float minSpeed = 0;
    float maxSpeed = 0;
    float minRunSpeed = 0;
    float maxRunSpeed = 0;
    float stoppingDistance = 1.8f;
    float attackRange = 2.8f;
    float runDistance = 0;
    float chaseDistance = 0;
    float distance = 0;
    bool run = false;
    bool PlayerAlive = false;
    bool isPatroling = true;
    std::vector<Ref<GameObject>> points;
    int destPoint = 0;
    bool followingPlayer = false;
    bool playerHidden = false;
    bool playerPaused = false;
    Ref<Grim_Hiding> hideScript;
    float timeToAttack = 0;
    float attackTimer = 0;
    std::vector<std::string> attackSounds;
    Ref<AudioSource> attackAS;
    float attackVolume = 1;
    std::vector<std::string> footstepsSounds;
    Ref<AudioSource> footstepsAS;
    float footstepsVolume = 1;
    std::vector<std::string> spottedSounds;
    Ref<AudioSource> spottedAS;
    float spottedVolume = 1;
    bool playSpotted = false;
    bool spottedPlayed = false;
    std::vector<std::string> musicSounds;
    Ref<AudioSource> musicAS;
    float maxVolume = 0;
    float maxVolume2 = 0;

    // The chase entry, called by the sight volumes once a catch has happened.
    void PlayerDetected();
    // Sends the enemy toward its next route point.
    void GotoNextPoint();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(ClassBuilder<Grim_Enemy>& c);

  private:
    // The every-frame route branch applies: the player is alive and far away or hidden.
    bool backOnRoute() const;
    // Sets the destination to the route point at `destPoint` (while patrolling).
    void headForRoutePoint();
    void ChaseTarget();
    void Attack();
    void setBool(const char* name, bool value);
    void setBillboard(bool on);
    void startRandomClip(const Ref<AudioSource>& source, const std::vector<std::string>& clips, float volume);
    bool playerMovingOrGone() const;
    // The agent is on its way (faster than kWalkingSpeed over the floor); footsteps play only then.
    bool walking() const;
    void stepIfWalking();
    static constexpr float kWalkingSpeed = 0.2f;  // m/s
};

// Turns the enemy about its vertical axis to face the player's camera; the enemy switches it on while
// it chases.
class Grim_Billboard : public Script {
  public:
    Ref<Camera> cameraToLookAt;

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_Billboard>& c);
};

// On each waypoint, next to its trigger: an enemy that reaches the point it is heading for moves on.
class GoToNextPoint : public Script {
  public:
    void onTriggerEnter(Collider& other) override;

    static void reflect(ClassBuilder<GoToNextPoint>&) {}
};

}  // namespace hp
