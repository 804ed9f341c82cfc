#include "threats/player_detected.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/names.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "threats/caught_switch.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"

namespace hp {

GameObject& PlayerDetected::threatRoot() const {
    GameObject* parent = gameObject().parent();
    return parent ? *parent : gameObject();
}

namespace {
bool isHiding(GameObject& player) {
    auto* hiding = player.getComponentInParent<Grim_Hiding>();
    return hiding && hiding->Hiding;
}
}  // namespace

void PlayerDetected::onTriggerEnter(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.compareTag(names::kPlayerTag)) return;
    if (isHiding(player)) {
        hiddenInside_ = true;
        return;
    }
    caught(player);
}

// Sight is not only a matter of walking in: a player who stops hiding while inside the volume is seen
// on the next physics step, under the same rules as one walking in, unless the game has already ended.
void PlayerDetected::onTriggerStay(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.compareTag(names::kPlayerTag)) return;
    if (isHiding(player)) {
        hiddenInside_ = true;
        return;
    }
    if (!hiddenInside_) return;
    hiddenInside_ = false;
    if (!gameEnded()) caught(player);
}

void PlayerDetected::onTriggerLeave(Collider& other) {
    if (other.gameObject().compareTag(names::kPlayerTag)) hiddenInside_ = false;
}

bool PlayerDetected::gameEnded() const {
    GameManager* gm = gameManagerOf(engine());
    return gm && gm->gameEnded;
}

void PlayerDetected::caught(GameObject& player) {
    engine().log().info("PlayerDetected");
    if (detected) return;
    detected = true;
    startSequence("RepeatedDetectedCall", RepeatedDetectedCall());
    ChangeCam(&player);
    if (GameManager* gm = gameManagerOf(engine())) gm->GotCaught();
    hideThrowingHand(engine());
}

void PlayerDetected::ChangeCam(GameObject* player) {
    if (!player) return;
    switchToCaughtCamera(threatRoot(), *player);
}

Sequence PlayerDetected::RepeatedDetectedCall() {
    for (;;) {
        auto* enemy = threatRoot().getComponent<Grim_Enemy>();
        if (!enemy) co_return;
        enemy->PlayerDetected();
        co_await waitSeconds(0.005f);
    }
}

void PlayerDetected::reflect(ClassBuilder<PlayerDetected>& c) {
    c.field("detected", &PlayerDetected::detected).op("ChangeCam", &PlayerDetected::ChangeCam);
}

void RaycastEnemy::onUpdate() {
    GameObject* player = engine().find(names::kPlayer);
    if (!player) return;
    const Vec3 a = player->transform().position();
    const Vec3 b = transform().position();
    const float lengths = a.length() * b.length();
    float degrees = 0;
    if (lengths > 1e-6f) degrees = std::acos(std::clamp(dot(a, b) / lengths, -1.0f, 1.0f)) * kRadToDeg;
    std::ostringstream line;
    line << "rotation \t\t1 = " << degrees;
    engine().log().info(line.str());
    // The debug ray from four units above toward the player is an editor aid; nothing draws it here.
}

void RaycastEnemy::reflect(ClassBuilder<RaycastEnemy>& c) {
    c.field("distance", &RaycastEnemy::distance);
}

}  // namespace hp
