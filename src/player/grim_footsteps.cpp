/*
 * Matches the tag of whatever the mover hits to a ground record and copies that record into the
 * FirstPersonController on the same object. The work is done only when the ground's name changes,
 * since hits can repeat for as long as the player touches the same floor.
 */
#include "player/grim_footsteps.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/physics/collision.h"
#include "player/first_person_controller.h"

namespace hp {

// These numbers index GroundTypes directly, so reordering that list changes which floor gets which
// record.
int Grim_Footsteps::groundIndexForTag(std::string_view tag) {
    if (tag == names::kConcrete) return 2;
    if (tag == names::kDirt) return 1;
    if (tag == names::kWood) return 0;
    return -1;
}

void Grim_Footsteps::onStart() {
    FPC = Ref<FirstPersonController>(gameObject().getComponent<FirstPersonController>());
}

void Grim_Footsteps::onMoverHit(const MoverHit& hit) {
    if (!hit.gameObject) return;
    const int index = groundIndexForTag(hit.gameObject->tag());
    if (index < 0) return;
    if (static_cast<size_t>(index) >= GroundTypes.size()) {
        // The flag limits the warning to one per component, as the same floor can be hit again and
        // again.
        if (!warnedShortList_)
            engine().log().warn("Grim_Footsteps: no ground record for \"" + hit.gameObject->tag() + "\"");
        warnedShortList_ = true;
        return;
    }
    setGroundType(GroundTypes[static_cast<size_t>(index)]);
}

void Grim_Footsteps::setGroundType(const GroundType& ground) {
    if (ground.name == currentGround) return;
    // A hit may arrive before onStart has found the controller, so the lookup is made here on
    // demand.
    if (!FPC && attached()) onStart();
    if (FirstPersonController* fpc = FPC.get()) {
        fpc->m_FootstepSounds = ground.footstepsounds;
        fpc->m_WalkSpeed = ground.walkSpeed;
        fpc->m_RunSpeed = ground.runSpeed;
        // A ladder overrides the ground's permission to run, while the static CanRun below still
        // records what the ground itself allows.
        fpc->m_CanRun = fpc->m_onLadder ? false : ground.canRunHere;
    }
    currentGround = ground.name;
    CanRun = ground.canRunHere;
}

void Grim_Footsteps::reflect(ClassBuilder<Grim_Footsteps>& c) {
    c.field("GroundTypes", &Grim_Footsteps::GroundTypes)
        .field("FPC", &Grim_Footsteps::FPC)
        .field("currentGround", &Grim_Footsteps::currentGround);
}

}  // namespace hp
