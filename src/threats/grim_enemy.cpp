/*
 * Switches an enemy between walking a route and closing in on the player, through shared state
 * such as distance, playerHidden, run and attackTimer. onCreate finds the player, which onStart
 * needs to reach the hiding script. onUpdate refreshes what the enemy knows, restores the route
 * when the player is far or hidden, and runs the timer that Attack reads. PlayerDetected starts or
 * renews the chase from outside, using the distance last measured. Waypoint triggers call
 * GotoNextPoint to advance the route, and the billboard turns the enemy while the chase has it
 * switched on.
 */
#include "threats/grim_enemy.h"

#include "common/names.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "player/first_person_controller.h"
#include "player/grim_dynamic_object.h"
#include "threats/grim_hiding.h"

namespace hp {

void Grim_Enemy::onCreate() {
    nav = Ref<NavMeshAgent>(gameObject().getComponent<NavMeshAgent>());
    controller = Ref<Animator>(gameObject().getComponentInParent<Animator>());
    player = Ref<GameObject>(engine().find(names::kPlayer));
}

void Grim_Enemy::onStart() {
    // Keeps the configured music volume, because onUpdate sets maxVolume to 0 to fade the music
    // out and PlayerDetected needs the old value to bring it back.
    maxVolume2 = maxVolume;
    if (GameObject* p = player.get()) hideScript = Ref<Grim_Hiding>(p->getComponent<Grim_Hiding>());
    if (NavMeshAgent* agent = nav.get()) agent->autoBraking = false;
    if (isPatroling) GotoNextPoint();
    if (AudioSource* music = musicAS.get(); music && !musicSounds.empty()) {
        music->setClip(musicSounds[static_cast<size_t>(
            engine().random().range(0, static_cast<int>(musicSounds.size())))]);
        music->play();
    }
}

void Grim_Enemy::setBool(const char* name, bool value) {
    if (Animator* a = controller.get()) a->setBool(name, value);
}

void Grim_Enemy::setBillboard(bool on) {
    if (auto* billboard = gameObject().getComponent<Grim_Billboard>()) billboard->setEnabled(on);
}

void Grim_Enemy::startRandomClip(const Ref<AudioSource>& source, const std::vector<std::string>& clips,
                                 float volume) {
    AudioSource* s = source.get();
    if (!s || clips.empty()) return;
    s->setClip(clips[static_cast<size_t>(engine().random().range(0, static_cast<int>(clips.size())))]);
    s->volume = volume;
    s->play();
}

bool Grim_Enemy::walking() const {
    const NavMeshAgent* agent = nav.get();
    if (!agent || !agent->isActiveAndEnabled() || agent->isStopped()) return false;
    const Vec3 v = agent->velocity();
    // Height is ignored and squares are compared to spare a root. The limit is 0.2 * 0.2 = 0.04,
    // so (0.1, 0, 0.1) gives 0.02 and stands, while (0.2, 0, 0.1) gives 0.05 and walks.
    return v.x * v.x + v.z * v.z > kWalkingSpeed * kWalkingSpeed;
}

void Grim_Enemy::stepIfWalking() {
    // A guard standing on his post (or at a waypoint while the player is near) makes no footsteps.
    if (!walking()) return;
    if (AudioSource* steps = footstepsAS.get(); steps && !steps->isPlaying())
        startRandomClip(footstepsAS, footstepsSounds, footstepsVolume);
}

// destPoint moves on before the route check, so on patrol the walk goes to the new index: with
// four points and destPoint 1, point 1 is set first, destPoint becomes 2 and headForRoutePoint
// turns the enemy to point 2. While a living player is near and visible, the first destination
// stands.
void Grim_Enemy::GotoNextPoint() {
    setBool("isChasing", true);
    // Patrol halves the chase's walking speeds: a range of 2 to 4 gives 1 to 2.
    if (NavMeshAgent* agent = nav.get()) agent->speed = ownRandom().range(minSpeed * 0.5f, maxSpeed * 0.5f);
    if (points.empty()) return;
    setBool("Run", run);
    if (destPoint < 0 || destPoint >= static_cast<int>(points.size())) destPoint = 0;
    if (GameObject* point = points[static_cast<size_t>(destPoint)].get())
        if (NavMeshAgent* agent = nav.get(); agent && agent->enabled())
            agent->setDestination(point->transform().position());
    destPoint = (destPoint + 1) % static_cast<int>(points.size());
    // The frame's route override (below) would turn the enemy toward the point after this one before
    // the next frame's walk; do it now, so that a waypoint reached on the first of two physics steps in a
    // frame (30 fps) leads to the same walk as at 60 or 144 fps.
    if (GameObject* p = player.get())
        distance = hp::distance(p->transform().position(), transform().position());
    if (backOnRoute()) headForRoutePoint();
}

bool Grim_Enemy::backOnRoute() const {
    // The same test as step 5 of onUpdate. The two must agree, or a waypoint reached between
    // frames would get a different destination from the one the next frame sets.
    return PlayerAlive && (distance >= chaseDistance || playerHidden);
}

void Grim_Enemy::headForRoutePoint() {
    // destPoint is left unchanged, so this can be repeated each frame, and an enemy back from a
    // chase resumes the point it was heading for.
    if (!isPatroling || destPoint < 0 || destPoint >= static_cast<int>(points.size())) return;
    if (GameObject* point = points[static_cast<size_t>(destPoint)].get())
        if (NavMeshAgent* agent = nav.get(); agent && agent->enabled())
            agent->setDestination(point->transform().position());
}

void Grim_Enemy::onUpdate() {
    const float dt = engine().time().deltaTime;
    // 1. The music follows its target volume.
    if (AudioSource* music = musicAS.get()) music->volume += (maxVolume - music->volume) * dt;
    // 2. The stinger asked for by the first chase call.
    if (playSpotted) {
        startRandomClip(spottedAS, spottedSounds, spottedVolume);
        playSpotted = false;
        spottedPlayed = true;
    }
    // 3-4. What the enemy knows of the player.
    if (Grim_Hiding* h = hideScript.get()) playerHidden = h->Hiding;
    GameObject* p = player.get();
    if (p) distance = hp::distance(p->transform().position(), transform().position());
    // 5. Back to the route when the player is far or hidden.
    if (PlayerAlive) {
        if (distance >= chaseDistance || playerHidden) {
            followingPlayer = false;
            maxVolume = 0;
            if (isPatroling) {
                headForRoutePoint();
                setBool("Run", false);
                setBool("MovingAttack", false);
            }
            setBillboard(false);
            stepIfWalking();
        }
        // ChaseTarget reads this to choose between walking and running; it keeps its last value
        // while the enemy is not following.
        if (followingPlayer) run = distance >= runDistance;
    }
    // 6-7. The player's presence and the pause hold.
    if (!playerPaused) PlayerAlive = p != nullptr;
    if (NavMeshAgent* agent = nav.get(); agent && agent->enabled()) agent->setStopped(playerPaused);
    // 8. The attack timer runs up within range and winds down twice as fast outside it.
    if (distance > attackRange || playerPaused) {
        // One step may take the timer below zero: 0.3 at dt 0.1 falls to about 0.1, then -0.1, and
        // the next frame sets it to 0.
        if (attackTimer > 0) {
            setBool("Attack", false);
            attackTimer -= dt * 2;
        } else {
            attackTimer = 0;
            setBool("Attack", false);
        }
    } else {
        attackTimer += dt;
    }
}

// Written to be called over and over during a chase: the stinger is a request that onUpdate
// carries out, and setting the other fields again changes nothing.
void Grim_Enemy::PlayerDetected() {
    if (!spottedPlayed) playSpotted = true;
    followingPlayer = true;
    maxVolume = maxVolume2;
    ChaseTarget();
}

bool Grim_Enemy::playerMovingOrGone() const {
    GameObject* p = player.get();
    if (!p) return true;
    // The mover keeps reporting the velocity of its last move. A player whose controller is switched
    // off (frozen by a catch) makes no more moves, so a catch made at a walk would otherwise leave the
    // enemy walking on into the player's body, its caught camera inside the player.
    if (auto* controller = p->getComponent<FirstPersonController>(); controller && !controller->enabled())
        return false;
    auto* mover = p->getComponent<CharacterController>();
    if (!mover) return false;
    const Vec3 v = mover->velocity();
    return v.x != 0 || v.y != 0 || v.z != 0;
}

void Grim_Enemy::ChaseTarget() {
    setBillboard(true);
    if (Grim_Hiding* h = hideScript.get()) playerHidden = h->Hiding;
    NavMeshAgent* agent = nav.get();
    // With the default distance the enemy follows at 1.8 or more and attacks below it. The agent
    // is enabled before it gets a destination because the close branch may have switched it off.
    if (distance >= stoppingDistance) {
        if (agent) {
            agent->setEnabled(true);
            if (GameObject* p = player.get()) agent->setDestination(p->transform().position());
        }
        setBool("MovingAttack", false);
        setBool("isChasing", true);
        Random& random = ownRandom();
        if (run) {
            if (agent) agent->speed = random.range(minRunSpeed, maxRunSpeed);
            setBool("Run", true);
        } else {
            if (agent) agent->speed = random.range(minSpeed, maxSpeed);
            setBool("Run", false);
        }
        stepIfWalking();
        return;
    }
    // The enemy halts for a player who stands still in view. The route code skips a disabled
    // agent, so the enemy stays put until a chase call from stoppingDistance or farther enables it
    // again.
    if (player && !playerMovingOrGone() && !playerHidden) {
        setBool("isChasing", false);
        setBool("MovingAttack", false);
        setBool("Run", false);
        if (agent) agent->setEnabled(false);
    }
    setBool("MovingAttack", true);
    Attack();
}

void Grim_Enemy::Attack() {
    Animator* a = controller.get();
    // The variant (0, 1 or 2) is drawn while Attack is still off, so an attack under way keeps its
    // type through repeated calls.
    if (a && !a->getBool("Attack"))
        a->setFloat("AttackType", static_cast<float>(engine().random().range(0, 3)));
    setBool("Attack", true);
    // The sound is tested before the reset below, which would make the test fail. With
    // timeToAttack 1.5, a timer of 1.6 plays a clip if the source is free and returns to 0 either
    // way.
    if (AudioSource* source = attackAS.get(); source && !source->isPlaying() && attackTimer > timeToAttack)
        startRandomClip(attackAS, attackSounds, attackVolume);
    if (attackTimer > timeToAttack) attackTimer = 0;
}

void Grim_Enemy::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name() != names::kDoorAI) return;
    auto* door = o.getComponentInParent<Grim_DynamicObject>();
    if (door && door->isDoor && door->Free && !door->doorOpen) door->doorOpenClose();
}

