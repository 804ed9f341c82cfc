// The texts the player's props show: pickups and refusals of the flashlight, batteries, keys, the
// digital camera and doors. Set per scene on the player object.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_UITextManager : public Script {
  public:
    std::string f_Pickup;
    std::string f_NegativeUse;
    std::string b_Pickup;
    std::string b_NegativePickup;
    std::string b_NegativeUse;
    std::string k_Pickup;
    std::string c_Pickup;
    std::string c_NegativeUse;
    std::string d_NegativeUse;    // a locked door
    std::string d_ImpossibleUse;  // a jammed door

    static void reflect(ClassBuilder<Grim_UITextManager>& c) {
        c.field("f_Pickup", &Grim_UITextManager::f_Pickup)
            .field("f_NegativeUse", &Grim_UITextManager::f_NegativeUse)
            .field("b_Pickup", &Grim_UITextManager::b_Pickup)
            .field("b_NegativePickup", &Grim_UITextManager::b_NegativePickup)
            .field("b_NegativeUse", &Grim_UITextManager::b_NegativeUse)
            .field("k_Pickup", &Grim_UITextManager::k_Pickup)
            .field("c_Pickup", &Grim_UITextManager::c_Pickup)
            .field("c_NegativeUse", &Grim_UITextManager::c_NegativeUse)
            .field("d_NegativeUse", &Grim_UITextManager::d_NegativeUse)
            .field("d_ImpossibleUse", &Grim_UITextManager::d_ImpossibleUse);
    }
};

}  // namespace hp
