// Recognises the ground the player's mover touches by its tag and applies that ground's footsteps,
// speeds and whether running is allowed on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "player/ground_type.h"

namespace hp {

class FirstPersonController;

class Grim_Footsteps : public Script {
  public:
    // Entry 0 wood, 1 dirt, 2 concrete.
    std::vector<GroundType> GroundTypes;
    Ref<FirstPersonController> FPC;
    std::string currentGround;
    // Whether the ground applied last allows running.
    inline static bool CanRun = false;

    void setGroundType(const GroundType& ground);
    // The entry of GroundTypes for a floor tag, or -1 for a tag that is no ground.
    static int groundIndexForTag(std::string_view tag);

    void onStart() override;
    void onMoverHit(const MoverHit& hit) override;

    static void reflect(ClassBuilder<Grim_Footsteps>& c);

  private:
    bool warnedShortList_ = false;
};

}  // namespace hp