void Grim_Enemy::reflect(ClassBuilder<Grim_Enemy>& c) {
    c.field("nav", &Grim_Enemy::nav)
        .field("player", &Grim_Enemy::player)
        .field("controller", &Grim_Enemy::controller)
        .field("minSpeed", &Grim_Enemy::minSpeed)
        .field("maxSpeed", &Grim_Enemy::maxSpeed)
        .field("minRunSpeed", &Grim_Enemy::minRunSpeed)
        .field("maxRunSpeed", &Grim_Enemy::maxRunSpeed)
        .field("stoppingDistance", &Grim_Enemy::stoppingDistance)
        .field("attackRange", &Grim_Enemy::attackRange)
        .field("runDistance", &Grim_Enemy::runDistance)
        .field("chaseDistance", &Grim_Enemy::chaseDistance)
        .field("distance", &Grim_Enemy::distance)
        .field("run", &Grim_Enemy::run)
        .field("PlayerAlive", &Grim_Enemy::PlayerAlive)
        .field("isPatroling", &Grim_Enemy::isPatroling)
        .field("points", &Grim_Enemy::points)
        .field("destPoint", &Grim_Enemy::destPoint)
        .field("followingPlayer", &Grim_Enemy::followingPlayer)
        .field("playerHidden", &Grim_Enemy::playerHidden)
        .field("playerPaused", &Grim_Enemy::playerPaused)
        .field("hideScript", &Grim_Enemy::hideScript)
        .field("timeToAttack", &Grim_Enemy::timeToAttack)
        .field("attackTimer", &Grim_Enemy::attackTimer)
        .field("attackSounds", &Grim_Enemy::attackSounds)
        .field("attackAS", &Grim_Enemy::attackAS)
        .field("attackVolume", &Grim_Enemy::attackVolume)
        .field("footstepsSounds", &Grim_Enemy::footstepsSounds)
        .field("footstepsAS", &Grim_Enemy::footstepsAS)
        .field("footstepsVolume", &Grim_Enemy::footstepsVolume)
        .field("spottedSounds", &Grim_Enemy::spottedSounds)
        .field("spottedAS", &Grim_Enemy::spottedAS)
        .field("spottedVolume", &Grim_Enemy::spottedVolume)
        .field("playSpotted", &Grim_Enemy::playSpotted)
        .field("spottedPlayed", &Grim_Enemy::spottedPlayed)
        .field("musicSounds", &Grim_Enemy::musicSounds)
        .field("musicAS", &Grim_Enemy::musicAS)
        .field("maxVolume", &Grim_Enemy::maxVolume)
        .field("maxVolume2", &Grim_Enemy::maxVolume2)
        .op("PlayerDetected", &Grim_Enemy::PlayerDetected)
        .op("GotoNextPoint", &Grim_Enemy::GotoNextPoint);
}

