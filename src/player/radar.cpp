/*
 * Shows tracked objects as blips around a centre. At start Radar clones two blips per object, one
 * for its true place and one for the rim, into two lists paired by index. Each physics step then
 * measures the distance and swaps the pair's layers, so that one of them is on the radar layer and
 * the other on the invisible one. The minimap camera and the keyboard mover work on their own.
 */
#include "player/radar.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"

namespace hp {
namespace {

// The blip and its sprite go to the named layer (looked up at every assignment).
void setBlipLayer(GameObject* blip, std::string_view layer) {
    if (!blip) return;
    // A name without a layer falls back to the default layer instead of leaving the blip where it
    // was.
    const int l = layers::byName(layer).value_or(layers::kDefault);
    blip->setLayer(l);
    if (GameObject* sprite = blip->findChild(names::kRadarSprite)) sprite->setLayer(l);
}

}  // namespace

void miniCameraScript::onLateUpdate() {
    GameObject* target = MiniMapTarget.get();
    if (!target) return;
    const Vec3 t = target->transform().position();
    // Height stays the camera's own: a target at (3, 1, 7) under a camera at y 40 gives (3, 40,
    // 7).
    transform().setPosition({t.x, transform().position().y, t.z});
}

void Radar::onStart() {
    radarObjects.clear();
    borderObjects.clear();
    GameObject* blip = radarPrefab.get();
    if (!blip) return;
    for (auto& tracked : trackedObjects) {
        GameObject* t = tracked.get();
        // An empty entry adds to neither list, so the pairs stay aligned with each other but not
        // with trackedObjects: if the second of three is empty, index 1 holds the third object's
        // blips.
        if (!t) continue;
        const Vec3 at = t->transform().position();
        GameObject& inner = engine().clone(*blip, at, Quat::identity());
        inner.setParent(t, true);
        inner.setActive(true);
        radarObjects.push_back(Ref<GameObject>(&inner));
        GameObject& rim = engine().clone(*blip, at, Quat::identity());
        rim.setParent(t, true);
        rim.setActive(true);
        borderObjects.push_back(Ref<GameObject>(&rim));
    }
}

void Radar::onPhysicsStep() {
    const Vec3 centre = transform().position();
    for (size_t i = 0; i < radarObjects.size() && i < borderObjects.size(); ++i) {
        GameObject* inner = radarObjects[i].get();
        GameObject* rim = borderObjects[i].get();
        if (!inner || !rim) continue;  // its object went away with its blips
        const float d = distance(inner->transform().position(), centre);
        // An object exactly at switchDistance still counts as inside. Height is part of the
        // distance.
        if (d > switchDistance) {
            Vec3 dir = (inner->transform().position() - centre).normalized();
            if (GameObject* help = helpTransform.get()) {
                // The helper looks from its own position, so its direction fits the rim only while
                // it sits at the centre.
                help->transform().lookAt(inner->transform().position());
                dir = help->transform().forward();
            }
            // The rim blip is a child of the moving object and must be put back each step. With
            // centre (0, 0, 0), switchDistance 20 and a blip at (30, 0, 40), the distance is 50
            // and the rim blip goes to (12, 0, 16).
            rim->transform().setPosition(centre + dir * switchDistance);
            setBlipLayer(rim, names::kRadarLayer);
            setBlipLayer(inner, names::kInvisibleLayer);
        } else {
            setBlipLayer(rim, names::kInvisibleLayer);
            setBlipLayer(inner, names::kRadarLayer);
        }
    }
}

void Radar::reflect(ClassBuilder<Radar>& c) {
    c.field("trackedObjects", &Radar::trackedObjects)
        .field("radarObjects", &Radar::radarObjects)
        .field("radarPrefab", &Radar::radarPrefab)
        .field("borderObjects", &Radar::borderObjects)
        .field("switchDistance", &Radar::switchDistance)
        .field("helpTransform", &Radar::helpTransform);
}

void Player::onUpdate() {
    const Input& in = engine().input();
    const float dt = engine().time().deltaTime;
    // Both speeds are per second: at full axis and a frame of 0.02 s the defaults give a turn of
    // 1.2 and a step of 0.2.
    transform().rotate({0, in.getAxis("Horizontal") * turningSpeed * dt, 0}, true);
    transform().translate(Vec3::forward() * (in.getAxis("Vertical") * movementSpeed * dt), true);
}

}  // namespace hp