void Grim_Billboard::onUpdate() {
    if (!engine().find(names::kPlayer)) return;
    GameObject* camObject = engine().find(names::kCamera);
    if (!camObject) return;
    cameraToLookAt = Ref<Camera>(camObject->getComponent<Camera>());
    Vec3 target = camObject->transform().position();
    // Levels the target with the enemy, so that a camera at height 1.7 does not tilt a body
    // standing at 0.
    target.y = transform().position().y;
    if (hp::distance(target, transform().position()) < 1e-4f) return;
    transform().lookAt(target);
}

void Grim_Billboard::reflect(ClassBuilder<Grim_Billboard>& c) {
    c.field("cameraToLookAt", &Grim_Billboard::cameraToLookAt);
}

void GoToNextPoint::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.compareTag(names::kEnemyTag)) return;
    auto* enemy = o.getComponent<Grim_Enemy>();
    if (!enemy || enemy->destPoint < 0 || enemy->destPoint >= static_cast<int>(enemy->points.size())) return;
    // A point crossed on the way to another is ignored. The call moves destPoint on, so on a loop
    // of two or more distinct points a second entry here does nothing.
    if (enemy->points[static_cast<size_t>(enemy->destPoint)].get() == &gameObject()) enemy->GotoNextPoint();
}

}  // namespace hp
